// practice_mark_test.cpp -- a replay says which practice features its session used, reads back
// the same, and a session that used none is written exactly as before.
#include <gtest/gtest.h>

#include "records/replay_file.h"

namespace {

// One game and one key span that lie within the 300 frames, with practice left empty. The tests
// add practice names or lines to this base, and the exact text expected below depends on each
// value here.
Replay Session() {
  Replay replay;
  replay.gameVersion = "1.0.0";
  replay.date = "2026-12-19T17:00:00Z";
  replay.seed = 7;
  replay.frames = 300;
  replay.games.push_back({1, 1200, 10, 290, GameEnd::GameOver});
  replay.spans.push_back({2, 40, 2});
  return replay;
}

TEST(PracticeMark, NoPracticeIsTheReplayAsBefore) {
  // Compares the whole text, so even an empty practice line would fail.
  EXPECT_EQ(FormatReplay(Session()),
            "# varnox replay 1\n# version 1.0.0\n# date 2026-12-19T17:00:00Z\n# seed 7\n"
            "# frames 300\n# game 1 ship 1 score 1200 frames 10-290 end game-over (TYPE-A)\n"
            "2-40 z\n# end\n");
}

TEST(PracticeMark, PracticeLineReadsBack) {
  Replay practice = Session();
  practice.practice = {"load", "rewind", "slow"};
  const std::string text = FormatReplay(practice);
  // The line breaks at both ends make this match a whole line, with the names in their given
  // order.
  EXPECT_NE(text.find("\n# practice load rewind slow\n"), std::string::npos);
  Replay read;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, read, error)) << error;
  EXPECT_EQ(read.practice, practice.practice);
}

TEST(PracticeMark, BadPracticeLinesAreRefused) {
  const std::string good = FormatReplay(Session());
  // Each bad line is spliced in ahead of the game line: no name, an unknown name, a repeated name,
  // and a second practice line.
  const size_t at = good.find("# game");
  for (const char* line : {"# practice\n", "# practice cheat\n", "# practice load load\n",
                           "# practice load\n# practice slow\n"}) {
    Replay read;
    std::string error;
    EXPECT_FALSE(ParseReplay(good.substr(0, at) + line + good.substr(at), read, error)) << line;
    // The message must mention practice, so a refusal for some other reason does not pass.
    EXPECT_NE(error.find("practice"), std::string::npos) << error;
  }
}

}  // namespace
