// main.cpp -- the web build's entry point: the page's scripted or replay mode if asked, the
// player's settings, recording, then the game.
#include <cstdint>
#include <string>

#include "backends/web/web_backend.h"
#include "game/shell/main_loop.h"
#include "page_settings.h"
#include "platform/key_record.h"
#include "recording.h"
#include "records/frame_list.h"
#include "watch.h"

int main() {
  if (!web::ScriptStart() || !StartWatching() || web::ParamRefused()) {
    varnox_game_ended(2);
    return 2;
  }
  if (!web::Scripted()) UsePageSettings();  // a scripted run plays as the runner does
  std::string value;
  long long best = 0;
  const bool recording = !KeyReplaying() && (!web::Scripted() || web::PageParam("record", value));
  if (recording) {
    if (web::PageParam("best", value)) ParseWholeNumber(value, 0, INT32_MAX, best);
    // A sealed session: the score board's ticket and its seed, kept by board.js.
    long long ticket = 0, seed = 0;
    if (!web::PageParam("ticket", value) || !ParseWholeNumber(value, 1, INT64_MAX, ticket) ||
        !web::PageParam("ticket-seed", value) || !ParseWholeNumber(value, 0, UINT32_MAX, seed))
      ticket = seed = 0;
    StartRecording(int(best), ticket, uint32_t(seed));
  }
  const int status = RunGame();
  if (recording && status != -1) FinishRecording();
  varnox_game_ended(status);
  return status;
}
