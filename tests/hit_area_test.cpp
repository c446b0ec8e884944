// hit_area_test.cpp -- the hit area's outline: where the collision code's ship box is, drawn by the
// real overlay over 100 frames of the boss fight, and never into the game's own frame.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/objects.h"
#include "game/shell/game_state.h"
#include "game/shell/main_loop.h"
#include "game/shell/outside.h"
#include "platform/canvas.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "platform/window/overlay.h"
#include "platform/window/preferences.h"
#include "programs/varnox/ship_hit_area.h"
#include "records/keys_file.h"

namespace {

constexpr int FRAMES_CHECKED = 100;

// The box the collision code tests, on the screen where the ship's picture is: scrollX to the left.
HitArea CollisionBoxOnScreen() {
  const ShipBox box = ShipHitBox();
  return {box.left - scrollX, box.top, box.right - scrollX, box.bottom};
}

int framesChecked = 0;
std::vector<uint32_t> canvasBefore(CANVAS_WIDTH * CANVAS_HEIGHT);

void CheckOutline(int frame) {
  if (framesChecked >= FRAMES_CHECKED || scene != SCENE_PLAY || playerDown != 0 ||
      bosses[0].active != 1)
    return;
  ++framesChecked;
  SCOPED_TRACE(testing::Message() << "frame " << frame);
  const HitArea box = CollisionBoxOnScreen();
  std::memcpy(canvasBefore.data(), CanvasPixels(), canvasBefore.size() * sizeof(uint32_t));
  const uint32_t* shown = OverlayCompose(CanvasPixels(), 0);
  ASSERT_NE(shown, CanvasPixels());
  EXPECT_EQ(std::memcmp(canvasBefore.data(), CanvasPixels(), canvasBefore.size() * 4), 0)
      << "the outline went into the game's frame";
  // Changed pixels lie on the ring just outside the box, and the box's own pixels show the ship.
  int ringChanged = 0;
  for (int y = 0; y < CANVAS_HEIGHT; ++y)
    for (int x = 0; x < CANVAS_WIDTH; ++x) {
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      const bool ring = !inside && x >= box.left - 1 && x <= box.right && y >= box.top - 1 &&
                        y <= box.bottom;
      const bool changed = shown[y * CANVAS_WIDTH + x] != canvasBefore[y * CANVAS_WIDTH + x];
      if (changed && !ring) ADD_FAILURE() << "pixel " << x << "," << y << " off the ring";
      ringChanged += ring && changed;
    }
  EXPECT_GT(ringChanged, 0);
}

std::vector<KeySpan> ReadKeys(const std::string& path) {
  std::ifstream file(path);
  std::vector<KeySpan> keys;
  std::string line, error;
  while (std::getline(file, line)) EXPECT_TRUE(ParseKeysLine(line, keys, error)) << error;
  return keys;
}

}  // namespace

// At (100, 100) the box is 114..117 across and 115..119 down, as the collision tests pin it.
TEST(HitArea, IsTheCollisionBoxAndOnlyInPlay) {
  scene = SCENE_PLAY;
  playerDown = 0;
  playerX = 100.0;
  playerY = 100.0;
  playerW = playerH = 32;
  scrollX = 0;
  HitArea area{};
  ASSERT_TRUE(ShipHitArea(area));
  EXPECT_EQ(area.left, 114);
  EXPECT_EQ(area.top, 115);
  EXPECT_EQ(area.right, 117);
  EXPECT_EQ(area.bottom, 119);
  scrollX = 40;  // the view moved right: the box shows further left
  ASSERT_TRUE(ShipHitArea(area));
  EXPECT_EQ(area.left, 74);
  EXPECT_EQ(area.right, 77);
  playerDown = 1;
  EXPECT_FALSE(ShipHitArea(area));
  playerDown = 0;
  scene = SCENE_TITLE;
  EXPECT_FALSE(ShipHitArea(area));
}

TEST(HitArea, OutlineSitsOnTheBoxThroughTheBossFight) {
  const std::vector<KeySpan> keys = ReadKeys(std::string(VARNOX_SOURCE_DIR) +
                                             "/tests/scripts/boss_run.keys");
  KeyScriptStart(IndexKeySpans(keys), 1);
  SetFrameLimit(5100);
  WindowPreferences preferences = GetWindowPreferences();
  preferences.hitbox = true;
  SetWindowPreferences(preferences);
  ShowShipHitArea();
  framesChecked = 0;
  SetFrameObserver(CheckOutline);
  EXPECT_EQ(RunGame(), 0);
  SetFrameObserver(nullptr);
  SetHitAreaSource(nullptr);
  preferences.hitbox = false;
  SetWindowPreferences(preferences);
  EXPECT_EQ(framesChecked, FRAMES_CHECKED);
}
