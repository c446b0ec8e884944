// font_location.cpp -- fuzzes the remembered font search: any text is read without a crash, and
// one it accepts names a font file that is among its own witnesses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/font_location.h"

namespace {

const char SEARCH[] = "VL Gothic, IPAGothic, lang ja";

}  // namespace

// A fixed environment, so that the seeds' variables match and the fuzzer gets past them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE"})
    unsetenv(name);
  setenv("HOME", "/nonexistent", 1);
  setenv("LANG", "C.UTF-8", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FontLocation location;
  if (!RememberedFontLocation(text, SEARCH, &location)) return 0;
  if (location.file.empty() || location.index < 0 ||
      text.find("\t" + location.file + "\n") == std::string::npos)
    __builtin_trap();
  return 0;
}
