// png.cpp -- fuzzes the PNG decoder from memory, as the picture table calls it.
#include <cstdio>

#include "platform/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  DecodedPicture picture;
  std::string error;
  if (DecodePngStream(file, &picture, &error) &&
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    __builtin_trap();
  fclose(file);
  return 0;
}
