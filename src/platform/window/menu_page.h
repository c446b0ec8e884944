// menu_page.h -- the shell's pages: a heading, lines of which some can be chosen, and a hint;
// pages stack, Back leaves the top one. The front menu and the end-of-game panel are made of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MenuRow {
  std::string text;
  std::function<void()> choose;  // null: a line to read, skipped by the cursor
  uint32_t rgb = 0xffffff;
};

struct MenuPage {
  std::string heading;
  std::vector<MenuRow> rows;
  std::string hint;            // at the bottom
  int cursor = -1;             // the chosen row (-1: none can be chosen)
  int firstShown = 0;
  bool boxed = false;          // drawn in a box low on the screen, over the game (the panel)
};

// The cursor on the first row that can be chosen (after rows change).
void MenuPageReset(MenuPage& page);
// Up and down move the cursor over the rows that can be chosen, round the ends.
void MenuPageMove(MenuPage& page, int step);
// Confirm: runs the row's choice (which may change or close pages).
void MenuPageChoose(MenuPage& page);

void DrawMenuPage(uint32_t* frame, MenuPage& page);

// The page as text: its heading, then each row, a line each (for tools and tests).
std::string MenuPageText(const MenuPage& page);
