// boss_test.cpp -- the boss's phases and their lengths, both attacks, drawing and destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "actor_test_support.h"
#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "game/actors/boss.h"
#include "game/actors/objects.h"
#include "game/actors/shots.h"
#include "game/shell/game_state.h"
#include "game/shell/main_loop.h"

using namespace actor_test;

namespace {

// Drives UpdateBoss, DrawBoss and BossDownSequence by hand, one call per frame, on the game's
// global arrays and without the main loop. SetUp puts one boss in slot 0 above the screen; a test
// then lets the phases run from there or jumps into one with StartPhase, and reads the outcome
// from bosses, shots, explosions and the trace. Because all of that state is global, tests with
// several cases call SetUp again before each one. BossInPlay at the end runs the destruction
// through RunGame instead, to pin down its frame numbers.
class Boss : public testing::Test {
 protected:
  void SetUp() override {
    StartActorTest();
    stageNo = 1;
    playerX = 128.0;  // centre (144, 272)
    playerY = 256.0;
    playerW = 32;
    playerH = 32;
    scrollX = 0;
    bossAttackToggle = 0;
    SpawnBoss(120.0, -120.0, 160, 120, 30000);
  }

  // Skips the arrival: y 1.0 is the height at which the attack phases begin. Only work[0] is
  // written, so call this before the first UpdateBoss, while the other work counters are still as
  // SpawnBoss left them.
  static void StartPhase(int phase) {
    bosses[0].y = 1.0;
    bosses[0].work[0] = phase;
  }

  // The shots made by each of the next updates, one list per update.
  static std::vector<std::vector<GameObject>> ShotsPerUpdate(int updates) {
    std::vector<std::vector<GameObject>> made(updates);
    for (int u = 0; u < updates; ++u) {
      // The count can stand for the first new slot only while live shots fill the pool from slot 0
      // without gaps: with slots 0 and 1 taken, the next update's shots are 2 and 3. Nothing here
      // moves or frees shots; if a test did, a new shot in a reused slot would be missed.
      std::vector<int> before = LiveSlots(shots);
      UpdateBoss();
      for (int slot : LiveSlots(shots))
        if (slot >= int(before.size())) made[u].push_back(shots[slot]);
    }
    return made;
  }
};

struct PhaseChange {
  int update, phase;
  double y;
};

// Updates count from 1, and y is read after the update that switched the phase. The phase the boss
// starts in is not listed, only the switches.
std::vector<PhaseChange> RunPhases(int updates) {
  std::vector<PhaseChange> changes;
  int phase = bosses[0].work[0];
  for (int u = 1; u <= updates; ++u) {
    UpdateBoss();
    if (bosses[0].work[0] != phase) {
      phase = bosses[0].work[0];
      changes.push_back({u, phase, bosses[0].y});
    }
  }
  return changes;
}

}  // namespace

TEST_F(Boss, PhasesRunTheirLengthsAndAttacksAlternate) {
  struct Case {
    const char* name;
    int toggle;
    bool fullShotPool;
    int firstAttack, secondAttack;
  } const cases[] = {
      {"first attack after start", 0, false, BOSS_SPREAD, BOSS_SPIRAL},
      {"alternation carried from the last game", 1, false, BOSS_SPIRAL, BOSS_SPREAD},
      {"no room for shots", 0, true, BOSS_SPREAD, BOSS_SPIRAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    bossAttackToggle = c.toggle;
    // With each slot taken no shot can be made, yet the phases must keep the same lengths: they
    // count updates, not shots.
    if (c.fullShotPool)
      for (GameObject& shot : shots) shot.active = 1;
    // 121 updates of arrival, then rise 61, descent 61 and attack 301, twice over, then 61 + 61
    // again: 121 + 2 * 423 + 122 = 1089. The run stops on the very update that starts the third
    // attack, so its flip of the toggle is included.
    const std::vector<PhaseChange> changes = RunPhases(1089);
    const PhaseChange expected[] = {
        {121, BOSS_RISE, 1.0},     {182, BOSS_DESCEND, -60.0}, {243, c.firstAttack, 1.0},
        {544, BOSS_RISE, 1.0},     {605, BOSS_DESCEND, -60.0}, {666, c.secondAttack, 1.0},
        {967, BOSS_RISE, 1.0},     {1028, BOSS_DESCEND, -60.0}, {1089, c.firstAttack, 1.0},
    };
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].update, expected[i].update) << i;
      EXPECT_EQ(changes[i].phase, expected[i].phase) << i;
      EXPECT_EQ(changes[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(bossAttackToggle, 1 - c.toggle);  // flipped three times
    // The switch into an attack must leave the counters at zero, or that attack would start
    // partway through.
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(bosses[0].work[slot], 0) << slot;
  }
}

TEST_F(Boss, SpreadAttackTwinGunsTurnAndTenAimedShots) {
  StartPhase(BOSS_SPREAD);
  const auto made = ShotsPerUpdate(301);
  int twin = 0;
  std::vector<int> aimedFrames;
  for (size_t u = 0; u < made.size(); ++u) {
    ASSERT_GE(made[u].size(), 2u);
    // Shots are listed by slot, so the order is the order of firing: left gun, right gun, then the
    // aimed shot if there is one.
    const GameObject& left = made[u][0];
    const GameObject& right = made[u][1];
    EXPECT_EQ(left.angle, right.angle);
    EXPECT_EQ(left.kind, SHOT_SPINNING);
    twin += 2;
    if (made[u].size() == 3) {
      aimedFrames.push_back(int(u) + 1);
      const GameObject& aimed = made[u][2];
      // From (200, 49) the target lies 56 to the left and 223 down, about 14 degrees short of 270,
      // which is straight down. The fraction is dropped, not rounded, hence 255 and not 256.
      EXPECT_EQ(aimed.angle, 255);  // 255.94 toward the player's centre (144, 272)
      EXPECT_EQ(aimed.kind, SHOT_PLAIN);
      EXPECT_EQ(aimed.x, 200.0);
      EXPECT_EQ(aimed.y, 49.0);
    }
  }
  EXPECT_EQ(twin, 602);
  // One aimed shot every 21 updates, ten in all; the last 91 updates of the attack fire the twin
  // guns alone.
  EXPECT_EQ(aimedFrames, (std::vector<int>{21, 42, 63, 84, 105, 126, 147, 168, 189, 210}));
  const GameObject& first = made[0][0];
  EXPECT_EQ(first.angle, 30);
  EXPECT_EQ(first.x, 154.0);
  EXPECT_EQ(first.y, 80.0);
  EXPECT_EQ(made[0][1].x, 243.0);
  EXPECT_EQ(first.w, 16);
  EXPECT_EQ(first.speed, 2);
  // The angle grows by 30 per update and 360 is still fired before it returns to 0, so a full turn
  // takes 13 updates, not 12.
  EXPECT_EQ(made[10][0].angle, 330);
  EXPECT_EQ(made[11][0].angle, 360);
  EXPECT_EQ(made[12][0].angle, 0);
  EXPECT_EQ(made[13][0].angle, 30);
  EXPECT_EQ(bosses[0].work[0], BOSS_RISE);
}

TEST_F(Boss, SpiralTurnsFifteenWithEveryOtherShotHalfAStepFurther) {
  StartPhase(BOSS_SPIRAL);
  const auto made = ShotsPerUpdate(301);
  std::vector<int> angles;
  for (const auto& shotsOfUpdate : made) {
    ASSERT_EQ(shotsOfUpdate.size(), 1u);
    EXPECT_EQ(shotsOfUpdate[0].kind, SHOT_PLAIN);
    EXPECT_EQ(shotsOfUpdate[0].x, 200.0);
    angles.push_back(shotsOfUpdate[0].angle);
  }
  // The gun stands at 15, 30, 45, 60; the first and third shots add 7.5 and lose the fraction,
  // giving 22 and 52. A turn takes 25 updates, an odd number, so on the next turn the half step
  // falls on the other angles: 15 stays plain and 30 becomes 37.
  EXPECT_EQ(std::vector<int>(angles.begin(), angles.begin() + 4),
            (std::vector<int>{22, 30, 52, 60}));
  // 360 leaves, then 375 + 7.5 before the gun goes back to 0
  EXPECT_EQ(std::vector<int>(angles.begin() + 23, angles.begin() + 27),
            (std::vector<int>{360, 382, 15, 37}));
  EXPECT_EQ(bosses[0].work[0], BOSS_RISE);
}

TEST_F(Boss, OnlyTheFirstStagesBossMoves) {
  stageNo = 2;
  // SetUp's boss still holds slot 0, so this one lands in slot 1. Slot 0 was spawned in stage 1
  // and must stand still too: the stage is looked at on update, not at spawn.
  SpawnBoss(120.0, -120.0, 160, 120, 30000);
  UpdateBoss();
  EXPECT_EQ(bosses[1].y, -120.0);
  EXPECT_EQ(bosses[0].y, -120.0);
}

TEST_F(Boss, DrawnAtTheTruncatedScreenPosition) {
  scrollX = 30;
  // Truncation goes toward zero, so -119.5 is drawn at -119, where rounding down would give -120.
  // The x is 120 - 30 of scroll = 90.
  bosses[0].y = -119.5;
  TraceCapture trace("BlitPictureRect");
  DrawBoss();
  bosses[0].active = 0;
  DrawBoss();
  EXPECT_EQ(trace.Take(), std::vector<std::string>{"BlitPictureRect 90 -119 0 0 160 120 0 1 0"});
}

TEST_F(Boss, DestructionSequenceBlastsEverySixthFrameThenEndsTheStage) {
  struct Case {
    const char* name;
    int blastCounter;  // left by an earlier sequence
    bool fullExplosionPool;
    // Blasts within the first 119 frames: from a counter of 0 they fall on 6, 12 ... 114, which is
    // 19; from 4 the first comes after two frames, so 2, 8 ... 116, which is 20.
    int firstBlast, blasts;
  } const cases[] = {
      {"first sequence", 0, false, 6, 19},
      {"counter left at 4", 4, false, 2, 20},
      {"no room for explosions", 0, true, 6, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    bosses[0].y = 1.0;
    bossDown = 1;
    bossDownTimer = 0;
    bossBlastCounter = c.blastCounter;
    scene = SCENE_PLAY;
    stageClear = 0;
    if (c.fullExplosionPool)
      for (GameObject& explosion : explosions) explosion.active = 1;
    seHandles[SE_EXPLODE] = -1;
    srand(99);
    std::vector<std::pair<double, double>> expectedAt;
    for (int i = 0; i < c.blasts; ++i) {
      // The vertical offset must be drawn before the horizontal one, as the sequence does;
      // swapping the two draws would change each expected position.
      const int dy = rand() % 120;
      const int dx = rand() % 160;
      expectedAt.push_back({120.0 + dx, 1.0 + dy});
    }
    srand(99);
    TraceCapture trace("PlayClip");
    std::vector<int> blastFrames;
    for (int frame = 1; frame <= 119; ++frame) {
      BossDownSequence();
      // A blast is recognised by its sound, which plays even when no explosion slot is free.
      if (!trace.Take().empty()) blastFrames.push_back(frame);
    }
    ASSERT_EQ(int(blastFrames.size()), c.blasts);
    EXPECT_EQ(blastFrames[0], c.firstBlast);
    for (size_t i = 1; i < blastFrames.size(); ++i) EXPECT_EQ(blastFrames[i] - blastFrames[i - 1], 6);
    EXPECT_EQ(bosses[0].active, 1);
    EXPECT_EQ(scene, SCENE_PLAY);
    if (!c.fullExplosionPool) {
      for (int i = 0; i < c.blasts; ++i) {
        EXPECT_EQ(explosions[i].x, expectedAt[i].first) << i;
        EXPECT_EQ(explosions[i].y, expectedAt[i].second) << i;
        EXPECT_EQ(explosions[i].work[1], 5);
      }
    }

    BossDownSequence();  // the 120th frame
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_EQ(bosses[0].active, 0);
    EXPECT_EQ(scene, SCENE_RESULT);
    EXPECT_EQ(stageClear, 1);
    EXPECT_EQ(bossDown, 0);
    EXPECT_EQ(bossDownTimer, 0);
    // With bossDown back at 0 a further call must do nothing, not even advance the timer.
    BossDownSequence();
    EXPECT_EQ(bossDownTimer, 0);
  }
}

TEST(BossInPlay, TheKillingHitStartsThe120FrameSequenceInItsOwnFrame) {
  std::vector<int> playFrames;
  int resultFrame = 0;
  SetFrameLimit(122);
  HeadlessSetFrameHook([&](int frame, const uint32_t*) {
    if (frame == 1) {
      scene = SCENE_PLAY;
      stageNo = 1;
      // With 0 hp the first hit takes the boss below zero, which is what starts the sequence.
      SpawnBoss(120.0, 1.0, 160, 120, 0);
      bosses[0].work[0] = -1;  // a phase that neither moves nor fires
      SpawnShot(150.0, 60.0, 10, 10, 10, 90, SHOT_PLAYER);
      return;
    }
    if (scene == SCENE_PLAY) playFrames.push_back(frame);
    // The result scene is still showing in later frames, so only its first one is kept.
    if (scene == SCENE_RESULT && resultFrame == 0) {
      resultFrame = frame;
      EXPECT_EQ(bosses[0].active, 0);
      EXPECT_EQ(stageClear, 1);
      EXPECT_EQ(bossDown, 0);
    }
  });
  EXPECT_EQ(RunGame(), 0);
  // frame 2 holds the hit and the sequence's first frame; its 120th frame is frame 121
  EXPECT_EQ(resultFrame, 121);
  ASSERT_FALSE(playFrames.empty());
  EXPECT_EQ(playFrames.front(), 2);
  EXPECT_EQ(playFrames.back(), 120);
}
