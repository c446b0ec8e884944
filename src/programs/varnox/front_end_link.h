// front_end_link.h -- the game's side of the shell's front end (platform/window/front_end.h):
// what the game shows after each frame, what the menus list (best scores, replays, the board),
// and the fresh start a choice asks for once the game's loop has ended.
#pragma once

#include <string>

#include "command_line.h"
#include "programs/common/front_end_view.h"

// Before RunGame, for a game played (not a replay watched): the menus' lists, and the drive that
// --start asks for.
void StartFrontEnd(const GameOptions& options);

// After RunGame: when a choice of the shell's ended the loop, the program starts itself anew as it
// asked (the same window options; a replay to watch, or --start). thisReplay: the session's own
// replay file. Returns only when there was nothing to start or the start failed (after one line).
void RelaunchForFrontEnd(char** argv, const std::string& thisReplay);

// Stops the board's lookups still under way.
void StopFrontEnd();
