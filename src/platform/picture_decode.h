// picture_decode.h -- file decoders behind the picture table: PNG through libpng, BMP through SDL.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A decoded picture: width x height pixels, 0xAARRGGBB, row by row from the top.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Both return false and say why in *error when the file is missing, unreadable or corrupt.
bool DecodePng(const char* path, DecodedPicture* out, std::string* error);
bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error);

// The same from an open stream, read from its current position (the window icon is in memory).
bool DecodePngStream(FILE* file, DecodedPicture* out, std::string* error);
