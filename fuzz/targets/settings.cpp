// settings.cpp -- fuzzes the settings text reader the game and the page share: any text parses
// without a crash, keeps every volume and scale in range and never binds one key or button to two
// actions; a volume written back reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_text.h"

namespace {

void CheckInRange(const Settings& settings) {
  if (settings.sound.music < 0 || settings.sound.music > VOLUME_MAX) __builtin_trap();
  if (settings.sound.effects < 0 || settings.sound.effects > VOLUME_MAX) __builtin_trap();
  if (settings.scale < 0 || settings.scale > 64) __builtin_trap();
  for (const auto* table : {&settings.bindings.keys, &settings.bindings.buttons})
    for (int a = 0; a < BIND_ACTION_COUNT; ++a)
      for (int b = a + 1; b < BIND_ACTION_COUNT; ++b)
        for (int code : (*table)[a])
          for (int other : (*table)[b])
            if (code == other) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!LooksLikeSettingsText(text)) return 0;  // refused whole before it is read
  const SettingsLabel label{"settings.ini:", "settings.ini: "};
  std::vector<std::string> problems;
  SettingsText read;
  read.Parse(text, label, nullptr, problems);
  CheckInRange(read.settings());
  read.SetLine("sound", "music", "37");
  SettingsText again;
  again.Parse(read.Text(), label, nullptr, problems);
  if (again.settings().sound.music != 37) __builtin_trap();
  return 0;
}
