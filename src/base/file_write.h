// file_write.h -- creating folders and replacing files atomically, so that a crash, a full disk or
// a read-only folder never leaves a half-written file or loses the previous one.
#pragma once

#include <string>

// Creates folder and its missing parents (mode 0700). False with error set when it cannot.
bool MakeFolders(const std::string& folder, std::string& error);

// Replaces path with contents atomically: temporary file, write, fsync, rename. On any failure
// the old file is untouched, the temporary file is removed, and error names what failed. A
// symbolic link at path is itself replaced, never its target.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// Whether name is that of a temporary file WriteFileAtomically made (".NAME.tmp-XXXXXX"), which
// only a write cut short (the program killed) leaves behind.
bool IsTemporaryFileName(const std::string& name);
