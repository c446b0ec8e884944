// front_end_link.cpp -- what the shell's menus show and do, from the game's files and the board.
#include "front_end_link.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <map>
#include <vector>

#include "base/work_queue.h"
#include "board_client.h"
#include "board_replays.h"
#include "platform/window/front_end.h"
#include "platform/window/practice.h"
#include "platform/window/practice_start.h"
#include "player_settings.h"
#include "programs/common/xdg_files.h"
#include "replay_watch.h"
#include "scores.h"

namespace {

// Gives the shell's menus their data and turns a menu choice into a new command line for the
// program. Local scores and replays are read from disk anew on each call, on the caller's thread.
// Board look-ups go through Queue to a worker thread, which answers through the asker's done
// callback; the two sides share waitingLookups under lookupsMutex. StartFrontEnd installs the
// hooks, StopFrontEnd ends the look-ups, and main calls RelaunchForFrontEnd after that.
std::atomic<bool> stopping{false};
// The board's look-ups for the menus run one at a time on one thread. A look-up asked again
// before its turn (High scores opened anew) is made once, for the newest asker: opening the page
// often never queues more than its four lists.
struct Lookup {
  std::function<void(board_client::BoardClient&)> run;
  std::function<void(const std::string& problem)> fail;  // no thread to run it on
};
std::mutex lookupsMutex;
// An entry means that a job for its key is posted, or about to be, and has not yet collected it.
std::map<std::string, Lookup> waitingLookups;
WorkQueue boardLookups;  // after what its jobs use: it ends first

bool IsReplayName(const std::string& name) {
  // The length test refuses a bare ".replay"; the slash test keeps a name such as "../a.replay"
  // from leading out of the folder, which DeleteReplay relies on.
  return name.size() > 7 && name.find('/') == std::string::npos && name[0] != '.' &&
         name.compare(name.size() - 7, 7, ".replay") == 0;
}

std::vector<ScoreListing> LocalScores(int ship) {
  ScoreTable table;
  LoadScores(ScoresPath(), table, ReplaysFolder());
  std::vector<ScoreListing> lines;
  for (const ScoreEntry& entry : table.entries) {
    if (entry.ship != ship) continue;
    // The place counts only this ship's lines: with entries of ships 1, 2, 1, the third entry is
    // place 2 for ship 1.
    lines.push_back(
        ListingOfScore(int(lines.size()) + 1, entry.score, entry.date, entry.replay, entry.game));
  }
  return lines;
}

std::vector<ReplayListing> Replays() {
  const std::string folder = ReplaysFolder();
  std::vector<std::string> names;
  if (DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str())) {
    while (dirent* item = readdir(dir))
      if (IsReplayName(item->d_name)) names.push_back(item->d_name);
    closedir(dir);
  }
  std::sort(names.rbegin(), names.rend());  // dated names: newest first
  std::vector<ReplayListing> listings;
  for (const std::string& name : names) {
    Replay replay;
    std::string error;
    // A replay that does not load is left out of the list without a word.
    if (!LoadReplayFile(folder + "/" + name, replay, error)) continue;
    listings.push_back(ListingOfReplay(name, replay));
  }
  return listings;
}

bool DeleteReplay(const std::string& file) {
  // With an empty folder the path below would become "/" + file, at the file system's root.
  if (!IsReplayName(file) || ReplaysFolder().empty()) return false;
  return unlink((ReplaysFolder() + "/" + file).c_str()) == 0;
}

void Queue(const std::string& key, Lookup lookup) {
  {
    std::lock_guard lock(lookupsMutex);
    const bool waiting = waitingLookups.count(key) != 0;
    // The job finds its look-up by key, so replacing the entry is enough to serve the newest
    // asker; the replaced asker's callbacks are never called.
    waitingLookups[key] = std::move(lookup);
    if (waiting) return;
  }
  std::string error;
  const bool posted = boardLookups.Post(
      [key] {
        Lookup taken;
        {
          std::lock_guard lock(lookupsMutex);
          // Taken out before it runs, so the same key asked during the run posts a job of its own.
          // The lock is released first, so a slow board does not block Queue.
          taken = std::move(waitingLookups[key]);
          waitingLookups.erase(key);
        }
        board_client::BoardClient client(PlayerBoardSettings(), &stopping);
        taken.run(client);
      },
      &error);
  if (posted) return;
  Lookup taken;
  {
    std::lock_guard lock(lookupsMutex);
    // Without this removal the key would count as waiting for good, and later askers would return
    // early with no job to serve them.
    taken = std::move(waitingLookups[key]);
    waitingLookups.erase(key);
  }
  taken.fail(error.empty() ? "the game is ending" : error);
}

void BoardTop(int ship, const char* period,
              std::function<void(std::vector<ScoreListing>, std::string)> done) {
  // Each period and ship waits separately. The job keeps period as a bare pointer, so the caller's
  // string must outlive it.
  Queue(std::string("top ") + period + " " + std::to_string(ship),
        {[ship, period, done](board_client::BoardClient& client) {
           std::vector<board_client::BoardClient::Entry> entries;
           std::string problem;
           std::vector<ScoreListing> lines;
           if (client.Top(ship, period, 10, entries, problem))
             for (const board_client::BoardClient::Entry& entry : entries) {
               ScoreListing line = ListingOfBoardEntry(entry.rank, entry.score, entry.name);
               line.game = int(entry.game);
               line.boardRun = entry.run;
               lines.push_back(std::move(line));
             }
           done(std::move(lines), problem);
         },
         [done](const std::string& problem) { done({}, problem); }});
}

void BoardReplay(int64_t run, std::function<void(std::string, std::string)> done) {
  Queue("replay " + std::to_string(run),
        {[run, done](board_client::BoardClient& client) {
           std::string path, problem;
           if (!board_client::FetchBoardReplay(client, run, path, problem)) path.clear();
           done(path, problem);
         },
         [done](const std::string& problem) { done("", problem); }});
}

// The options a fresh start keeps: the window's and the data folder's.
bool KeptOption(const std::string& word, bool& takesNext) {
  for (const char* name : {"--data", "--scale", "--rotate"}) {
    const size_t length = strlen(name);
    if (word == name) {
      takesNext = true;
      return true;
    }
    // "--scale=2" is one word, while "--scale 2" needs the next one too; requiring the '=' keeps a
    // longer option name from matching.
    if (word.size() > length && word.compare(0, length, name) == 0 && word[length] == '=') {
      takesNext = false;
      return true;
    }
  }
  takesNext = false;
  return word == "--fullscreen" || word == "--window";
}

}  // namespace

void StartFrontEnd(const GameOptions& options) {
  FrontEndHooks hooks;
  hooks.localScores = LocalScores;
  hooks.replays = Replays;
  hooks.deleteReplay = DeleteReplay;
  if (!PlayerBoardSettings().url.empty()) {
    hooks.boardTop = BoardTop;
    hooks.boardReplay = BoardReplay;
  }
  hooks.practiceSlots = [] {
    std::vector<int> frames;
    for (int slot = 0; slot < PRACTICE_SLOTS; ++slot) frames.push_back(PracticeSlotFrame(slot));
    return frames;
  };
  FrontEndSetHooks(std::move(hooks));
  DriveToStart(options.start);
}

void RelaunchForFrontEnd(char** argv, const std::string& thisReplay) {
  const NextLaunch& next = FrontEndNextLaunch();
  if (next.kind == NextLaunch::None) return;
  std::vector<std::string> words = {argv[0]};
  for (int i = 1; argv[i] != nullptr; ++i) {
    bool takesNext = false;
    if (!KeptOption(argv[i], takesNext)) continue;
    words.push_back(argv[i]);
    // Steps over the value, so it is not tested as an option itself.
    if (takesNext && argv[i + 1] != nullptr) words.push_back(argv[++i]);
  }
  switch (next.kind) {
    case NextLaunch::ShipSelect: words.insert(words.end(), {"--start", "select"}); break;
    case NextLaunch::Play:
      if (next.boss) {
        // No --practice is needed: main opens a practice session for a boss start anyway.
        words.insert(words.end(), {"--start", next.ship == 2 ? "boss-b" : "boss-a"});
        break;
      }
      if (next.practice) words.push_back("--practice");
      words.insert(words.end(), {"--start", next.ship == 2 ? "type-b" : "type-a"});
      break;
    case NextLaunch::Watch: {
      const std::string file = next.replay.empty() ? thisReplay : next.replay;
      if (file.empty()) return;
      words.push_back("--replay");
      // A bare name is looked up in the replays folder; thisReplay already carries its folder and
      // passes unchanged.
      words.push_back(file.find('/') == std::string::npos ? ReplaysFolder() + "/" + file : file);
      // Games count from 1, so 0 leaves the option out.
      if (next.game > 0) words.insert(words.end(), {"--game", std::to_string(next.game)});
      break;
    }
    default: break;
  }
  StartSelfAnew(words);
  fprintf(stderr, "varnox: cannot start anew: %s\n", strerror(errno));
}

void StopFrontEnd() {
  // Never reset, so a client made after this point starts with the flag already set.
  stopping = true;  // cuts the one under way short
  boardLookups.Stop();
}
