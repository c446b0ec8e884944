// stb_picture.cpp -- PNG and BMP pictures to 32-bit ARGB through stb_image, for the web build.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "decoders.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384  // refuses absurd sizes from a damaged header
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

constexpr int RGBA = 4;

// Appends the file to bytes in 64 KiB chunks, so its size need not be known beforehand; error is
// written only on failure.
bool ReadFile(const char* path, std::vector<unsigned char>& bytes, std::string* error) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    *error = strerror(errno);
    return false;
  }
  unsigned char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end and on an error; ferror tells them apart, and must be asked
  // before fclose ends the stream.
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) *error = "read error";
  return !failed;
}

}  // namespace

bool StbDecodePicture(const char* path, DecodedPicture* out, std::string* error) {
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, bytes, error)) return false;
  int width = 0, height = 0, channels = 0;
  // Asking for RGBA makes stb_image return four bytes a pixel whatever the file holds, which the
  // stride in the loop below relies on.
  unsigned char* rgba =
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, RGBA);
  if (!rgba) {
    *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded";
    return false;
  }
  out->width = width;
  out->height = height;
  out->pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    const unsigned char* p = rgba + i * RGBA;
    // Bytes 10 20 30 FF (hex, in R G B A order) become 0xFF102030.
    out->pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  return true;
}
