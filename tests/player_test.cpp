// player_test.cpp -- the ship: volleys, movement and banking, poses, destruction, invulnerability.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "game/actors/objects.h"
#include "game/actors/player.h"
#include "stage_harness.h"

using namespace stage_test;

namespace {

// Holds the given keys in the play frames for which held(frame) is true.
void HoldKeys(std::set<int> keys, std::function<bool(int)> held) {
  // The handler is called after HoldKeys has returned, so it keeps its own copies of keys and
  // held. It ignores its first argument and asks PlayFrameNumber() at the time of the query, so
  // held is judged on play frames.
  HeadlessSetKeyboard([keys, held](int, int code) {
    return keys.count(code) > 0 && held(PlayFrameNumber());
  });
}

std::vector<int> LiveSlots(const GameObject* pool, int size) {
  std::vector<int> live;
  // Slots come out in ascending order, which lets the volley test tell centre, right and left shot
  // apart by position.
  for (int i = 0; i < size; ++i)
    if (pool[i].active == 1) live.push_back(i);
  return live;
}

// Slots live now that were free before.
std::vector<int> NewSlots(const std::vector<int>& before, const GameObject* pool, int size) {
  std::vector<int> fresh;
  // A slot freed and taken again between the two readings still counts as old, so callers read the
  // live slots afresh before each single frame.
  const std::set<int> old(before.begin(), before.end());
  for (int slot : LiveSlots(pool, size))
    if (!old.count(slot)) fresh.push_back(slot);
  return fresh;
}

struct Rect {
  int x, y, srcX, srcY, w, h;
  std::string picture;
};

Rect ParseRect(const Call& call) {
  Rect r;
  // Takes the first seven blank-separated arguments and ignores what follows. The order of reading
  // must stay the order in which the trace writes them.
  std::istringstream(call.args) >> r.x >> r.y >> r.srcX >> r.srcY >> r.w >> r.h >> r.picture;
  return r;
}

}  // namespace

TEST(Player, VolleyRhythmAndSpreadCycle) {
  ScratchDir dir;
  StartPlay();
  // Fire held in frames 1-12 and again from 21 on; volleys need fireCooldown below 0.
  HoldKeys({KEY_Z}, [](int f) { return f <= 12 || f >= 21; });
  std::vector<int> volleyFrames;
  std::vector<std::vector<int>> volleyAngles;
  for (int n = 1; n <= 25; ++n) {
    const std::vector<int> before = LiveSlots(shots, SHOT_POOL_SIZE);
    RunPlayFrame();
    const std::vector<int> fresh = NewSlots(before, shots, SHOT_POOL_SIZE);
    if (fresh.empty()) continue;
    // Must stop the test rather than go on, because fresh[0] to fresh[2] are indexed below.
    ASSERT_EQ(fresh.size(), 3u);
    volleyFrames.push_back(n);
    std::vector<int> angles;
    for (int slot : fresh) angles.push_back(shots[slot].angle);
    volleyAngles.push_back(angles);
    if (volleyFrames.size() == 1) {
      // Centre, right, left from the ship's corner, each already moved 10 along its angle.
      const double dx[] = {8, 16, 2}, dy[] = {-10, 0, 0};
      // In the first volley all three angles are 90, so each shot has gone 10 straight up and not
      // sideways. The offsets before that move were therefore (8, 0), (16, 10) and (2, 10).
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(shots[fresh[k]].x, playerX + dx[k], 1e-6);
        EXPECT_NEAR(shots[fresh[k]].y, playerY + dy[k], 1e-6);
        EXPECT_EQ(shots[fresh[k]].kind, 0);
        EXPECT_EQ(shots[fresh[k]].w, 10);
        EXPECT_EQ(shots[fresh[k]].speed, 10);
      }
    }
  }
  // A volley leaves the cooldown at 1 and the next two frames bring it to 0 and -1, so with the
  // key held the third frame after a volley fires again: 2, 5, 8, 11. Frame 14 falls in the pause,
  // and 21 fires at once because the cooldown has long been below 0.
  EXPECT_EQ(volleyFrames, (std::vector<int>{2, 5, 8, 11, 21, 24}));
  const std::vector<std::vector<int>> expected = {{90, 90, 90}, {90, 85, 95},  {90, 80, 100},
                                                  {90, 75, 105}, {90, 90, 90}, {90, 85, 95}};
  // The side shots open by 5 degrees a volley, from 0 to 15 on either side of 90, and the fifth
  // volley is back at 0. The centre shot stays at 90 throughout.
  EXPECT_EQ(volleyAngles, expected);
}

TEST(Player, MovementClampsAndBanking) {
  struct MoveCase {
    const char* name;
    double x, y;
    std::set<int> keys;
    int frames;
    double endX, endY;
    int endBank;
  };
  // The ship moves 2 a frame within 0 to 288 on both axes. From x 3, three frames left give 1,
  // then 0, then 0 again, while the bank still counts to -3 against the edge. Opposite keys show
  // the order of the steps: up is clamped at 0 before down adds 2, and right is clamped at 288
  // before left takes 2 off.
  const MoveCase cases[] = {
      {"right to the bank limit", 128, 100, {KEY_RIGHT}, 30, 188, 100, 20},
      {"left to the field edge", 3, 100, {KEY_LEFT}, 3, 0, 100, -3},
      {"right edge of the field, not the view", 280, 100, {KEY_RIGHT}, 10, 288, 100, 10},
      {"up to the top", 100, 3, {KEY_UP}, 2, 100, 0, 0},
      {"down to the bottom", 100, 285, {KEY_DOWN}, 2, 100, 288, 0},
      {"up and down at the top", 100, 0, {KEY_UP, KEY_DOWN}, 1, 100, 2, 0},
      {"right and left at the right edge", 288, 100, {KEY_RIGHT, KEY_LEFT}, 1, 286, 100, 0},
      {"right and left mid-field", 150, 100, {KEY_RIGHT, KEY_LEFT}, 4, 150, 100, 0},
  };
  ScratchDir dir;
  StartPlay();
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    playerX = c.x;
    playerY = c.y;
    playerBank = 0;
    // Play frames keep counting from case to case, so the key window is set relative to start: it
    // covers frames start + 1 to start + frames, exactly those run below.
    const int start = PlayFrameNumber();
    HoldKeys(c.keys, [start, c](int f) { return f <= start + c.frames; });
    for (int n = 0; n < c.frames; ++n) RunPlayFrame();
    EXPECT_EQ(playerX, c.endX);
    EXPECT_EQ(playerY, c.endY);
    EXPECT_EQ(playerBank, c.endBank);
  }
  // Released: the bank comes back one step a frame.
  playerBank = 20;
  HeadlessSetKeyboard(nullptr);
  for (int n = 0; n < 5; ++n) RunPlayFrame();
  EXPECT_EQ(playerBank, 15);
}

TEST(Player, BankPosesShipTypesAndTheTailCell) {
  struct PoseCase {
    int bank, shipType, srcX, srcY;
  };
  // The bank values sit on both sides of each pose limit: up to -16 gives column 0, -15 to -6
  // gives 32, -5 to 5 gives 64, 6 to 15 gives 96, and 16 upward gives 128. Ship type 1 uses the
  // same columns 128 rows further down.
  const PoseCase cases[] = {
      {-20, 0, 0, 0},  {-16, 0, 0, 0},  {-15, 0, 32, 0},  {-6, 0, 32, 0},    {-5, 0, 64, 0},
      {5, 0, 64, 0},   {6, 0, 96, 0},   {15, 0, 96, 0},   {16, 0, 128, 0},   {20, 0, 128, 0},
      {0, 1, 64, 128}, {-20, 1, 0, 128}, {20, 1, 128, 128},
  };
  ScratchDir dir;
  StartPlay();
  // Fractions show that positions are cut off, not rounded, and only after the sum: 100.9 - 40
  // gives 60, not 61. The scroll shifts x alone.
  playerX = 100.9;
  playerY = 50.7;
  scrollX = 40;
  int tailFrame = playerAnimFrame;
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank " << c.bank << ", ship " << c.shipType);
    playerBank = c.bank;
    shipType = c.shipType;
    TraceCapture trace("BlitPictureRect,SetBlend");
    DrawPlayer();
    // DrawPlayer steps the animation before it draws, so the expected cell moves on first. It runs
    // through three cells of 16 pixels and starts from whatever StartPlay left.
    tailFrame = (tailFrame + 1) % 3;
    const std::vector<Call> calls = trace.Calls();
    // SetBlend is traced too, so a count of two also proves that the ship is drawn here without
    // touching the blend. The tail comes first, under the ship.
    ASSERT_EQ(calls.size(), 2u);
    const Rect tail = ParseRect(calls[0]), ship = ParseRect(calls[1]);
    EXPECT_EQ(tail.x, 68);  // trunc(100.9 - 40 + 8)
    EXPECT_EQ(tail.y, 76);  // trunc(50.7 + 26)
    EXPECT_EQ(tail.srcX, 16 * tailFrame);
    EXPECT_EQ(tail.srcY, 64);
    EXPECT_EQ(tail.w, 16);
    EXPECT_EQ(ship.x, 60);
    EXPECT_EQ(ship.y, 50);
    EXPECT_EQ(ship.srcX, c.srcX);
    EXPECT_EQ(ship.srcY, c.srcY);
    EXPECT_EQ(ship.w, 32);
  }
}

TEST(Player, DestructionSequenceRhythmRandomOrderAndLifeLoss) {
  struct LossCase {
    int livesBefore, livesAfter, sceneAfter;
  };
  // Lives may reach 0 with play going on; only the loss that takes them to -1 ends the game.
  const LossCase cases[] = {{5, 4, SCENE_PLAY}, {0, -1, SCENE_GAME_OVER}};
  ScratchDir dir;
  for (const LossCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "lives " << c.livesBefore);
    StartPlay();
    // The reset leaves the last case's explosions at their picture index; a slot whose short run
    // ends in the frame that respawns it would not show up as new below.
    for (GameObject& explosion : explosions) explosion.work[2] = 0;
    imgPlayer = 0;  // traced as "0", apart from every other picture
    lives = c.livesBefore;
    playerX = 100.5;
    playerY = 200.0;
    playerDown = 1;  // as a hit sets it
    // Movement and fire are held down throughout, so the checks for a frozen ship below mean
    // something.
    HoldKeys({KEY_RIGHT, KEY_Z}, [](int) { return true; });
    const int cooldown = fireCooldown;
    srand(4242);
    std::vector<std::pair<double, double>> expectedBursts;
    // Foretells the ten bursts by drawing from the same seed in the game's order, the y offset
    // before the x offset. The second srand rewinds the sequence for the real run, and any other
    // rand() call between bursts would shift the positions.
    for (int k = 0; k < 10; ++k) {
      const int ry = rand() % 32;
      const int rx = rand() % 32;
      expectedBursts.push_back({100.5 + rx, 200.0 + ry});
    }
    srand(4242);
    TraceCapture trace("BlitPictureRect,PlayClip");
    std::vector<int> burstFrames;
    std::vector<std::pair<double, double>> bursts;
    // Ten bursts six frames apart end at frame 60; the ship is still down then and comes back in
    // frame 61.
    for (int n = 1; n <= 61; ++n) {
      const std::vector<int> before = LiveSlots(explosions, EXPLOSION_POOL_SIZE);
      RunPlayFrame();
      for (int slot : NewSlots(before, explosions, EXPLOSION_POOL_SIZE)) {
        burstFrames.push_back(n);
        bursts.push_back({explosions[slot].x, explosions[slot].y});
        EXPECT_EQ(explosions[slot].work[1], 5);
      }
      if (n < 61) {
        EXPECT_EQ(playerDown, 1);
      }
    }
    EXPECT_EQ(burstFrames, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    EXPECT_EQ(bursts, expectedBursts);
    EXPECT_EQ(playerDown, 0);
    EXPECT_EQ(invincible, 1);
    EXPECT_EQ(lives, c.livesAfter);
    EXPECT_EQ(scene, c.sceneAfter);
    EXPECT_EQ(downTimer, 0);
    EXPECT_EQ(downBurstTimer, 0);
    // Frozen meanwhile: no move, no volley, no cooldown count.
    EXPECT_EQ(playerX, 100.5);
    EXPECT_EQ(fireCooldown, cooldown);
    EXPECT_TRUE(LiveSlots(shots, SHOT_POOL_SIZE).empty());
    // The explosion sound with each burst; the shadow every frame, the ship never.
    std::vector<int> soundFrames, shadowFrames;
    for (const Call& call : trace.Calls()) {
      if (call.op == "PlayClip" && call.args.find(" 1 1") != std::string::npos)
        soundFrames.push_back(call.frame);
      if (call.op != "BlitPictureRect" || ParseRect(call).picture != "0") continue;
      const Rect r = ParseRect(call);
      // Row 32 holds the shadow and row 0 the ship, so this fails if the ship itself is drawn.
      EXPECT_EQ(r.srcY, 32) << call.args;
      shadowFrames.push_back(call.frame);
    }
    EXPECT_EQ(soundFrames, burstFrames);
    EXPECT_EQ(shadowFrames.size(), 61u);
    // The keys and the invulnerability just gained would otherwise carry over into the next case.
    HeadlessSetKeyboard(nullptr);
    invincible = 0;
    invincibleTimer = 0;
  }
}

TEST(Player, InvulnerabilityLastsSixHundredFramesAtHalfOpacity) {
  ScratchDir dir;
  StartPlay();
  imgPlayer = 0;
  TraceCapture trace("BlitPictureRect,SetBlend");
  playerDown = 1;
  int frame = 0;
  while (playerDown == 1) frame = RunPlayFrame();
  ASSERT_EQ(frame, 61);
  // The ship is back at frame 61, so the protected frames are 62 to 661, 600 in all, and 662 is
  // the first without protection.
  for (int n = 62; n <= 662; ++n) {
    RunPlayFrame();
    EXPECT_EQ(invincible, n < 662 ? 1 : 0) << n;
  }
  EXPECT_EQ(invincibleTimer, 0);
  // Frames in which the ship picture is drawn, split by the blend in force.
  std::vector<int> halfFrames, opaqueFrames;
  bool blended = false;
  for (const Call& call : trace.Calls()) {
    // The blend stays in force until the next SetBlend, so it is carried along the trace;
    // arguments other than "1 128" count as opaque.
    if (call.op == "SetBlend") blended = call.args == "1 128";
    if (call.op != "BlitPictureRect") continue;
    const Rect r = ParseRect(call);
    // Keeps only the ship: the shadow comes from row 32 and the tail is 16 wide.
    if (r.picture != "0" || r.w != 32 || r.srcY != 0) continue;
    (blended ? halfFrames : opaqueFrames).push_back(call.frame);
  }
  ASSERT_EQ(halfFrames.size(), 600u);
  EXPECT_EQ(halfFrames.front(), 62);
  EXPECT_EQ(halfFrames.back(), 661);
  EXPECT_EQ(opaqueFrames, std::vector<int>{662});
}

TEST(Player, CooldownLeftFallingForAgesStillFiresOnTheNextPress) {
  ScratchDir dir;
  StartPlay();
  // Hours of play without a shot leave the cooldown at its floor: it must not wrap round.
  fireCooldown = INT_MIN;
  // The key is down in frame 2 only, so frame 1 is a frame without a shot that starts from the
  // floor value.
  HoldKeys({KEY_Z}, [](int f) { return f == 2; });
  RunPlayFrame();
  // A wrapped cooldown would be a huge positive number and would block the volley below.
  EXPECT_LT(fireCooldown, 0);
  const std::vector<int> before = LiveSlots(shots, SHOT_POOL_SIZE);
  RunPlayFrame();
  EXPECT_EQ(NewSlots(before, shots, SHOT_POOL_SIZE).size(), 3u);
  EXPECT_EQ(fireCooldown, 1);
}
