// main.cpp -- the web build's entry point: the page's scripted or replay mode if asked, then the
// game.
#include "backends/web/web_backend.h"
#include "game/shell/main_loop.h"
#include "watch.h"

int main() {
  const int status = web::ScriptStart() && StartWatching() ? RunGame() : 2;
  varnox_game_ended(status);
  return status;
}
