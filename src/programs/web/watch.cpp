// watch.cpp -- the page's replay mode (?replay=URL&game=G, or &frame=N): the page fetched the file
// and wrote it into the game's file system; its keys and seed stand in for the player's, the
// frames before game G (or frame N) run without drawing, and the desktop's playback shows the
// banner and takes its keys. practice=1 takes the replay over at that frame: the board's
// "Practice from here".
#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "backends/web/web_backend.h"
#include "base/regular_file.h"
#include "platform/window/playback.h"
#include "records/frame_list.h"
#include "records/replay_file.h"

namespace {

bool bossPractice = false;

bool Refuse(const std::string& url, const std::string& why) {
  fprintf(stderr, "varnox: the replay %s cannot be played: %s\n", url.c_str(), why.c_str());
  return false;
}

}  // namespace

bool StartWatching() {
  std::string mode, path, url, gameText;
  if (!web::PageParam("mode", mode) || mode != "watch") return true;
  if (!web::PageParam("replay", path)) return Refuse("", "the page gave no file");
  if (!web::PageParam("url", url)) url = path;
  std::string text, error;
  if (!ReadRegularFile(path, MAX_REPLAY_BYTES, text, error)) return Refuse(url, error);
  Replay replay;
  if (!ParseReplay(text, replay, error)) return Refuse(url, error);
  int firstFrame = 1;
  if (web::PageParam("game", gameText)) {
    long long game = 0;
    if (replay.games.empty()) return Refuse(url, "it holds no games");
    if (!ParseWholeNumber(gameText, 1, (long long)replay.games.size(), game))
      return Refuse(url, "it holds games 1 to " + std::to_string(replay.games.size()) +
                             ", not \"" + gameText + "\"");
    firstFrame = replay.games[size_t(game - 1)].firstFrame;
  }
  std::string frameText;
  if (web::PageParam("frame", frameText)) {
    long long frame = 0;
    if (!ParseWholeNumber(frameText, 1, std::max(1, replay.frames), frame))
      return Refuse(url, "it holds frames 1 to " + std::to_string(replay.frames) + ", not \"" +
                             frameText + "\"");
    firstFrame = int(frame);
  }
  std::string practice;
  const bool takeOver = web::PageParam("practice", practice) && practice == "1";
  bossPractice = ReplayUsed(replay, "boss");
  PlaybackStart(std::move(replay.spans), replay.frames, replay.seed);
  PlaybackRunAheadTo(firstFrame);
  if (takeOver) PlaybackTakeOver();  // at the first frame shown
  return true;
}

bool WatchingBossPractice() { return bossPractice; }
