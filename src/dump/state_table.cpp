// state_table.cpp -- the game's variables, dumped and saved, in a stable order; and the rest.
#include "state_table.h"

#include "game/actors/boss.h"
#include "game/actors/enemies.h"
#include "game/actors/player.h"
#include "game/screens/game_over.h"
#include "game/screens/result.h"
#include "game/screens/ship_select.h"
#include "game/screens/sound_test.h"
#include "game/screens/title.h"
#include "game/shell/game_state.h"
#include "game/stage/map.h"
#include "game/stage/stage_flow.h"

// Lists by name and address the variables, pools and blocks that make up the game's state. The
// snapshot and the saved state walk these tables by index, reading the live variables through the
// pointers, and RestoreState writes back through them. The order of the entries is the order of
// the saved bytes, and names, sizes and order all feed SavedStateLayout, so any change to them
// sets the new build's state files apart from earlier ones.
#define INT_VALUE(name) {#name, &name, nullptr}
// One of the two pointers is set and the other null; readers test intValue and otherwise use
// doubleValue. The name in the dump is the variable's own: INT_VALUE(score) gives {"score",
// &score, nullptr}.
#define DOUBLE_VALUE(name) {#name, nullptr, &name}

// INDEX_RANGES in saved_state.cpp finds shipChoice, seNumber and bgmNumber by these names, so a
// rename here has to be made there too, or the range is no longer applied.
const NamedValue STATE_VALUES[] = {
    // shared state
    INT_VALUE(scene), INT_VALUE(stageNo), INT_VALUE(score), INT_VALUE(lives),
    DOUBLE_VALUE(playerX), DOUBLE_VALUE(playerY), INT_VALUE(playerW), INT_VALUE(playerH),
    INT_VALUE(playerSpeedX), INT_VALUE(playerSpeedY), INT_VALUE(playerBank), INT_VALUE(shipType),
    INT_VALUE(playerDown), INT_VALUE(invincible), INT_VALUE(bossDown), INT_VALUE(stageClear),
    INT_VALUE(warningTimer), INT_VALUE(sirenStarted), INT_VALUE(scrollX), INT_VALUE(scrollY),
    // ship
    INT_VALUE(fireCooldown), INT_VALUE(spreadAngleRight), INT_VALUE(spreadAngleLeft),
    INT_VALUE(playerAnimFrame), INT_VALUE(downTimer), INT_VALUE(downBurstTimer),
    INT_VALUE(invincibleTimer),
    // enemies, boss, stage flow
    INT_VALUE(turretBurstCount), INT_VALUE(bossAttackToggle), INT_VALUE(bossDownTimer),
    INT_VALUE(bossBlastCounter), INT_VALUE(warningRed),
    // title
    INT_VALUE(titleCursor), INT_VALUE(titleUpLatch), INT_VALUE(titleDownLatch),
    INT_VALUE(titleConfirmLatch),
    // sound test
    INT_VALUE(soundCursor), INT_VALUE(bgmNumber), INT_VALUE(seNumber), INT_VALUE(soundUpLatch),
    INT_VALUE(soundDownLatch), INT_VALUE(soundLeftLatch), INT_VALUE(soundRightLatch),
    INT_VALUE(soundConfirmLatch),
    // ship select and sortie
    INT_VALUE(shipChoice), INT_VALUE(selectFading), INT_VALUE(selectFadeLevel),
    INT_VALUE(selectBlinkTimer), INT_VALUE(selectBlinkPhase), INT_VALUE(selectMoveLatch),
    INT_VALUE(selectConfirmLatch), INT_VALUE(sortieBgSrcY), INT_VALUE(sortieShipY),
    DOUBLE_VALUE(sortieSpeed), INT_VALUE(sortieConfirmLatch),
    // game over and result
    INT_VALUE(gameOverConfirmLatch), INT_VALUE(resultTimer), INT_VALUE(livesBonus),
    INT_VALUE(bossBonus), INT_VALUE(resultTotal),
};
const int STATE_VALUE_COUNT = sizeof STATE_VALUES / sizeof STATE_VALUES[0];

// The size counts slots, not bytes; the users multiply it by the size of what they store.
const NamedPool STATE_POOLS[] = {
    {"shots", shots, SHOT_POOL_SIZE},
    {"enemies", enemies, ENEMY_POOL_SIZE},
    {"bosses", bosses, BOSS_POOL_SIZE},
    {"explosions", explosions, EXPLOSION_POOL_SIZE},
    {"sparks", sparks, SPARK_POOL_SIZE},
};
const int STATE_POOL_COUNT = sizeof STATE_POOLS / sizeof STATE_POOLS[0];

// Here the size is in bytes, and sizeof gives the whole map because stageMap is an array. Blocks
// are copied raw into the saved state; the dump takes its map layers from stageMap directly.
const NamedBlock STATE_BLOCKS[] = {
    {"stageMap", stageMap, sizeof stageMap},  // craters and released spawns change it
};
const int STATE_BLOCK_COUNT = sizeof STATE_BLOCKS / sizeof STATE_BLOCKS[0];

namespace {
constexpr char HANDLE[] = "an asset handle: ResetGame loads it at start-up, the same in every run";
constexpr char TABLE[] = "a constant table";
}  // namespace

// Names what is left out of the saved state, with the reason. A variable that changes during play
// and is read on a later frame belongs in the tables above instead, or a restored run would drift
// from the straight one.
const UnsavedVariable STATE_UNSAVED[] = {
    {"imgPlayer", HANDLE}, {"imgShot", HANDLE}, {"imgEnemy", HANDLE},
    {"imgExplosion", HANDLE}, {"imgLives", HANDLE}, {"imgTitle", HANDLE},
    {"imgSortie", HANDLE}, {"imgResultBack", HANDLE}, {"imgShipSelect", HANDLE},
    {"imgBoss", HANDLE}, {"seHandles", HANDLE}, {"chipImages", HANDLE},
    {"HitEnemies::liveShots", "scratch: filled before it is read, in the same call"},
    {"LAYER_FILES", TABLE}, {"bgmLabels", TABLE}, {"seLabels", TABLE},
};
const int STATE_UNSAVED_COUNT = sizeof STATE_UNSAVED / sizeof STATE_UNSAVED[0];
