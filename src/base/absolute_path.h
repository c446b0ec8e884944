// absolute_path.h -- paths made absolute against the working folder at start-up.
#pragma once

#include <string>

// The path as seen from the working directory at start-up, absolute.
std::string AbsolutePath(const std::string& path);
