// menu_page.cpp -- moving through a page's rows and drawing it over the dimmed frame or in a box.
#include "menu_page.h"

#include <algorithm>

#include "overlay_text.h"
#include "platform/canvas.h"

namespace {

// Keeps a cursor on the choosable rows of a page and draws the page either across the screen or in
// a darkened box. MenuPageReset must run after the rows change, since moving, choosing and marking
// rely on the cursor it sets. Drawing also adjusts firstShown, the top row of the visible window,
// which is why it takes the page by non-const reference.
constexpr int HEADING_Y = 8;
constexpr int LIST_TOP = 32;
constexpr int ROW_HEIGHT = 14;
constexpr int LIST_X = 16;
constexpr int HINT_Y = CANVAS_HEIGHT - 20;
constexpr int VISIBLE_ROWS = (HINT_Y - 6 - LIST_TOP) / ROW_HEIGHT;
// The panel's box: under the score line, above the game-over text (y 160) and the notices.
constexpr int BOX_TOP = 20;
constexpr int BOX_X = 12;

bool Choosable(const MenuPage& page, int row) {
  return row >= 0 && row < int(page.rows.size()) && page.rows[size_t(row)].choose != nullptr;
}

// Shifts the window by the least needed to include the cursor: with 5 visible rows, firstShown 0
// and cursor 7, firstShown becomes 3 and rows 3 to 7 show. The final clamp leaves no blank rows
// after the end of a long list and gives 0 for a short or empty one.
void KeepCursorShown(MenuPage& page, int visible) {
  const int last = int(page.rows.size()) - 1;
  const int target = page.cursor >= 0 ? page.cursor : 0;
  if (target < page.firstShown) page.firstShown = target;
  if (target >= page.firstShown + visible) page.firstShown = target - visible + 1;
  page.firstShown = std::clamp(page.firstShown, 0, std::max(0, last - visible + 1));
}

void DrawRows(uint32_t* frame, MenuPage& page, int top, int x, int visible) {
  KeepCursorShown(page, visible);
  const int end = std::min(int(page.rows.size()), page.firstShown + visible);
  for (int row = page.firstShown; row < end; ++row) {
    const MenuRow& line = page.rows[size_t(row)];
    const int y = top + (row - page.firstShown) * ROW_HEIGHT;
    const bool marked = row == page.cursor;
    if (marked) OverlayDrawText(frame, ">", x - 10, y, OVERLAY_LINE_SIZE, OVERLAY_MARK_COLOUR);
    OverlayDrawText(frame, line.text, x, y, OVERLAY_LINE_SIZE,
                    marked ? OVERLAY_MARK_COLOUR : line.rgb);
  }
  if (page.firstShown > 0) OverlayDrawText(frame, "^", CANVAS_WIDTH - 14, top, OVERLAY_LINE_SIZE);
  if (end < int(page.rows.size()))
    OverlayDrawText(frame, "v", CANVAS_WIDTH - 14, top + (visible - 1) * ROW_HEIGHT,
                    OVERLAY_LINE_SIZE);
}

}  // namespace

void MenuPageReset(MenuPage& page) {
  page.cursor = -1;
  page.firstShown = 0;
  for (int row = 0; row < int(page.rows.size()); ++row)
    if (Choosable(page, row)) {
      page.cursor = row;
      return;
    }
}

void MenuPageMove(MenuPage& page, int step) {
  if (page.cursor < 0) {  // nothing to choose: the arrows scroll
    page.firstShown = std::max(0, page.firstShown + step);
    return;
  }
  const int count = int(page.rows.size());
  int row = page.cursor;
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the sum from going negative for step -1: from row 0 of 4 it gives 3.
    // After count tries the search is back at the cursor, so a sole choosable row keeps it.
    row = (row + step + count) % count;
    if (Choosable(page, row)) {
      page.cursor = row;
      return;
    }
  }
}

void MenuPageChoose(MenuPage& page) {
  // This also turns away cursor -1, so confirming on a page without choices does nothing.
  if (!Choosable(page, page.cursor)) return;
  // The choice may replace this very page: run a copy.
  const std::function<void()> choose = page.rows[size_t(page.cursor)].choose;
  choose();
}

void DrawMenuPage(uint32_t* frame, MenuPage& page) {
  if (!page.boxed) {
    OverlayDrawCentred(frame, page.heading, HEADING_Y, OVERLAY_TITLE_SIZE);
    DrawRows(frame, page, LIST_TOP, LIST_X, VISIBLE_ROWS);
    if (!page.hint.empty()) OverlayDrawCentred(frame, page.hint, HINT_Y, OVERLAY_LINE_SIZE);
    return;
  }
  const int rows = int(page.rows.size());
  // Must agree with the offsets used below: three rows and a hint give OVERLAY_TITLE_SIZE + 70,
  // which puts the hint 4 pixels below the last row's slot.
  const int height = OVERLAY_TITLE_SIZE + 6 + rows * ROW_HEIGHT + (page.hint.empty() ? 0 : ROW_HEIGHT) + 8;
  const int top = BOX_TOP;
  OverlayDarkenBox(frame, BOX_X, top, CANVAS_WIDTH - 2 * BOX_X, height);
  OverlayDrawCentred(frame, page.heading, top + 4, OVERLAY_TITLE_SIZE);
  // With the full row count passed as visible, the boxed page shows all its rows and never
  // scrolls.
  DrawRows(frame, page, top + 4 + OVERLAY_TITLE_SIZE + 4, BOX_X + 18, rows);
  if (!page.hint.empty())
    OverlayDrawCentred(frame, page.hint, top + height - ROW_HEIGHT - 2, OVERLAY_LINE_SIZE);
}

std::string MenuPageText(const MenuPage& page) {
  std::string text = page.heading;
  for (const MenuRow& row : page.rows) text += "\n" + row.text;
  return text;
}
