// pause_hint.h -- the pause screen's line that says how to go on: the pause key or button that
// resumes, and what Escape does.
#pragma once

#include <string>

// While paused the desktop's Escape quits; the page's resumes (it never reaches the game there).
enum class PausedEscape { Quits, Resumes };

// From the bindings: "P or Start to resume, Esc to quit" on the desktop, "P or Start to resume" on
// the page; with no pause key bound, Escape's own job alone stands for the key.
std::string PauseHint(PausedEscape escape);
