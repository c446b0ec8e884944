// glyph_atlas_format.h -- the layout of the glyph atlas file the web build draws its texts from.
//
// Little-endian throughout: the magic "VXGA", then u32 version and u32 count of sizes; per size
// i32 pixel size, i32 ascender and u32 count of glyphs; per glyph u32 code point, i16 left,
// i16 top, u16 width, u16 height, i16 advance, then width * height bits, row by row, most
// significant bit first, padded to a whole byte.
#pragma once

#include <cstdint>

constexpr char GLYPH_ATLAS_MAGIC[4] = {'V', 'X', 'G', 'A'};
constexpr uint32_t GLYPH_ATLAS_VERSION = 1;
