// key_latch.h -- how a menu screen acts on a key once per press.
//
// Each action keeps a latch (1 at program start). The action fires only while its latch is 0 and
// its key is down; later in the same frame the latch takes a second reading of the key. So a press
// acts in the first frame it is seen after a frame with the key up, and holding never repeats.
#pragma once

// The action may fire: its latch is clear and its key (group) is down now.
bool LatchPressed(int latch, bool keyDown);

// The latch takes the key (group) state of this moment.
void LatchUpdate(int& latch, bool keyDown);

// Key groups the screens share: the confirm keys, and the four arrows together.
bool ConfirmKeyDown();
bool AnyArrowDown();
