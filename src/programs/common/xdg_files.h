// xdg_files.h -- the game's own folders under the XDG base directories, where it writes.
//
// Everything the game writes (settings, replays, best scores) lives in two folders:
// $XDG_CONFIG_HOME/varnox (default ~/.config/varnox) and $XDG_DATA_HOME/varnox (default
// ~/.local/share/varnox); what it only remembers to start faster, in $XDG_CACHE_HOME/varnox
// (default ~/.cache/varnox). Writes go to a temporary file beside the target and are renamed over it,
// so a crash, a full disk or a read-only folder never leaves a half-written file or loses the
// previous one.
#pragma once

#include <string>

// The game's config, data and cache folders (not created). Empty when neither the XDG variable (absolute)
// nor $HOME gives one.
std::string ConfigFolder();
std::string DataFolder();
std::string CacheFolder();
