// app_scores_test.cpp -- the best scores file as games change it: games ending together in several
// copies of the game all keep their scores, and lines whose replay is gone are dropped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
