// xdg_files.h -- the game's own folders under the XDG base directories, and safe file writes.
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

// Creates folder and its missing parents (mode 0700). False with error set when it cannot.
bool MakeFolders(const std::string& folder, std::string& error);

// Replaces path with contents atomically: temporary file, write, fsync, rename. On any failure
// the old file is untouched, the temporary file is removed, and error names what failed.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// Reads a regular file of at most maxBytes into contents. A missing file, a FIFO, a folder, a
// device, an unreadable or an over-long file gives false with error set (missing: missing true).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                     std::string& error, bool* missing = nullptr);
