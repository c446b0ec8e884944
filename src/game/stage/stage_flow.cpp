// stage_flow.cpp -- banner, siren, warning and boss entry.
#include "stage_flow.h"

#include <climits>

#include "game/actors/objects.h"
#include "game/shell/game_state.h"
#include "map.h"
#include "platform/platform.h"

int warningRed = 0;

namespace {

// The banner shows while the view climbs its first 159 pixels.
constexpr int BANNER_SCROLL_LOW = 4320;
constexpr int BANNER_X = 90;
constexpr int BANNER_Y = 160;

constexpr int WARNING_FRAMES = 120;  // warningTimer values below this draw the warning
constexpr int WARNING_RED_STEP = 30;
constexpr int WARNING_RED_MAX = 255;
constexpr int WARNING_X = 72;
constexpr int WARNING_Y = 160;

constexpr double BOSS_ENTRY_X = 120.0;
constexpr double BOSS_ENTRY_Y = -120.0;
constexpr int BOSS_WIDTH = 160;
constexpr int BOSS_HEIGHT = 120;
constexpr int BOSS_HP = 30000;
constexpr int BOSS_STAGE = 1;  // only the first stage has a boss

void DrawWarning() {
  warningRed += WARNING_RED_STEP;
  if (warningRed > WARNING_RED_MAX) warningRed = 0;
  SetTextSize(TEXT_SIZE_WARNING);
  PrintText(WARNING_X, WARNING_Y, "WARNING", MakeColor(warningRed, 0, 0), 0);
  SetTextSize(TEXT_SIZE_NORMAL);
}

}  // namespace

void DrawStageBanner() {
  if (scrollY > BANNER_SCROLL_LOW && scrollY < SCROLL_Y_START) {
    SetTextSize(TEXT_SIZE_NORMAL);
    PrintTextF(BANNER_X, BANNER_Y, MakeColor(255, 255, 255), "stage%d", stageNo);
  }
}

void TopOfMapStep() {
  // Past the warning only "at least WARNING_FRAMES" matters, so the count stops at its ceiling.
  if (warningTimer < INT_MAX) warningTimer += 1;
  if (sirenStarted == 0) {
    PlayClip(seHandles[SE_SIREN], PLAY_LOOP, 1);
    sirenStarted = 1;
  }
  if (warningTimer < WARNING_FRAMES) {
    DrawWarning();
  } else {
    if (stageNo == BOSS_STAGE)
      SpawnBoss(BOSS_ENTRY_X, BOSS_ENTRY_Y, BOSS_WIDTH, BOSS_HEIGHT, BOSS_HP);
    StopClip(seHandles[SE_SIREN]);
  }
}
