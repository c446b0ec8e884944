// select_hint.h -- the ship select's key line, "ARROWS: CHOOSE  Z: GO", which the game's picture
// carries, re-labelled at presentation with the keys bound now when they are others.
//
// Like the translation this touches only the composed copy of the frame: the canvas, the runner,
// the dumps and the traces keep the game's own picture.
#pragma once

#include <cstdint>
#include <string>

// The line for the keys bound now ("X: GO", "A/D: CHOOSE" ...), or "" when the picture's own
// line is still true (Z confirms and the arrows choose).
std::string SelectHintLine();

// Over the composed copy of a ship-select frame: the picture's line covered with the background
// above it and line drawn in its place, in the picture's text colour as it fades.
void DrawSelectHint(uint32_t* frame, const std::string& line);
