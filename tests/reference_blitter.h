// reference_blitter.h -- the canvas's first blitter, pixel by pixel, kept as the reference that
// the fast loops must match exactly. It ignores the mirrored flag, as the canvas then did.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

// Draws the call's request (not its clipped part: the reference clips for itself) into a
// 240x320 buffer.
void ReferenceBlit(uint32_t* target, const BlitCall& call);
