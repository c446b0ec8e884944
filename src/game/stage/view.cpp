// view.cpp -- the map view: chips, spawns and the scroll.
//
// DrawMap draws every cell in the 240 x 320 window at (scrollX, scrollY) and releases a cell's
// enemies the first time the cell lies in that window. UpdateStage moves the window for the next
// frame: sideways after the ship, upward one pixel a frame until the top, where it rests at -1.
#include "view.h"

#include "game/actors/objects.h"
#include "game/shell/game_state.h"
#include "map.h"
#include "platform/platform.h"
#include "stage_flow.h"

namespace {

constexpr int VIEW_WIDTH = 240;
constexpr int VIEW_HEIGHT = 320;
constexpr int SCROLL_X_MAX = MAP_COLS * CHIP_SIZE - VIEW_WIDTH;  // 80
constexpr double VIEW_FOLLOW_OFFSET = 120.0;  // the ship's left edge sits at screen x 120

// Spawn codes of the third map layer.
constexpr int SPAWN_NONE = 0;
constexpr int SPAWN_FLIER_FIRST = 1;
constexpr int SPAWN_FLIER_LAST = 3;
constexpr int SPAWN_EMPLACEMENT = 4;

constexpr int FLIER_SIZE = 32;
constexpr int FLIER_HP = 5;
constexpr int FLIER_KIND = 0;
constexpr int GROUND_PATTERN = 4;
constexpr int BASE_SIZE = 16;
constexpr int BASE_HP = 30;
constexpr int BASE_KIND = 0;
constexpr int TURRET_SIZE = 32;
constexpr int TURRET_HP = 20;
constexpr int TURRET_KIND = 1;

// Releases the enemies of a spawn code at screen position (x, y). Codes outside 1-4 release
// nothing: no enemy behaviour or picture exists for them.
void ReleaseSpawn(int code, int x, int y) {
  if (code == SPAWN_EMPLACEMENT) {
    SpawnEnemy(x, y, BASE_SIZE, BASE_SIZE, GROUND_PATTERN, BASE_HP, BASE_KIND);
    SpawnEnemy(x, y, TURRET_SIZE, TURRET_SIZE, GROUND_PATTERN, TURRET_HP, TURRET_KIND);
  } else if (code >= SPAWN_FLIER_FIRST && code <= SPAWN_FLIER_LAST) {
    SpawnEnemy(x, y, FLIER_SIZE, FLIER_SIZE, code, FLIER_HP, FLIER_KIND);
  }
}

}  // namespace

void DrawMap() {
  const int firstCol = scrollX / CHIP_SIZE;
  const int firstRow = scrollY / CHIP_SIZE;
  const int lastCol = (scrollX + VIEW_WIDTH - 1) / CHIP_SIZE;
  const int lastRow = (scrollY + VIEW_HEIGHT - 1) / CHIP_SIZE;
  for (int row = firstRow; row <= lastRow; ++row) {
    if (row < 0 || row >= MAP_ROWS) continue;
    for (int col = firstCol; col <= lastCol; ++col) {
      if (col < 0 || col >= MAP_COLS) continue;
      MapCell& cell = stageMap[col][row];
      const int sx = col * CHIP_SIZE - scrollX;
      const int sy = row * CHIP_SIZE - scrollY;
      DrawChip(cell.chip, sx, sy);
      if (cell.spawn != SPAWN_NONE) {
        ReleaseSpawn(cell.spawn, sx, sy);
        cell.spawn = SPAWN_NONE;
      }
    }
  }
}

// A chip number with no tile on the sheet draws nothing.
void DrawChip(int chip, int x, int y) {
  if (chip < 0 || chip >= CHIP_COUNT) return;
  BlitPicture(x, y, chipImages[chip], 0);
}

void UpdateStage() {
  scrollX = static_cast<int>(playerX - VIEW_FOLLOW_OFFSET);
  DrawStageBanner();
  if (scrollX < 0) scrollX = 0;
  if (scrollY < 0) {
    scrollY = 0;
    TopOfMapStep();
  }
  if (scrollX > SCROLL_X_MAX) scrollX = SCROLL_X_MAX;
  if (scrollY > SCROLL_Y_START) scrollY = SCROLL_Y_START;
  scrollY -= 1;
}
