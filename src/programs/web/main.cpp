// main.cpp -- the web build's entry point: the page's scripted or replay mode if asked, the
// player's settings, then the game.
#include "backends/web/web_backend.h"
#include "game/shell/main_loop.h"
#include "page_settings.h"
#include "watch.h"

int main() {
  if (!web::ScriptStart() || !StartWatching() || web::ParamRefused()) {
    varnox_game_ended(2);
    return 2;
  }
  if (!web::Scripted()) UsePageSettings();  // a scripted run plays as the runner does
  const int status = RunGame();
  varnox_game_ended(status);
  return status;
}
