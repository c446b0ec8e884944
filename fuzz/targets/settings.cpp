// settings.cpp -- fuzzes the settings file parser: any text parses without a crash, keeps every
// volume and scale in range and never binds one key or button to two actions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/varnox/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const SettingsFile file = SettingsFile::FromText(
      "settings.ini", std::string(reinterpret_cast<const char*>(data), size), problems);
  const Settings& settings = file.settings();
  if (settings.sound.music < 0 || settings.sound.music > VOLUME_MAX) __builtin_trap();
  if (settings.sound.effects < 0 || settings.sound.effects > VOLUME_MAX) __builtin_trap();
  if (settings.scale < 0 || settings.scale > 64) __builtin_trap();
  for (const auto* table : {&settings.bindings.keys, &settings.bindings.buttons})
    for (int a = 0; a < BIND_ACTION_COUNT; ++a)
      for (int b = a + 1; b < BIND_ACTION_COUNT; ++b)
        for (int code : (*table)[a])
          for (int other : (*table)[b])
            if (code == other) __builtin_trap();
  return 0;
}
