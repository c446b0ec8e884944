// page_settings.cpp -- fuzzes the web page's settings text: any text parses without a crash, keeps
// the volumes in range and never binds one key or button to two actions; a volume written back
// reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/web/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const PageSettings settings = ParsePageSettings(text, problems);
  if (settings.sound.music < 0 || settings.sound.music > VOLUME_MAX) __builtin_trap();
  if (settings.sound.effects < 0 || settings.sound.effects > VOLUME_MAX) __builtin_trap();
  for (const auto* table : {&settings.bindings.keys, &settings.bindings.buttons})
    for (int a = 0; a < BIND_ACTION_COUNT; ++a)
      for (int b = a + 1; b < BIND_ACTION_COUNT; ++b)
        for (int code : (*table)[a])
          for (int other : (*table)[b])
            if (code == other) __builtin_trap();
  const PageSettings again = ParsePageSettings(SetPageSetting(text, "sound", "music", "37"), problems);
  if (again.sound.music != 37) __builtin_trap();
  return 0;
}
