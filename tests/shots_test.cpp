// shots_test.cpp -- shot flight, the field bounds, the turning pictures and the shadows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "game/actors/objects.h"
#include "game/actors/player.h"
#include "game/actors/shots.h"
#include "stage_harness.h"

using namespace stage_test;

namespace {

// Assigning a default GameObject first drops whatever an earlier case left in the slot, work[]
// included. The returned reference is the global slot itself, so a test sees later moves through
// it, and placing again in the same slot changes what older references show.
GameObject& PlaceShot(int slot, double x, double y, int angle, int speed, int kind) {
  GameObject& shot = shots[slot];
  shot = {};
  shot.active = 1;
  shot.x = x;
  shot.y = y;
  shot.w = shot.h = 10;
  shot.angle = angle;
  shot.speed = speed;
  shot.kind = kind;
  return shot;
}

struct Rect {
  int x, y, srcX, srcY;
};

// Takes the first four numbers of a BlitPictureRect call: the position on the screen, then the
// corner of the cell in the picture. The arguments must begin with four whole numbers, so filter
// the trace to that operation first.
Rect ParseRect(const Call& call) {
  Rect r;
  std::istringstream(call.args) >> r.x >> r.y >> r.srcX >> r.srcY;
  return r;
}

}  // namespace

// Both edges belong to the field, 0 to 320 across and 0 to 4800 down, and the shot's 10 pixel size
// plays no part. The test is made on the new position: 310 plus 10 lands on 320 and stays, while 9
// minus 10 gives -1 and goes.
TEST(Shots, FieldBoundsAfterTheMove) {
  struct BoundCase {
    double x, y;
    int angle, speed;
    bool stays;
  };
  const BoundCase cases[] = {
      {320.0, 100, 0, 0, true},  {320.5, 100, 0, 0, false}, {0.0, 100, 0, 0, true},
      {-0.5, 100, 0, 0, false},  {100, 0.0, 0, 0, true},     {100, -0.5, 0, 0, false},
      {100, 4800.0, 0, 0, true}, {100, 4800.5, 0, 0, false}, {310.0, 100, 0, 10, true},
      {300, 400, 0, 0, true},    // below the view, still on the map
      {100, 9.0, 90, 10, false},  // leaves through the top
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " angle " << c.angle);
    PlaceShot(5, c.x, c.y, c.angle, c.speed, SHOT_PLAYER);
    MoveShots();
    EXPECT_EQ(shots[5].active, c.stays ? 1 : 0);
  }
}

TEST(Shots, FlightUsesTheGameAngleConstantAndFallsUntilTheMapHeight) {
  GameObject& up = PlaceShot(0, 100, 100, 90, 10, SHOT_PLAYER);
  MoveShots();
  // cos(90 degrees) with 3.14159265 for pi leaves a drift of about 1.8e-8 per 10 pixels.
  EXPECT_NEAR(up.x - 100, 10 * cos(90 * 3.14159265 / 180), 1e-12);
  // With a full-precision pi the drift would be near 1e-15, so this lower bound fails if the
  // constant is ever made more exact.
  EXPECT_GT(up.x - 100, 1e-8);
  EXPECT_NEAR(up.y, 90, 1e-9);
  EXPECT_EQ(up.work[0], 90);

  // This is slot 0 again, so up now names the same object. At 2 pixels a move, 2200 moves reach
  // 4700, still inside. The 50th move after that lands on 4800 and the 51st takes the shot out.
  GameObject& down = PlaceShot(0, 100, 300, 270, 2, SHOT_PLAIN);
  for (int n = 0; n < 2200; ++n) MoveShots();
  EXPECT_EQ(down.active, 1);
  for (int n = 0; n < 60; ++n) MoveShots();
  EXPECT_EQ(down.active, 0);
}

TEST(Shots, SpinningPictureTurnsInSeventyThreeFrames) {
  ScratchDir dir;
  StartPlay();
  PlaceShot(0, 100, 100, 0, 0, SHOT_SPINNING);
  TraceCapture trace("BlitPictureRect");
  std::vector<int> columns;
  // Two whole turns. Each move adds 5 to work[0] and 360 is itself shown before the return to 0,
  // which makes 73 values. Only 360 reaches the cell at 384 (360 / 15 * 16), hence two frames
  // there.
  for (int n = 0; n < 146; ++n) {
    MoveShots();
    columns.push_back(shots[0].work[0]);
    DrawShots();
  }
  EXPECT_EQ(columns[0], 5);
  EXPECT_EQ(columns[71], 360);
  EXPECT_EQ(columns[72], 0);
  int lastColumnFrames = 0;
  for (const Call& call : trace.Calls()) {
    const Rect r = ParseRect(call);
    EXPECT_EQ(r.srcY, 0);
    if (r.srcX == 384) ++lastColumnFrames;
  }
  EXPECT_EQ(lastColumnFrames, 2);
}

TEST(Shots, PicturesAndShadowsByKind) {
  struct DrawCase {
    int kind, work0;
    bool drawn;
    int srcX, srcY, shadowSrcX, shadowSrcY;
  };
  // A cell is 16 pixels wide and covers 15 degrees: 100 gives cell 6 at 96, and 359 gives cell 23
  // at 368. The plain shot ignores work[0]. Each shadow cell lies 48 pixels below its picture.
  const DrawCase cases[] = {
      {SHOT_PLAYER, 100, true, 96, 32, 96, 80},
      {SHOT_SPINNING, 359, true, 368, 0, 368, 48},
      {SHOT_PLAIN, 200, true, 0, 16, 0, 64},
      {5, 100, false, 0, 0, 0, 0},
  };
  ScratchDir dir;
  StartPlay();
  scrollX = 30;
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    for (GameObject& shot : shots) shot.active = 0;
    PlaceShot(7, 50.9, 60.2, 45, 10, c.kind).work[0] = c.work0;
    TraceCapture trace("BlitPictureRect,SetBlend");
    DrawShotShadows();
    DrawShots();
    // The blend is set and put back even when no shadow is drawn, as kind 5 shows. With scrollX at
    // 30, 50.9 becomes 20 on the screen, and the shadow falls 20 pixels further right and down.
    std::vector<std::string> expected = {"SetBlend 1 128"};
    std::ostringstream shadow, shot;
    shadow << "BlitPictureRect 40 80 " << c.shadowSrcX << " " << c.shadowSrcY << " 16 16 -1 1 0";
    shot << "BlitPictureRect 20 60 " << c.srcX << " " << c.srcY << " 16 16 -1 1 0";
    if (c.drawn) expected.push_back(shadow.str());
    expected.push_back("SetBlend 0 255");
    if (c.drawn) expected.push_back(shot.str());
    std::vector<std::string> got;
    for (const Call& call : trace.Calls()) got.push_back(call.op + " " + call.args);
    EXPECT_EQ(got, expected);
  }
}

TEST(Shots, CentreShotOfAVolleyAtTheTopIsNeverDrawn) {
  ScratchDir dir;
  StartPlay();
  // So near the top, the centre shot leaves the field in the same frame that fires it, and moving
  // comes before drawing. The other two stay in the field, and row 32 counts their pictures but
  // not their shadows, which come from row 80.
  playerY = 5;
  fireCooldown = -1;
  HeadlessSetKeyboard([](int, int code) { return code == KEY_SPACE; });
  TraceCapture trace("BlitPictureRect");
  RunPlayFrame();
  EXPECT_EQ(shots[0].active, 0);
  EXPECT_EQ(shots[1].active, 1);
  EXPECT_EQ(shots[2].active, 1);
  int shotCells = 0;
  for (const Call& call : trace.Calls())
    if (ParseRect(call).srcY == 32 && call.args.find(" 16 16 ") != std::string::npos) ++shotCells;
  EXPECT_EQ(shotCells, 2);
}
