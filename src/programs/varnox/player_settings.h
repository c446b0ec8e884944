// player_settings.h -- the settings file put to work: read into the platform's preferences at
// start-up (the command line overriding it for the run), saved when the player changes a setting.
#pragma once

#include "command_line.h"
#include "settings.h"

// Reads $XDG_CONFIG_HOME/varnox/settings.ini, reports its bad lines on standard error, sets the
// window, sound and binding preferences, and has changes made in play written back to the file.
void UsePlayerSettings(const GameOptions& options);

// settings.ini's [board]: as UsePlayerSettings read it, or read now (its bad lines reported) by
// the commands that open no window.
BoardSettings PlayerBoardSettings();
