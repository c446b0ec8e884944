// overlay.h -- what the platform draws over the game's picture, never into it: the pause screen,
// brief notices (a new volume level) and a banner line (a replay's frame counter).
//
// The game's canvas is left alone: a backend asks for the frame to show at presentation and gets
// either the canvas itself (nothing to draw) or a composed copy. The headless runner never
// composes, so dumps, traces and screenshots never see the overlay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How long a notice stays up.
constexpr uint32_t OVERLAY_NOTICE_MS = 1500;

// Paused: the frame is dimmed, "PAUSED" drawn over it with the key hint under it and, if set, a
// detail line (the best score). Texts are ASCII; "" or null hides a line. The detail may be set
// from any thread; it shows from the next composition.
void OverlaySetPaused(bool paused);
void OverlaySetPauseHint(const char* hint);
void OverlaySetPauseDetail(const char* detail);

// The question the pause screen asks in place of its hints ("" none): quitting the game.
void OverlaySetPauseQuestion(const char* question);

// The pause screen's line that says how to open the options screen (options_screen.h).
void OverlaySetPauseOptionsHint(const char* hint);
// The practice keys, a line each, under the rest of the pause screen; empty for none.
void OverlaySetPracticeHint(std::vector<std::string> lines);

// Notes for the player at start-up (a settings file's problems), in a box near the top, for
// durationMs from the first frame shown, or until hidden.
void OverlaySetNotes(std::vector<std::string> lines, uint32_t durationMs);
void OverlayHideNotes();

// A short message near the bottom for OVERLAY_NOTICE_MS from nowMs.
void OverlayNotice(const char* text, uint32_t nowMs);

// The same from any thread (news from the network): shown from the next frame presented on, for
// durationMs.
void OverlayPostNotice(const char* text, uint32_t durationMs);

// A line at the bottom-left that stays until replaced; "" hides it.
void OverlaySetBanner(const char* text);

// The 240x320 frame to show for the game's frame at nowMs.
const uint32_t* OverlayCompose(const uint32_t* frame, uint32_t nowMs);
