// regular_file.h -- opening input files only when they are regular files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens path for reading ("rb" or "r" semantics alike) when it names a regular file. A FIFO, a
// directory or a device is refused without waiting on it. Returns nullptr with the reason in
// *error ("No such file or directory", "not a regular file", ...).
FILE* OpenRegularFile(const char* path, std::string* error);

// Reads the whole of a regular file of at most maxBytes into *bytes. False with the reason in
// *error when it cannot be opened, is not a regular file, is larger or cannot be read.
bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes,
                     std::string* error);

// Reads a regular file of at most maxBytes into contents. A missing file, a FIFO, a folder, a
// device, an unreadable or an over-long file gives false with error set (missing: missing true).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents,
                     std::string& error, bool* missing = nullptr);
