// headless.h -- controls of the headless backend: its stand-in keyboard, its clock and a hook that
// sees every presented frame. Used by the runner and the tests. A scripted run's keys, seed and
// length go through the platform (KeyScriptStart, SetFrameLimit), as in every other build.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

// The keyboard a test's player holds, as the window build reads a real one: asked with the frame
// number (1 for the first pass) and the game's key.
void HeadlessSetKeyboard(std::function<bool(int frame, GameKey key)> keys);

// The live millisecond tick count (a script's seed stands in for it).
void HeadlessSetTicks(uint32_t ms);

// Called after each PresentFrame with the frame number and the 240x320 ARGB pixels shown.
void HeadlessSetFrameHook(std::function<void(int frame, const uint32_t* pixels)> hook);

// Makes opening the window fail, as on a machine with no display.
void HeadlessSetOpenFails(bool fails);
