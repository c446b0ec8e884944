// watch_keys.h -- the keys of a watched replay and of practice, one rule for the window and the
// page: jumps, one frame at a time, take-over, save slots, slow motion and rewind. Key codes are
// USB HID usages (key_names.h), which SDL's scancodes are too.
//
// The pause itself is the backend's; these keys lift it for a frame or a jump and ask for it
// again at the next pump (WatchKeysBeforeFrame), so a jump made while paused lands paused and one
// frame stepped stays on screen.
#pragma once

constexpr int KEYCODE_RETURN = 40;
constexpr int KEYCODE_BACKSPACE = 42;
constexpr int KEYCODE_TAB = 43;
constexpr int KEYCODE_PERIOD = 55;
constexpr int KEYCODE_F1 = 58;
constexpr int KEYCODE_F4 = 61;
constexpr int KEYCODE_RIGHT = 79;
constexpr int KEYCODE_LEFT = 80;
constexpr int KEYCODE_KP_ENTER = 88;
constexpr int KEYCODE_LEFT_SHIFT = 225;
constexpr int KEYCODE_RIGHT_SHIFT = 229;

constexpr int REPLAY_JUMP_FRAMES = 600;  // ten seconds

// The keys these rules take, for a backend that must claim keys from the browser.
constexpr int WATCH_KEY_CODES[] = {KEYCODE_RETURN, KEYCODE_BACKSPACE, KEYCODE_TAB, KEYCODE_PERIOD,
                                   KEYCODE_F1, KEYCODE_F1 + 1, KEYCODE_F1 + 2, KEYCODE_F4,
                                   KEYCODE_RIGHT, KEYCODE_LEFT, KEYCODE_KP_ENTER,
                                   KEYCODE_LEFT_SHIFT, KEYCODE_RIGHT_SHIFT};

// While a replay plays: Left and Right jump ten seconds, "." steps one frame while paused, Enter
// flies on from here. True when the key was the replay's.
bool ReplayKey(int code, bool& paused);

// Shift+F1-F3 save a slot, F1-F3 load it, F4 slows the game, and while practice is on "." steps
// one frame while paused. True when the key was practice's (outside practice they only say where
// practice is: practice.h).
bool PracticeKey(int code, bool shift, bool& paused);

// At each pump, before the keys are read: back to the pause after the one frame stepped, or once
// a jump asked for while paused has shown its frame.
void WatchKeysBeforeFrame(bool& paused);

// A new run of the game: nothing asked for.
void WatchKeysReset();
