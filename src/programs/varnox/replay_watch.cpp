// replay_watch.cpp -- starting a replay at a game or frame, and starting again after a jump.
#include "replay_watch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/window/playback.h"
#include "records/replay_file.h"
#include "version.h"

namespace {

// Starts playback of a recording at a chosen point, and jumps elsewhere by replacing the process
// with a new run of the same program. StartReplay makes its checks before it touches playback, so
// a refusal leaves nothing started. RestartReplayAt rewrites the command line and hands it to
// StartSelfAnew; control comes back only when the exec failed.
bool Refuse(const std::string& what) {
  fprintf(stderr, "varnox: %s\n", what.c_str());
  return false;
}

// Whether word is one of the options a restart sets anew; takesNext: its value is the next word.
bool StartOption(std::string_view word, bool& takesNext) {
  for (std::string_view name : {"--game", "--frame"}) {
    if (word == name) {
      takesNext = true;
      return true;
    }
    // Accepts "--frame=120" but not "--frames", since the character after the name must be '='.
    if (word.size() > name.size() && word.substr(0, name.size()) == name &&
        word[name.size()] == '=') {
      takesNext = false;
      return true;
    }
  }
  return false;
}

}  // namespace

void StartSelfAnew(std::vector<std::string> words) {
  std::vector<char*> pointers;
  // The pointers refer to the strings' own storage, so words must stay unchanged until execv,
  // which also needs the closing null.
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  // A successful exec discards whatever stdio still holds in its buffers, so they are written out
  // first.
  fflush(nullptr);
  execv("/proc/self/exe", pointers.data());
}

bool StartReplay(const GameOptions& options, bool& atBoss) {
  Replay replay;
  std::string error;
  if (!LoadReplayFile(options.replayPath, replay, error)) return Refuse(error);
  if (replay.gameVersion != VARNOX_VERSION)
    fprintf(stderr, "varnox: %s was recorded by varnox %s; this is %s, it may play differently\n",
            options.replayPath.c_str(), replay.gameVersion.c_str(), VARNOX_VERSION);
  int firstFrame = 1;
  if (options.game > 0) {
    if (size_t(options.game) > replay.games.size())
      return Refuse(options.replayPath + " holds " + std::to_string(replay.games.size()) +
                    " games, not a game " + std::to_string(options.game));
    firstFrame = replay.games[size_t(options.game) - 1].firstFrame;
  }
  // Comes after the game's choice, so a frame wins when both are given.
  if (options.frame > 0) {
    if (options.frame > replay.frames)
      return Refuse(options.replayPath + " holds " + std::to_string(replay.frames) +
                    " frames, not a frame " + std::to_string(options.frame));
    firstFrame = options.frame;
  }
  atBoss = ReplayUsed(replay, "boss");
  // Moves the spans out of replay, so questions about the whole recording belong above this line.
  PlaybackStart(std::move(replay.spans), replay.frames, replay.seed);
  PlaybackRunAheadTo(firstFrame);
  return true;
}

void RestartReplayAt(int frame, int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) {
    bool takesNext = false;
    if (i > 0 && StartOption(argv[i], takesNext)) {
      if (takesNext) ++i;
      continue;
    }
    words.push_back(argv[i]);
  }
  // "varnox --replay a --game 2" with a jump to 900 becomes "varnox --replay a --frame 900".
  words.push_back("--frame");
  words.push_back(std::to_string(frame));
  StartSelfAnew(words);
  fprintf(stderr, "varnox: cannot start again at frame %d: %s\n", frame, strerror(errno));
}
