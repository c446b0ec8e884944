// plain_blit.h -- the benchmarks' yardstick: the blit a developer would write first, one pixel at a
// time, built twice: as the project builds (-O2) and with -O3 -march=native for this machine.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

// Draws the call's clipped part into a 240x320 buffer.
void PlainBlitO2(uint32_t* target, const BlitCall& call);
void PlainBlitNative(uint32_t* target, const BlitCall& call);
