// decoders.cpp -- binds the web build's decoders to the names the shared platform code calls.
#include "decoders.h"
#include "platform/cp932.h"

bool DecodePng(const char* path, DecodedPicture* out, std::string* error) {
  return StbDecodePicture(path, out, error);
}

bool DecodeBmp(const char* path, DecodedPicture* out, std::string* error) {
  return StbDecodePicture(path, out, error);
}

size_t Cp932Decode(const char* text, char32_t* out, size_t capacity) {
  return Cp932TableDecode(text, out, capacity);
}
