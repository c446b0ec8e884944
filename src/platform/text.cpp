// text.cpp -- text drawing in a Japanese gothic font, CP932 decoding.
// Placeholder: traces the calls; nothing is drawn yet.
#include "text.h"

#include <cstdarg>
#include <cstdio>

#include "lifecycle.h"
#include "platform.h"
#include "trace.h"

std::string Cp932ToUtf8(const char* text) { return text ? text : ""; }

namespace {
int textSize = 16;

void TraceText(const char* operation, int x, int y, const char* text, unsigned color) {
  if (!TraceOn(operation)) return;
  std::string line = std::to_string(x) + " " + std::to_string(y) + " \"" + Cp932ToUtf8(text) +
                     "\"";
  char colour[16];
  snprintf(colour, sizeof colour, " #%06x", color & 0xffffff);
  line += colour;
  TraceLine(operation, line.c_str());
}
}  // namespace

int PrintText(int x, int y, const char* text, unsigned color, unsigned) {
  if (!PlatformRunning() || text == nullptr) return -1;
  TraceText("PrintText", x, y, text, color);
  PlatformDrew();
  return 0;
}

int PrintTextF(int x, int y, unsigned color, const char* format, ...) {
  if (!PlatformRunning() || format == nullptr) return -1;
  char text[1024];
  va_list values;
  va_start(values, format);
  vsnprintf(text, sizeof text, format, values);
  va_end(values);
  TraceText("PrintTextF", x, y, text, color);
  PlatformDrew();
  return 0;
}

int SetTextSize(int size) {
  if (!PlatformRunning()) return -1;
  if (TraceOn("SetTextSize")) TraceLine("SetTextSize", std::to_string(size).c_str());
  textSize = size;
  return 0;
}
