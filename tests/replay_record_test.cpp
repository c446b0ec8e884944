// replay_record_test.cpp -- the key recorder and the game watch on whole headless runs, the replay
// file read back by the runner, and the ranking of best scores.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "dump/dump.h"
#include "game/shell/main_loop.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "programs/varnox/scores.h"
#include "records/keys_file.h"
#include "records/replay_file.h"
#include "sim_process.h"
#include "verify/game_watch.h"

namespace {

GameWatch watch;
std::vector<ReplayGame> games;

void WatchGames(int frame) {
  ReplayGame ended;
  if (WatchFrame(watch, frame, SampleGame(), ended)) games.push_back(ended);
}

// Runs the whole game once with the recorder on: keys from a keys file, the clock at seed.
Replay RecordRun(const std::string& keysText, int frames, uint32_t seed) {
  std::vector<KeySpan> keys;
  std::string error;
  for (size_t at = 0; at < keysText.size();) {
    const size_t end = keysText.find('\n', at);
    EXPECT_TRUE(ParseKeysLine(keysText.substr(at, end - at), keys, error)) << error;
    at = end == std::string::npos ? keysText.size() : end + 1;
  }
  HeadlessSetKeys([keys](int frame, int code) { return KeyHeldInFrame(keys, frame, code); });
  HeadlessSetTicks(seed);
  HeadlessSetFrameLimit(frames);
  KeyRecordStart();
  SetFrameObserver(WatchGames);
  EXPECT_EQ(RunGame(), 0);
  SetFrameObserver(nullptr);
  ReplayGame ended;
  if (WatchQuit(watch, ended)) games.push_back(ended);
  return {"1.0.0", "2026-12-18T12:00:00Z", RecordedSeed(), RecordedFrames(), games,
          RecordedSpans()};
}

std::string FinalState() {
  std::string line;
  AppendFrameJson(line, LastPresentedFrame(), false, {});
  return line;
}

// The replay file, read back, is the replay; the runner given it ends in the same state.
void ExpectReplaysExactly(const Replay& replay) {
  const std::string text = FormatReplay(replay);
  Replay back;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, back, error)) << error;
  EXPECT_EQ(FormatReplay(back), text);
  const SimRun run = RunSim({"--keys", WriteTempFile("run.replay", text), "--dump-final", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, FinalState());
}

std::string ReadKeysFile(const char* name) {
  return ReadFile(std::string(VARNOX_SOURCE_DIR) + "/tests/scripts/" + name);
}

}  // namespace

TEST(ReplayRecording, BossRunIsOneClearedGameAndReplaysExactly) {
  const Replay replay = RecordRun(ReadKeysFile("boss_run.keys"), 8300, 1);
  EXPECT_EQ(replay.seed, 1u);
  EXPECT_EQ(replay.frames, 8300);
  ASSERT_EQ(replay.games.size(), 1u);
  const ReplayGame& game = replay.games[0];
  EXPECT_EQ(game.end, GameEnd::Cleared);
  EXPECT_EQ(game.ship, 2);
  EXPECT_EQ(game.score, 5100 + 5100);  // the points, then the tally's lives and boss bonuses
  EXPECT_EQ(game.firstFrame, 200);
  ExpectReplaysExactly(replay);
}

// A still ship: game over near frame 5310, a new game from the game-over screen (ship 1), ended
// by the end of the run; another seed, so the recorded seed must be the one the runner uses.
TEST(ReplayRecording, GameOverThenANewGameCutShort) {
  const Replay replay = RecordRun("59-65 z\n103-109 z\n5400-5405 z\n", 6000, 4242);
  EXPECT_EQ(replay.seed, 4242u);
  ASSERT_EQ(replay.games.size(), 2u);
  EXPECT_EQ(replay.games[0].end, GameEnd::GameOver);
  EXPECT_EQ(replay.games[0].ship, 1);
  EXPECT_GT(replay.games[0].lastFrame, 5000);
  EXPECT_EQ(replay.games[1].end, GameEnd::Quit);
  EXPECT_EQ(replay.games[1].firstFrame, 5400);
  EXPECT_EQ(replay.games[1].lastFrame, 6000);
  ExpectReplaysExactly(replay);
}

TEST(BestScores, DamagedLinesAreSkippedAndTheBestTenOfEachShipKeptInOrder) {
  ScoreTable table;
  ParseScores("# varnox best scores\n300\t1\td1\ta.replay\nnonsense\n500\t2\td2\tb.replay\n"
              "7\t3\td3\tc.replay\n9\t1\td4\t../x.replay\n300\t2\td5\te.replay\t2\n"
              "8\t1\td6\tg.replay\t0",
              table);
  EXPECT_TRUE(table.damaged);
  EXPECT_EQ(table.problem, "line 3 is not score, ship, date, replay");
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.entries[0].replay, "b.replay");
  EXPECT_EQ(table.entries[1].replay, "a.replay");  // an equal score ranks below the older one
  EXPECT_EQ(table.entries[2].replay, "e.replay");
  EXPECT_EQ(table.entries[1].game, 0);  // a line of an older copy names no game
  EXPECT_EQ(table.entries[2].game, 2);
  for (int score = 0; score < 12; ++score) InsertScore(table.entries, {score * 100, 1, "d", "f"});
  // TYPE-A keeps its best ten; TYPE-B's two lines are not pushed out by them.
  ASSERT_EQ(table.entries.size(), BEST_SCORES_KEPT + 2);
  EXPECT_EQ(std::count_if(table.entries.begin(), table.entries.end(),
                          [](const ScoreEntry& entry) { return entry.ship == 1; }),
            long(BEST_SCORES_KEPT));
  EXPECT_EQ(table.entries.front().score, 1100);
  EXPECT_EQ(table.entries.back().score, 300);
  EXPECT_EQ(ShipRank(table.entries, table.entries.back()), int(BEST_SCORES_KEPT));
  EXPECT_EQ(ShipRank(table.entries, {500, 2, "d2", "b.replay"}), 1);
  EXPECT_EQ(ShipRank(table.entries, {100, 1, "d", "f"}), 0);  // pushed out
  ScoreTable back;
  ParseScores(FormatScores(table.entries), back);
  EXPECT_FALSE(back.damaged);
  EXPECT_EQ(FormatScores(back.entries), FormatScores(table.entries));
}
