// preferences.cpp -- the window preferences the backend reads when it opens the window.
#include "preferences.h"

namespace {
WindowPreferences windowPreferences;
}  // namespace

void SetWindowPreferences(const WindowPreferences& preferences) {
  windowPreferences = preferences;
}

const WindowPreferences& GetWindowPreferences() { return windowPreferences; }
