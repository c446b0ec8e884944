// headless.h -- controls of the headless backend: scripted keys, a frame limit, the tick count and
// a hook that sees every presented frame. Used by the runner and the tests.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

// After this many passes of the main loop, ProcessMessage reports the window closed (0: never).
void HeadlessSetFrameLimit(int frames);

// Which keys are held: asked with the frame number (1 for the first pass) and the game's key.
void HeadlessSetKeys(std::function<bool(int frame, GameKey key)> keys);

// The millisecond tick count GetTickMs reads.
void HeadlessSetTicks(uint32_t ms);

// Called after each PresentFrame with the frame number and the 240x320 ARGB pixels shown.
void HeadlessSetFrameHook(std::function<void(int frame, const uint32_t* pixels)> hook);

// Makes opening the window fail, as on a machine with no display.
void HeadlessSetOpenFails(bool fails);
