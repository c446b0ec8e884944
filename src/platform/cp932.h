// cp932.h -- code page 932 decoding shared by text drawing and the trace.
#pragma once

#include <cstddef>
#include <string>

// Decodes CP932 bytes to UTF-8. Bytes that do not decode become U+FFFD.
std::string Cp932ToUtf8(const char* text);

// CP932 bytes as the trace shows a text: a JSON string in UTF-8, in a buffer that the next call
// reuses (so that tracing allocates nothing once the buffer has grown).
const char* Cp932ToJson(const char* text);

// Decodes CP932 bytes into out (at most capacity code points; the rest is cut) without allocating.
// Bytes that do not decode become U+FFFD. Returns the number of code points written.
size_t Cp932Decode(const char* text, char32_t* out, size_t capacity);
