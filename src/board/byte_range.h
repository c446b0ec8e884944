// byte_range.h -- reading a request's Range header. One range of bytes is served; several
// ranges are answered as if none had been asked (the whole body), so no request can make the
// server build a reply larger than the body it asked for.
#pragma once

#include <cstddef>
#include <string_view>

namespace board {

enum class RangeAnswer { Whole, Part, Unsatisfiable };

struct ByteRange {
  size_t first = 0;
  size_t length = 0;
};

// What to send of a body of size bytes for the header's value; range is set for a Part.
RangeAnswer ReadRange(std::string_view header, size_t size, ByteRange& range);

}  // namespace board
