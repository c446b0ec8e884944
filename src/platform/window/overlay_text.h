// overlay_text.h -- the overlay's drawing: edged text, dark boxes and the dimmed frame, on a
// CANVAS_WIDTH x CANVAS_HEIGHT copy of the game's frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_sizes.h"

constexpr int OVERLAY_TITLE_SIZE = TEXT_SIZE_NORMAL;
constexpr int OVERLAY_LINE_SIZE = TEXT_SIZE_SMALL;
constexpr int OVERLAY_BOX_PADDING = 3;
constexpr uint32_t OVERLAY_TEXT_COLOUR = 0xffffff;
constexpr uint32_t OVERLAY_MARK_COLOUR = 0xffd040;  // the chosen line of a menu

int OverlayTextWidth(const std::string& text, int size);

// Text with a one-pixel dark edge, so it reads over any part of the stage.
void OverlayDrawText(uint32_t* frame, const std::string& text, int x, int y, int size,
                     uint32_t rgb = OVERLAY_TEXT_COLOUR);
// Text as the game draws its own, with no edge.
void OverlayDrawPlainText(uint32_t* frame, const std::string& text, int x, int y, int size,
                          uint32_t rgb);
void OverlayDrawCentred(uint32_t* frame, const std::string& text, int y, int size,
                        uint32_t rgb = OVERLAY_TEXT_COLOUR);

void OverlayDarkenBox(uint32_t* frame, int x, int y, int w, int h);
void OverlayDim(uint32_t* frame);  // the whole frame darkened, as under the pause screen

// A line of text on a dark box, centred (x < 0) or from x.
void OverlayDrawBoxedLine(uint32_t* frame, const std::string& text, int x, int y);

// The text cut into lines no wider than width, at spaces where it can be.
std::vector<std::string> OverlayWrap(const std::string& text, int width, int size);
