// practice_menu.h -- the front menu's Practice page: a practice session of the stage or of the
// boss with either ship, the save slots, and the practice keys.
#pragma once

#include "menu_page.h"

MenuPage PracticeMenuPage();
