// replay_check.cpp -- the check of a replay: its plan, its re-play and each game held to its line.
#include "replay_check.h"

#include <algorithm>

#include "records/session_recorder.h"

namespace {

// Holds the game lines of a replay against what its re-play shows. PlanCheck refuses the games
// that cannot be checked and works out how many frames to play, RunCheck plays them, and
// FinishCheck pairs claimed and seen games by their first frame. The verdicts in the plan carry
// the state between them: a reason already filled in means refused, and later steps leave that
// verdict alone.
std::string Span(int from, int to) { return std::to_string(from) + "-" + std::to_string(to); }

// What differs between a game's line and the re-play, in the line's own words; empty when none.
std::string Difference(const ReplayGame& claimed, const ReplayGame& seen) {
  std::vector<std::string> parts;
  if (seen.ship != claimed.ship) parts.push_back("ship " + std::to_string(seen.ship));
  if (seen.score != claimed.score) parts.push_back("score " + std::to_string(seen.score));
  if (seen.end != claimed.end) parts.push_back(std::string("end ") + GameEndName(seen.end));
  if (seen.firstFrame != claimed.firstFrame || seen.lastFrame != claimed.lastFrame)
    parts.push_back("frames " + Span(seen.firstFrame, seen.lastFrame));
  if (parts.empty()) return "";
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out + " in the re-play";
}

}  // namespace

// Compares each line with the one before it, so the lines must be in frame order without sharing a
// frame: after 1-100 a game may begin at 101 but not at 100. On failure error names the first
// offending pair.
bool CheckGameLines(const Replay& replay, std::string& error) {
  for (size_t i = 1; i < replay.games.size(); ++i)
    if (replay.games[i].firstFrame <= replay.games[i - 1].lastFrame) {
      error = "game " + std::to_string(i + 1) + " begins at frame " +
              std::to_string(replay.games[i].firstFrame) + ", within game " + std::to_string(i) +
              " (frames " + Span(replay.games[i - 1].firstFrame, replay.games[i - 1].lastFrame) +
              "): each game line claims a game of its own";
      return false;
    }
  return true;
}

// Returns game numbers counted from 1, as PlanCheck expects them.
std::vector<int> FinishedGames(const Replay& replay) {
  std::vector<int> games;
  for (size_t i = 0; i < replay.games.size(); ++i)
    if (IsRun(replay.games[i])) games.push_back(int(i) + 1);
  return games;
}

CheckPlan PlanCheck(const Replay& replay, const std::vector<int>& games, const std::string& version,
                    int maxGameFrames) {
  CheckPlan plan;
  std::vector<GameVerdict>& verdicts = plan.verdicts;
  int& playTo = plan.frames;
  std::string linesError;
  // Checked once for the whole replay: one overlap refuses every game asked for, even those not
  // part of it.
  const bool linesHold = CheckGameLines(replay, linesError);
  for (int number : games) {
    GameVerdict verdict;
    verdict.game = number;
    if (!linesHold) {
      verdict.reason = linesError;
    } else if (number < 1 || size_t(number) > replay.games.size()) {
      verdict.reason = "the replay has no game " + std::to_string(number);
    } else if (replay.gameVersion != version) {
      verdict.reason = "recorded by varnox " + replay.gameVersion + "; this is varnox " + version;
    } else {
      const ReplayGame& claimed = replay.games[size_t(number) - 1];
      const int length = claimed.lastFrame - claimed.firstFrame + 1;
      if (length > maxGameFrames)
        verdict.reason = "the game lasts " + std::to_string(length) + " frames, more than the " +
                         std::to_string(maxGameFrames) + " a check plays";
      else if (claimed.lastFrame >= ReplayFrameCap(maxGameFrames))
        verdict.reason = "the game ends at frame " + std::to_string(claimed.lastFrame) +
                         ", past the " + std::to_string(ReplayFrameCap(maxGameFrames)) +
                         " frames a check re-plays";
      else
        // A tally's end shows only in the frame after the game's last.
        playTo = std::max(playTo, std::min(replay.frames, claimed.lastFrame + 1));
    }
    verdicts.push_back(verdict);
  }
  return plan;
}

void RunCheck(const Replay& replay, CheckPlan& plan, int (*runGame)(), KeyRead keyRead) {
  // With no frames to play the game is not started, and FinishCheck gets an empty list.
  if (plan.frames == 0) return FinishCheck(replay, plan, {});
  ReplayRun run = ReplayRunOf(replay, runGame);
  run.frames = plan.frames;
  run.keyRead = keyRead;
  FinishCheck(replay, plan, RunReplay(run).games);
}

void FinishCheck(const Replay& replay, CheckPlan& plan, const std::vector<ReplayGame>& seen) {
  const auto startsAt = [&seen](int frame) {
    return std::find_if(seen.begin(), seen.end(),
                        [frame](const ReplayGame& game) { return game.firstFrame == frame; });
  };
  // Counts the claimed games that begin within the frames played, asked for or not, and how many
  // of them the re-play shows. Stopping at the first later line relies on frame order; where
  // CheckGameLines found that broken, all verdicts already have a reason.
  size_t lines = 0, held = 0;
  for (const ReplayGame& line : replay.games) {
    if (line.firstFrame > plan.frames) break;
    ++lines;
    held += startsAt(line.firstFrame) != seen.end() ? 1 : 0;
  }
  // A single missing game refuses every verdict still open: with three lines claimed and two held,
  // even a game that matches its line fails.
  for (GameVerdict& verdict : plan.verdicts) {
    if (!verdict.reason.empty() || held == lines) continue;
    verdict.reason = "the file claims " + std::to_string(lines) + " games in its first " +
                     std::to_string(plan.frames) + " frames, the re-play holds " +
                     std::to_string(held) + " of them";
  }
  for (GameVerdict& verdict : plan.verdicts) {
    if (!verdict.reason.empty()) continue;
    // The index is valid here, as PlanCheck gave numbers out of range a reason.
    const ReplayGame& claimed = replay.games[size_t(verdict.game) - 1];
    const auto match = startsAt(claimed.firstFrame);
    if (match == seen.end()) {
      verdict.reason = "no game starts at frame " + std::to_string(claimed.firstFrame) +
                       " in the re-play";
      continue;
    }
    // played and seen are set even when the line differs, so a caller can tell a wrong claim from
    // a game that was never matched.
    verdict.played = true;
    verdict.seen = *match;
    verdict.reason = Difference(claimed, *match);
    verdict.ok = verdict.reason.empty();
  }
}

std::string VerdictLine(const Replay& replay, const GameVerdict& verdict) {
  std::string line = "game " + std::to_string(verdict.game);
  // A number the replay does not have gets no ship or score, only its reason.
  if (verdict.game >= 1 && size_t(verdict.game) <= replay.games.size()) {
    const ReplayGame& claimed = replay.games[size_t(verdict.game) - 1];
    line += " ship " + std::to_string(claimed.ship) + " score " + std::to_string(claimed.score);
  }
  return line + ": " + (verdict.ok ? std::string("ok") : verdict.reason);
}
