// front_menu.h -- the front menu opened from the title: Play, Options, Controls, High scores,
// Replays, Manual. Its entries are one table (front_menu.cpp); an entry opens a page of its own.
#pragma once

#include <cstdint>
#include <string>

#include "front_end_hooks.h"

void FrontMenuOpen();
void FrontMenuClose();
bool FrontMenuIsOpen();
// The heading of the page shown ("MENU", "HIGH SCORES", "OPTIONS", ...), "" when closed.
std::string FrontMenuHeading();
void FrontMenuInput(FrontInput input);
void DrawFrontMenu(uint32_t* frame);
