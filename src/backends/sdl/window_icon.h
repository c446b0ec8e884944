// window_icon.h -- the game's icon as PNG bytes, built into the program from packaging/icons.
#pragma once

#include <cstddef>

extern const unsigned char WINDOW_ICON_PNG[];
extern const size_t WINDOW_ICON_PNG_SIZE;
