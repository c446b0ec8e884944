// screenshot.h -- writing a presented frame as an RGB PNG.
#pragma once

#include <cstdint>

// Writes width x height ARGB pixels to path as an 8-bit RGB PNG. False when the file cannot be
// written.
bool WriteScreenshot(const char* path, const uint32_t* argb, int width, int height);
