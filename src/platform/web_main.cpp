// web_main.cpp -- the web build's entry point: the page's scripted mode if asked, then the game.
#include "../shell/main_loop.h"
#include "web_backend.h"

int main() {
  const int status = web::ScriptStart() ? RunGame() : 2;
  varnox_game_ended(status);
  return status;
}
