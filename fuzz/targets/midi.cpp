// midi.cpp -- fuzzes the MIDI check both backends run before a tune is loaded.
#include "platform/desktop/sound_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  CheckMidi(data, size, &error);
  return 0;
}
