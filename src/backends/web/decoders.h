// decoders.h -- the web build's own decoders: pictures through stb_image, CP932 through a table
// made at build time from the desktop decoder. Both give what the desktop decoders give.
#pragma once

#include <cstddef>
#include <string>

#include "platform/picture_decode.h"

// A PNG or BMP file to 32-bit ARGB; false, with the reason in *error, when it cannot be read.
bool StbDecodePicture(const char* path, DecodedPicture* out, std::string* error);

// CP932 bytes to at most capacity code points, U+FFFD for a byte that is no character.
size_t Cp932TableDecode(const char* text, char32_t* out, size_t capacity);
