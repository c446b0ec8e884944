// saved_state.h -- the game's whole state as a value: every variable of the state list (the
// dumped ones, the pools whole, the map) and the platform's part (frame counter, random generator,
// drawing settings, sound), as bytes. Restoring them makes every later frame the straight run's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The size of every saved state of this build.
size_t SavedStateBytes();
// A hash of the list's names, kinds and sizes: two builds with the same one read each other's.
uint32_t SavedStateLayout();

// The state at this moment; taken at the start of a frame, it holds that frame's number.
void SaveState(uint8_t* into);  // SavedStateBytes() bytes
std::vector<uint8_t> SaveState();

// The frame a saved state starts with.
int SavedStateFrame(const uint8_t* state);

// Puts a saved state back, all or nothing. False with why, changing nothing, when the bytes are
// not a state this build's game can be in (a size, a range or a flag out of place).
bool RestoreState(const uint8_t* state, size_t size, std::string& why);
