// rotation.h -- the picture turned for a monitor on its side: the frame turned at presentation,
// and the arrows turned with it, so that the key pointing up on the screen moves the ship up on
// the screen.
//
// 90 turns the picture clockwise (the game's top points right), 270 anticlockwise. The game never
// knows: it is drawn and reads its keys as ever, and replays record the keys the game read.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int ROTATE_NONE = 0;
constexpr int ROTATE_CLOCKWISE = 90;
constexpr int ROTATE_ANTICLOCKWISE = 270;

bool RotationIsValid(int degrees);  // 0, 90 or 270

// The shown picture's size for a width x height frame: swapped when turned.
int RotatedWidth(int width, int height, int degrees);
int RotatedHeight(int width, int height, int degrees);

// The frame turned into out (width * height pixels, RotatedWidth wide). degrees 0 copies.
void RotateFrame(const uint32_t* frame, int width, int height, int degrees, uint32_t* out);

// The game's arrow (KEY_UP, ...) asked for, answered by the arrow the player presses for that
// direction on the turned screen. Other keys stay as they are.
GameKey ScreenArrowFor(GameKey key, int degrees);
