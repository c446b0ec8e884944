// replay_record_test.cpp -- the session recorder on whole headless runs, the replay file read back
// by the runner, and the ranking of best scores.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump/dump.h"
#include "dump/play_sample.h"
#include "game/shell/main_loop.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "programs/varnox/scores.h"
#include "records/keys_file.h"
#include "records/replay_file.h"
#include "records/session_recorder.h"
#include "sim_process.h"

namespace {

// Runs the whole game once with the session recorder on: keys from a keys file, the clock at
// seed, as the game records a player. Gives what the recorder handed over, the last at the end.
std::vector<SessionGame> RecordSession(const std::string& keysText, int frames, uint32_t seed) {
  std::vector<KeySpan> keys;
  std::string error;
  for (size_t at = 0; at < keysText.size();) {
    const size_t end = keysText.find('\n', at);
    EXPECT_TRUE(ParseKeysLine(keysText.substr(at, end - at), keys, error)) << error;
    at = end == std::string::npos ? keysText.size() : end + 1;
  }
  KeyScriptStart(IndexKeySpans(keys), seed);
  SetFrameLimit(frames);
  std::vector<SessionGame> handed;
  SessionRecordStart({"1.0.0", "2026-12-18T12:00:00Z", SamplePlay, nullptr,
                      [&handed](SessionGame ended) { handed.push_back(std::move(ended)); }});
  EXPECT_EQ(RunGame(), 0);
  SessionRecordFinish();
  return handed;
}

Replay RecordRun(const std::string& keysText, int frames, uint32_t seed) {
  const std::vector<SessionGame> handed = RecordSession(keysText, frames, seed);
  return handed.empty() ? Replay{} : handed.back().run;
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

// Each game's end hands over the run as recorded at that frame; the board gets the run up to a
// game's end naming that game alone, and nothing for a quit game, a practice session or a
// session's end between games.
TEST(ReplayRecording, EachEndHandsOverTheRunSoFarAndTheBoardsOneGameReplay) {
  const std::vector<SessionGame> handed =
      RecordSession("59-65 z\n103-109 z\n5400-5405 z\n", 6000, 4242);
  ASSERT_EQ(handed.size(), 2u);
  const SessionGame& over = handed[0];
  ASSERT_TRUE(over.game.has_value());
  EXPECT_EQ(over.number, 1u);
  EXPECT_EQ(over.run.frames, over.game->lastFrame);  // taken at the game over's frame
  const std::optional<Replay> board = BoardReplay(over);
  ASSERT_TRUE(board.has_value());
  ASSERT_EQ(board->games.size(), 1u);
  EXPECT_EQ(board->games[0].end, GameEnd::GameOver);
  EXPECT_EQ(board->frames, over.run.frames);

  const SessionGame& quit = handed[1];
  ASSERT_TRUE(quit.game.has_value());
  EXPECT_EQ(quit.game->end, GameEnd::Quit);
  EXPECT_EQ(quit.number, 2u);
  EXPECT_FALSE(BoardReplay(quit).has_value());  // a quit game is no run

  SessionGame between;
  between.run = quit.run;
  EXPECT_FALSE(BoardReplay(between).has_value());
  SessionGame cutOff = over;  // the recorder's bound ended the run before this game
  cutOff.run.games.clear();
  EXPECT_FALSE(BoardReplay(cutOff).has_value());
  SessionGame practised = over;  // a practice session is never a score, here or on the board
  practised.run.practice = {"load"};
  EXPECT_FALSE(IsScore(practised));
  EXPECT_FALSE(BoardReplay(practised).has_value());
  EXPECT_TRUE(IsScore(over));
  EXPECT_FALSE(IsScore(quit));  // nor a best score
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
