// preferences.h -- what the program around the game sets in the platform before LibInit: the
// window's mode and size, from the command line (and later the settings file).
#pragma once

struct WindowPreferences {
  int fullscreen = -1;  // 1 fullscreen, 0 windowed, -1 as the game asks (ChangeWindowMode)
  int scale = 0;        // the window at scale x 240x320, at most what fits; 0 the largest that fits
};

void SetWindowPreferences(const WindowPreferences& preferences);
const WindowPreferences& GetWindowPreferences();
