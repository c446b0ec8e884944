// main_loop.cpp -- start-up, the main loop and the scene switch.
#include "main_loop.h"

#include <cstdlib>

#include "game/actors/player.h"
#include "game/screens/game_over.h"
#include "game/screens/result.h"
#include "game/screens/ship_select.h"
#include "game/screens/sound_test.h"
#include "game/screens/title.h"
#include "game_state.h"
#include "platform/platform.h"
#include "play_frame.h"

namespace {

// Brings up the window and library, loads the game, then runs one scene per frame until a message
// or Escape ends the loop. ResetGame has to come after LibInit, because it loads pictures and
// sounds, and before the loop, because it sets the first scene.
constexpr int SCREEN_WIDTH = 240;
constexpr int SCREEN_HEIGHT = 320;
constexpr int COLOR_BITS = 32;
constexpr int REFRESH_RATE = 60;
constexpr int BACK_BUFFER = -2;

// "データ読み込み中" (loading data), code page 932.
const char LOADING_TEXT[] = "\x83\x66\x81\x5b\x83\x5e\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86";

void RunScene() {
  switch (scene) {
    case SCENE_PLAY: PlayFrame(); break;
    case SCENE_GAME_OVER: GameOverFrame(); break;
    case SCENE_TITLE: TitleFrame(); break;
    case SCENE_SOUND_TEST: SoundTestFrame(); break;
    case SCENE_SORTIE: SortieFrame(); break;
    case SCENE_RESULT:
      // The ship is drawn first, so the tally's half-strength panel and its text lie over it. It
      // appears where it stood before this frame's glide step.
      DrawPlayer();
      UpdateResult();
      break;
    case SCENE_SHIP_SELECT: ShipSelectFrame(); break;
    default: break;  // no such scene: the frame is only cleared and presented
  }
}

}  // namespace

int RunGame() {
  ChangeWindowMode(1);
  SetupScreen(SCREEN_WIDTH, SCREEN_HEIGHT, COLOR_BITS, REFRESH_RATE);
  SetCaption("Varnox");
  if (LibInit() == -1) return -1;
  PrintText(0, 0, LOADING_TEXT, MakeColor(255, 255, 255), 0);
  ResetGame();
  srand(GetTickMs());
  SelectBackBuffer(BACK_BUFFER);

  while (true) {
    if (ProcessMessage() != 0) break;
    // Escape is tested before anything is drawn, so it ends the run from whichever scene is
    // current.
    if (KeyDown(KEY_ESCAPE) == 1) break;
    ClearBackBuffer();
    RunScene();
    PresentFrame();
  }

  LibEnd();
  return 0;
}
