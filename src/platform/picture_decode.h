// picture_decode.h -- file decoders behind the picture table: PNG through libpng, BMP by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The largest picture either decoder accepts, checked from the header before any allocation.
// The game's largest picture is 960 x 80 and its chip sheet 352 x 2000, far inside both limits.
constexpr int64_t PICTURE_MAX_SIDE = 4096;
constexpr int64_t PICTURE_MAX_PIXELS = 16 * 1024 * 1024;  // 64 MB of ARGB

// A decoded picture: width x height pixels, 0xAARRGGBB, row by row from the top.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// A picture of these sides fits the limits above (sides from 1 up).
constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE &&
         width * height <= PICTURE_MAX_PIXELS;
}

// Both return false and say why in *error when the file is missing, not a regular file,
// unreadable, corrupt or too large.
bool DecodePng(const char* path, DecodedPicture* out, std::string* error);
bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error);

// The same from an open stream, read from its current position (the fuzz targets feed memory).
bool DecodePngStream(FILE* file, DecodedPicture* out, std::string* error);
bool DecodeBmpStream(FILE* file, DecodedPicture* out, std::string* error);
