// key_latch.cpp -- the key-latch rule and the key groups.
#include "key_latch.h"

#include "platform/platform.h"

// Gives a key one action per press. LatchPressed only tests, so the caller must run LatchUpdate
// afterwards or a held key would repeat.
bool LatchPressed(int latch, bool keyDown) { return latch == 0 && keyDown; }

void LatchUpdate(int& latch, bool keyDown) { latch = keyDown ? 1 : 0; }

bool ConfirmKeyDown() { return KeyDown(KEY_SPACE) == 1 || KeyDown(KEY_Z) == 1; }

bool AnyArrowDown() {
  return KeyDown(KEY_UP) == 1 || KeyDown(KEY_DOWN) == 1 || KeyDown(KEY_LEFT) == 1 ||
         KeyDown(KEY_RIGHT) == 1;
}
