// front_menu.h -- the front menu opened from the title: Play, Options, Controls, High scores,
// Replays, Manual. Its entries are one table (front_menu.cpp); an entry opens a page of its own.
#pragma once

#include <cstdint>
#include <string>

#include "front_end_hooks.h"

void FrontMenuOpen();
void FrontMenuClose();
bool FrontMenuIsOpen();
// The page shown as text: its heading ("MENU", "HIGH SCORES", "OPTIONS", ...), then its rows,
// a line each; "" when closed.
std::string FrontMenuText();
void FrontMenuInput(FrontInput input);
void DrawFrontMenu(uint32_t* frame);
