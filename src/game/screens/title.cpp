// title.cpp -- the title menu.
#include "title.h"

#include "game/shell/game_state.h"
#include "game/shell/key_latch.h"
#include "platform/platform.h"

int titleCursor = 0;
int titleUpLatch = 1;
int titleDownLatch = 1;
int titleConfirmLatch = 1;

namespace {
constexpr int TITLE_ITEM_COUNT = 3;
constexpr int TITLE_ITEM_START = 0;
constexpr int TITLE_ITEM_SOUND_TEST = 1;
constexpr int TITLE_ITEM_END = 2;

constexpr int SCREEN_W = 240;
constexpr int SCREEN_H = 320;
// The cursor sits in the title picture below the screen image, one row lower than its edge.
constexpr int CURSOR_SRC_Y = 321;
constexpr int CURSOR_SIZE = 32;
constexpr int CURSOR_X = 64;
constexpr int CURSOR_TOP = 182;

void ConfirmItem() {
  switch (titleCursor) {
    case TITLE_ITEM_START: scene = SCENE_SHIP_SELECT; break;
    case TITLE_ITEM_SOUND_TEST: scene = SCENE_SOUND_TEST; break;
    case TITLE_ITEM_END: LibEnd(); break;
    default: break;
  }
}
}  // namespace

void TitleFrame() {
  BlitPictureRect(0, 0, 0, 0, SCREEN_W, SCREEN_H, imgTitle, 1, 0);

  if (LatchPressed(titleUpLatch, KeyDown(KEY_UP) == 1)) {
    --titleCursor;
    if (titleCursor < 0) titleCursor = TITLE_ITEM_COUNT - 1;
  }
  if (LatchPressed(titleDownLatch, KeyDown(KEY_DOWN) == 1)) {
    ++titleCursor;
    if (titleCursor >= TITLE_ITEM_COUNT) titleCursor = 0;
  }
  // Ending the program shuts the library down here; the rest of the frame then draws nothing.
  if (LatchPressed(titleConfirmLatch, ConfirmKeyDown())) ConfirmItem();

  LatchUpdate(titleUpLatch, KeyDown(KEY_UP) == 1);
  LatchUpdate(titleDownLatch, KeyDown(KEY_DOWN) == 1);
  LatchUpdate(titleConfirmLatch, ConfirmKeyDown());

  BlitPictureRect(CURSOR_X, CURSOR_TOP + CURSOR_SIZE * titleCursor, 0, CURSOR_SRC_Y, CURSOR_SIZE,
                  CURSOR_SIZE, imgTitle, 1, 0);
}
