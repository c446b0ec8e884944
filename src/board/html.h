// html.h -- text made safe for HTML: every name and reason goes through Escaped.
#pragma once

#include <string>
#include <string_view>

namespace board {

// &, <, >, " and ' as entities; control characters (there should be none) as U+FFFD.
std::string Escaped(std::string_view text);

}  // namespace board
