// text.h -- code page 932 decoding shared by text drawing and the trace.
#pragma once

#include <string>

// Decodes CP932 bytes to UTF-8. Bytes that do not decode become U+FFFD.
std::string Cp932ToUtf8(const char* text);
