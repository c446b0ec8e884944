// main.cpp -- the web build's entry point: the page's scripted or replay mode if asked, the
// player's settings, recording and practice, then the game.
#include <cstdint>
#include <string>

#include "backends/web/web_backend.h"
#include "dump/boss_arrival.h"
#include "dump/saved_state.h"
#include "front_end_page.h"
#include "game/shell/main_loop.h"
#include "page_settings.h"
#include "page_states.h"
#include "platform/key_record.h"
#include "platform/window/playback.h"
#include "platform/window/practice.h"
#include "platform/window/practice_start.h"
#include "platform/window/preferences.h"
#include "platform/window/translation.h"
#include "recording.h"
#include "records/frame_list.h"
#include "watch.h"

namespace {

const PracticeStateHooks STATE_HOOKS = {SavedStateBytes, SaveState, RestoreState,
                                         MoveToBossArrival};

// The browser's best score so far, for the pause screen (0: none).
int PageBest() {
  std::string value;
  long long best = 0;
  if (web::PageParam("best", value)) ParseWholeNumber(value, 0, INT32_MAX, best);
  return int(best);
}

// A replay taken over: recorded from here on as a practice session of its own.
void FlyOn(int) {
  StartRecording(PageBest(), 0, 0, true);
  PracticeStart(STATE_HOOKS);
  PracticeTookOver();
  varnox_took_over();
}

}  // namespace

int main() {
  if (!web::ScriptStart() || !StartWatching() || !StartPageStates() || web::ParamRefused()) {
    varnox_game_ended(2);
    return 2;
  }
  if (!web::Scripted()) {  // a scripted run plays as the runner does
    UsePageSettings();
    ShowGameTextsIn(GetDisplayPreferences().language);
  }
  std::string value;
  if (KeyReplaying()) {
    PracticeWatchReplay(STATE_HOOKS);
    if (WatchingBossPractice()) PracticeStartAtBoss();
    PlaybackSetTakeOverHook(FlyOn);
  } else if (!web::Scripted() || web::PageParam("record", value)) {
    // A sealed session: the score board's ticket and its seed, kept by board.js.
    long long ticket = 0, seed = 0;
    if (!web::PageParam("ticket", value) || !ParseWholeNumber(value, 1, INT64_MAX, ticket) ||
        !web::PageParam("ticket-seed", value) || !ParseWholeNumber(value, 0, UINT32_MAX, seed))
      ticket = seed = 0;
    StartRecording(PageBest(), ticket, uint32_t(seed));
    // A practice session, chosen on the page (its Practice button): never a score.
    PracticeSetWhereHint("PRACTICE: THE PRACTICE BUTTON BELOW");
    // Practising the boss (start=boss-a or boss-b, the front menu's Practice page) is one too.
    std::string start;
    const bool atBoss = !web::Scripted() && web::PageParam("start", start) && StartsAtBoss(start);
    if (atBoss || (!web::Scripted() && web::PageParam("practice", value) && value == "1"))
      StartPracticeSession(STATE_HOOKS, atBoss);
    if (!web::Scripted()) StartPageFrontEnd();
  }
  int status = RunGame();
  if (status != -1) FinishRecording();  // also after a replay taken over
  if (!FinishPageStates()) status = 2;
  TellPageNextLaunch();
  varnox_game_ended(status);
  return status;
}
