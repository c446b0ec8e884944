// wave.cpp -- fuzzes the wave check both backends run before the mixer takes a clip.
#include "platform/desktop/sound_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  CheckWave(data, size, &error);
  return 0;
}
