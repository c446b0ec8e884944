// screenshot.cpp -- PNG screenshots through libpng's simplified writer.
#include "screenshot.h"

#include <png.h>

#include <cstring>
#include <vector>

bool WriteScreenshot(const char* path, const uint32_t* argb, int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    // Alpha is dropped and red goes first: 0xff102030 becomes the bytes 10, 20, 30 in hex.
    rgb[i * 3] = uint8_t(argb[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(argb[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(argb[i]);
  }
  png_image image;
  // libpng requires the opaque pointer to be null before the write starts.
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  // Row stride 0 tells libpng the rows are packed without padding, which is how the loop fills
  // rgb.
  const int written = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return written != 0;
}
