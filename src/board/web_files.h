// web_files.h -- the web build of the game at /play/: its files, read once at start.
#pragma once

#include <string>

#include "http_routes.h"

namespace board {

// False with error set when one of the files cannot be read.
bool RegisterWebFiles(Routes& server, const std::string& folder, std::string& error);

}  // namespace board
