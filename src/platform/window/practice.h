// practice.h -- practice in the window and on the page: save slots, rewind, slow motion and
// frame advance. The game's state is the program's to take and put back (the window sees
// neither the game nor its state list): it hands over three operations at start-up.
//
// Everything happens at the start of a frame (the frame-start hook), where the state is the one
// a saved state holds. A session that used any of it is a practice session: its replay says so
// and it is never a score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PracticeStateHooks {
  size_t (*bytes)();                 // the size of every state
  void (*save)(uint8_t* into);       // the state now
  bool (*restore)(const uint8_t* state, size_t size, std::string& why);
  // Brings a game that has just begun to the boss's arrival (the top of the map, the stage's
  // fliers gone, full lives); false while no game is in play yet.
  bool (*toBossArrival)();
};

constexpr int PRACTICE_SLOTS = 3;
constexpr int REWIND_SECONDS = 60;
constexpr int REWIND_STEP = 3;  // frames taken back per frame shown while rewinding: net 2

// Starts practice for this session: the rewind buffer fills from the next frame on. Only a
// practice session (chosen under the front menu's Practice, or a replay taken over) answers the
// practice keys; elsewhere they only say where practice is, so a stray key never costs a score.
void PracticeStart(const PracticeStateHooks& hooks);

// This session practises the boss: its first frame in play is the boss's arrival. The slots and
// the rewind buffer start empty there (nothing before it is this practice's). While a replay of
// such a session is watched (PracticeWatchReplay first), the same frame becomes the same arrival.
void PracticeStartAtBoss();

// While a replay is watched: a state kept every JUMP_STATE_EVERY frames, so that a jump restores
// the nearest one instead of starting the program again (playback.h).
constexpr int JUMP_STATE_EVERY = 300;
void PracticeWatchReplay(const PracticeStateHooks& hooks);
bool PracticeOn();
// What a practice key outside practice says: where a practice session starts (the window's front
// menu by default; a program whose practice starts elsewhere names that). A string literal.
void PracticeSetWhereHint(const char* hint);
// The session flies on from a replay it took over (playback.h): practice, from here on.
void PracticeTookOver();

// The player's actions, from the backends' keys; they act at the next frame's start.
void PracticeSaveSlot(int slot);  // 0 .. PRACTICE_SLOTS-1
void PracticeLoadSlot(int slot);
void PracticeRewind(bool held);    // held: while the key is down
void PracticeToggleSlowMotion();   // 1, 1/2, 1/4, then 1 again
void PracticeUsedFrameAdvance();

// The frame a slot holds (0: empty).
int PracticeSlotFrame(int slot);

// How many times each frame is presented: 1, 2 or 4.
int PracticeSlowFactor();

// The practice features used so far, in the replay's order and names ("load", "rewind", ...).
std::vector<std::string> PracticeUsed();

// The bytes the rewind buffer holds now, for the benchmark.
size_t PracticeRewindBytes();
