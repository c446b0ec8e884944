// main.cpp -- the web build's entry point: the page's scripted mode if asked, then the game.
#include "backends/web/web_backend.h"
#include "game/shell/main_loop.h"

int main() {
  const int status = web::ScriptStart() ? RunGame() : 2;
  varnox_game_ended(status);
  return status;
}
