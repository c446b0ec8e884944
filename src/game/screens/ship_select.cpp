// ship_select.cpp -- the ship-select screen with its blinking fade, and the sortie.
//
// Confirm starts a fade of 5 alpha steps a frame; the arrows still toggle the ship meanwhile, and
// the frame the fade runs out stores the ship then shown. The sortie scrolls the take-off picture
// ever faster; once the picture's top has come into view the ship climbs too, and play begins when
// it has left the screen or on a fresh confirm press.
#include "ship_select.h"

#include "game/shell/game_state.h"
#include "game/shell/key_latch.h"
#include "platform/platform.h"

int shipChoice = 0;
int selectFading = 0;
int selectFadeLevel = 0;
int selectBlinkTimer = 0;
int selectBlinkPhase = 0;
int selectMoveLatch = 1;
int selectConfirmLatch = 1;

int sortieBgSrcY = 320;
int sortieShipY = 256;
double sortieSpeed = 0.0;
int sortieConfirmLatch = 1;

namespace {
constexpr int FADE_STEP = 5;
constexpr int FADE_END = 255;     // the fade completes once the level passes this
constexpr int ALPHA_OPAQUE = 255;
constexpr int BLINK_PERIOD = 5;   // the blink toggles when its timer passes this
constexpr int PICTURE_NEUTRAL = 2;
constexpr int FAST_SHIP = 1;
constexpr int FAST_SPEED = 4;
constexpr int SLOW_SPEED = 2;

constexpr int SCREEN_W = 240;
constexpr int SCREEN_H = 320;
constexpr int SORTIE_BG_START = 320;
constexpr int SORTIE_SHIP_START = 256;
constexpr double SORTIE_ACCEL = 0.05;
constexpr int SORTIE_SHIP_X = 104;        // centres the 32-pixel ship on the screen
constexpr int SHIP_SIZE = 32;
constexpr int SHIP_LEVEL_SRC_X = 64;      // the sprite sheet's middle bank cell
constexpr int SHIP_ROW_HEIGHT = 128;      // ship 1's row in the sprite sheet
// A confirm key held through a long sortie keeps both positions falling; they rest here, far
// off the top of the screen, so they never overflow and the sortie still ends after the release.
constexpr double SORTIE_FLOOR = -1000000.0;

// "自機を選択してください" (please choose your ship), code page 932.
const char SELECT_PROMPT[] =
    "\x8e\xa9\x8b\x40\x82\xf0\x91\x49\x91\xf0\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

void TakeChosenShip() {
  shipType = shipChoice;
  const int speed = shipChoice == FAST_SHIP ? FAST_SPEED : SLOW_SPEED;
  playerSpeedX = speed;
  playerSpeedY = speed;
  scene = SCENE_SORTIE;
  selectFading = 0;
  selectFadeLevel = 0;
  selectBlinkTimer = 0;
  selectBlinkPhase = 0;
}

// The picture to show; while fading this also advances the blink.
int ShipSelectPicture() {
  if (selectFading == 0) return imgShipSelect[shipChoice];
  ++selectBlinkTimer;
  if (selectBlinkTimer > BLINK_PERIOD) {
    selectBlinkTimer = 0;
    selectBlinkPhase = 1 - selectBlinkPhase;
  }
  return selectBlinkPhase == 0 ? imgShipSelect[shipChoice] : imgShipSelect[PICTURE_NEUTRAL];
}

// One step of a sortie position, truncated toward zero and kept above the floor.
int SortieStep(int position) {
  double next = position - sortieSpeed;
  if (next < SORTIE_FLOOR) next = SORTIE_FLOOR;
  return static_cast<int>(next);
}

void EndSortie() {
  scene = SCENE_PLAY;
  sortieBgSrcY = SORTIE_BG_START;
  sortieShipY = SORTIE_SHIP_START;
  sortieSpeed = 0.0;
  sortieConfirmLatch = 1;
}
}  // namespace

void ShipSelectFrame() {
  if (LatchPressed(selectMoveLatch, AnyArrowDown())) shipChoice = 1 - shipChoice;
  if (LatchPressed(selectConfirmLatch, ConfirmKeyDown())) selectFading = 1;
  if (selectFading == 1) {
    selectFadeLevel += FADE_STEP;
    if (selectFadeLevel > FADE_END) TakeChosenShip();
  }

  SetBlend(1, ALPHA_OPAQUE - selectFadeLevel);
  BlitPicture(0, 0, ShipSelectPicture(), 1);
  SetBlend(0, ALPHA_OPAQUE);
  PrintText(0, 0, SELECT_PROMPT, MakeColor(255, 0, 0), 0);

  LatchUpdate(selectConfirmLatch, ConfirmKeyDown());
  LatchUpdate(selectMoveLatch, AnyArrowDown());
}

void SortieFrame() {
  sortieSpeed += SORTIE_ACCEL;
  sortieBgSrcY = SortieStep(sortieBgSrcY);
  BlitPictureRect(0, 0, 0, sortieBgSrcY, SCREEN_W, SCREEN_H, imgSortie, 1, 0);
  const int shipRow = shipType == 0 ? 0 : SHIP_ROW_HEIGHT;
  BlitPictureRect(SORTIE_SHIP_X, sortieShipY, SHIP_LEVEL_SRC_X, shipRow, SHIP_SIZE, SHIP_SIZE,
                  imgPlayer, 1, 0);
  if (sortieBgSrcY < 0) sortieShipY = SortieStep(sortieShipY);

  if (LatchPressed(sortieConfirmLatch, sortieShipY < 0 || ConfirmKeyDown()))
    EndSortie();
  else
    LatchUpdate(sortieConfirmLatch, ConfirmKeyDown());
}
