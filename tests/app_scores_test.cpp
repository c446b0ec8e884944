// app_scores_test.cpp -- the best scores file as games change it: games ending together in several
// copies of the game all keep their scores, lines whose replay is gone are dropped, and quit games
// an older copy kept are no best scores.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "programs/varnox/scores.h"

namespace {

class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/varnox_scores_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Scratch() { std::system(("rm -rf " + path_).c_str()); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool AddScore(const std::string& path, int score, const std::string& replay) {
  const ScoreEntry entry = {score, 1, "2026-12-19T01:00:00Z", replay, 1};
  ScoreUpdate update;
  update.entry = &entry;
  update.stamp = "stamp";
  ScoreTable table;
  std::string notice, error;
  return UpdateScores(path, update, table, notice, error);
}

TEST(Scores, GamesEndingTogetherInSeveralCopiesAllKeepTheirScores) {
  Scratch scratch;
  const std::string path = scratch / "scores.tsv";
  constexpr int COPIES = 8;
  constexpr int ROUNDS = 20;  // each round, every copy ends a game at once
  std::vector<pid_t> children;
  for (int copy = 0; copy < COPIES; ++copy) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      // Scores rise round by round, so the last round's are the best ten and more.
      for (int round = 0; round < ROUNDS; ++round)
        ok = AddScore(path, round * 100 + copy, "r" + std::to_string(copy) + ".replay") && ok;
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ScoreTable table;
  LoadScores(path, table);
  ASSERT_EQ(table.entries.size(), BEST_SCORES_KEPT);
  for (int copy = 0; copy < COPIES; ++copy)
    EXPECT_EQ(table.entries[COPIES - 1 - copy].score, (ROUNDS - 1) * 100 + copy)
        << "a score was lost";
}

TEST(Scores, LinesWhoseReplayIsGoneAreDropped) {
  Scratch scratch;
  const std::string path = scratch / "scores.tsv";
  const std::string replays = scratch / "replays";
  ASSERT_EQ(std::system(("mkdir " + replays + " && touch " + replays + "/kept.replay").c_str()), 0);
  std::ofstream(path) << "# varnox best scores: score, ship, date, replay\n"
                         "900\t1\t2026-12-19T01:00:00Z\tkilled.replay\n"
                         "800\t2\t2026-12-19T01:00:00Z\tkept.replay\n";
  ScoreUpdate update;
  update.replaysFolder = replays;
  update.stamp = "stamp";
  ScoreTable table;
  std::string notice, error;
  ASSERT_TRUE(UpdateScores(path, update, table, notice, error)) << error;
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries[0].replay, "kept.replay");
  LoadScores(path, table);
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries[0].score, 800);
}

// A replay file with one game line per entry of games ("SHIP SCORE END").
void WriteReplay(const std::string& path, const std::vector<std::string>& games) {
  std::ofstream out(path);
  out << "# varnox replay 1\n# version 1.0.0\n# date 2026-12-19T01:00:00Z\n# seed 1\n"
         "# frames 9000\n";
  int frame = 1;
  for (const std::string& game : games) {
    int ship = 0, score = 0;
    char end[16] = "";
    sscanf(game.c_str(), "%d %d %15s", &ship, &score, end);
    out << "# game " << (&game - games.data()) + 1 << " ship " << ship << " score " << score
        << " frames " << frame << "-" << frame + 99 << " end " << end << "\n";
    frame += 100;
  }
  out << "# end\n";
}

TEST(Scores, QuitGamesOfOlderCopiesAreNoBestScores) {
  Scratch scratch;
  const std::string path = scratch / "scores.tsv";
  const std::string replays = scratch / "replays";
  ASSERT_EQ(std::system(("mkdir " + replays).c_str()), 0);
  WriteReplay(replays + "/session.replay",
              {"1 0 quit", "1 0 game-over", "2 4200 quit", "2 900 cleared", "1 300 quit"});
  std::ofstream(replays + "/damaged.replay") << "# varnox replay 1\n";
  // score, ship, replay, game (0: the older copies' lines without one), kept?
  const struct {
    int score, ship;
    const char* replay;
    int game;
    bool kept;
  } lines[] = {
      {0, 1, "session.replay", 1, false},     // quit at 0 points
      {0, 1, "session.replay", 2, true},      // a real game over that scored nothing
      {4200, 2, "session.replay", 3, false},  // quit with points: still no game played out
      {900, 2, "session.replay", 4, true},
      {300, 1, "session.replay", 0, false},   // no game number: matched by ship and score
      {900, 2, "session.replay", 0, true},
      {0, 2, "session.replay", 9, false},     // no such game in it, at 0 points
      {0, 1, "damaged.replay", 1, false},     // its replay cannot say
      {700, 1, "damaged.replay", 1, true},
      {0, 2, "gone.replay", 0, false},
      {600, 2, "gone.replay", 0, true},
  };
  std::string text = "# varnox best scores: score, ship, date, replay, game\n";
  for (const auto& line : lines)
    text += std::to_string(line.score) + "\t" + std::to_string(line.ship) +
            "\t2026-12-19T01:00:00Z\t" + line.replay +
            (line.game > 0 ? "\t" + std::to_string(line.game) : "") + "\n";
  std::ofstream(path) << text;

  ScoreTable table;
  LoadScores(path, table);
  EXPECT_FALSE(table.damaged) << "the older file does not read: " << table.problem;
  EXPECT_EQ(table.entries.size(), std::size(lines)) << "without the replays every line is listed";
  LoadScores(path, table, replays);
  for (const auto& line : lines) {
    const bool listed = std::any_of(table.entries.begin(), table.entries.end(), [&](const auto& e) {
      return e.score == line.score && e.ship == line.ship && e.replay == line.replay &&
             e.game == line.game;
    });
    EXPECT_EQ(listed, line.kept) << line.score << " points, " << line.replay << " game "
                                 << line.game;
  }
  const size_t shown = table.entries.size();

  // The recording game's first save drops them from the file (the gone replay's lines too).
  ScoreUpdate update;
  update.replaysFolder = replays;
  update.stamp = "stamp";
  std::string notice, error;
  ASSERT_TRUE(UpdateScores(path, update, table, notice, error)) << error;
  LoadScores(path, table);
  EXPECT_EQ(table.entries.size(), shown - 1);
}

}  // namespace
