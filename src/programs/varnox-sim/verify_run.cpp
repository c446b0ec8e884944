// verify_run.cpp -- planning and reporting the runner's --verify.
#include "verify_run.h"

#include <cstdio>

#include "version.h"

// Sets up and reports the check of a replay's games: PlanVerify refuses a plain keys file and asks
// PlanCheck for a plan covering every game, and ReportVerify prints the plan's verdicts and
// returns the status.
bool PlanVerify(const std::string& path, const KeysInput& input, CheckPlan& plan) {
  if (!input.isReplay) {
    fprintf(stderr, "varnox-sim: --verify %s: not a replay (a keys file has no games to check)\n",
            path.c_str());
    return false;
  }
  std::vector<int> games;
  // Game numbers start at 1, so three games give 1, 2, 3.
  for (size_t i = 1; i <= input.replay.games.size(); ++i) games.push_back(int(i));
  plan = PlanCheck(input.replay, games, VARNOX_VERSION);
  return true;
}

int ReportVerify(const Replay& replay, const CheckPlan& plan) {
  // Without this, a replay with no games would pass.
  if (plan.verdicts.empty()) {
    fputs("varnox-sim: the replay holds no game to check\n", stderr);
    return 1;
  }
  bool allHold = true;
  for (const GameVerdict& verdict : plan.verdicts) {
    printf("%s\n", VerdictLine(replay, verdict).c_str());
    allHold = allHold && verdict.ok;
  }
  return allHold ? 0 : 1;
}
