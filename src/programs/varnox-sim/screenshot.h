// screenshot.h -- writing a presented frame as an RGB PNG.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height ARGB pixels to path as an 8-bit RGB PNG, beside the path first and then
// renamed over it, so a failure leaves whatever the path held. False, with one line on standard
// error naming the path, when the file cannot be written.
bool WriteScreenshot(const std::string& path, const uint32_t* argb, int width, int height);
