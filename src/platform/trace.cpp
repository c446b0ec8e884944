// trace.cpp -- the optional log of platform calls. Lines are put together in a buffer of the
// trace's own and go out in large writes, so a traced run costs little more than an untraced one.
#include "trace.h"

#include <charconv>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr size_t BUFFER_BYTES = 1 << 16;
// Room always left for one ordinary line, so that only long texts need the careful path.
constexpr size_t LINE_ROOM = 512;
constexpr int COLOUR_DIGITS = 6;

FILE* traceOut = nullptr;
bool traceAll = true;
std::set<std::string, std::less<>> traceOnly;
int traceFrame = 0;

// The lines not yet written; a piece too long for what is left goes out on its own.
char buffer[BUFFER_BYTES];
char* bufferEnd = buffer;
char frameDigits[16] = "0";  // the current frame as text
size_t frameLength = 1;

void PutLong(const char* bytes, size_t count) {
  TraceFlush();
  if (count > sizeof buffer) {
    fwrite(bytes, 1, count, traceOut);
    return;
  }
  memcpy(bufferEnd, bytes, count);
  bufferEnd += count;
}

inline void Put(const char* bytes, size_t count) {
  if (count > size_t(buffer + sizeof buffer - bufferEnd)) return PutLong(bytes, count);
  memcpy(bufferEnd, bytes, count);
  bufferEnd += count;
}

inline void PutChar(char c) {
  if (bufferEnd == buffer + sizeof buffer) TraceFlush();
  *bufferEnd++ = c;
}

constexpr size_t NUMBER_ROOM = 24;

// The numbers a frame's calls mostly have (positions, sizes, flags), written out ahead.
constexpr int SMALL_MIN = -512;
constexpr int SMALL_END = 1024;
struct SmallNumber {
  char text[7];
  char length;
};
struct SmallNumbers {
  SmallNumber numbers[SMALL_END - SMALL_MIN] = {};
  SmallNumbers() {
    for (int n = SMALL_MIN; n < SMALL_END; ++n) {
      SmallNumber& small = numbers[n - SMALL_MIN];
      small.length = char(std::to_chars(small.text, small.text + sizeof small.text, n).ptr -
                          small.text);
    }
  }
};
const SmallNumbers smallNumbers;

inline void PutNumber(long long value) {
  if (size_t(buffer + sizeof buffer - bufferEnd) < NUMBER_ROOM) TraceFlush();
  if (value >= SMALL_MIN && value < SMALL_END) {
    const SmallNumber& small = smallNumbers.numbers[value - SMALL_MIN];
    memcpy(bufferEnd, small.text, sizeof small.text);
    bufferEnd += small.length;
    return;
  }
  bufferEnd = std::to_chars(bufferEnd, bufferEnd + NUMBER_ROOM, value).ptr;
}

void PutColour(long long color) {
  static const char HEX[] = "0123456789abcdef";
  char digits[COLOUR_DIGITS + 1] = {'#'};
  for (int i = 0; i < COLOUR_DIGITS; ++i)
    digits[COLOUR_DIGITS - i] = HEX[(color >> (4 * i)) & 0xf];
  Put(digits, sizeof digits);
}

void SetFrame(int frame) {
  traceFrame = frame;
  frameLength = size_t(std::to_chars(frameDigits, frameDigits + sizeof frameDigits, frame).ptr -
                       frameDigits);
}

}  // namespace

void TraceStart(FILE* out, const char* only) {
  TraceFlush();
  traceOut = out;
  traceOnly.clear();
  traceAll = only == nullptr || *only == '\0';
  for (std::string_view rest = traceAll ? "" : only; !rest.empty();) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (!name.empty()) traceOnly.emplace(name);
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
  }
}

void TraceStop() {
  if (!traceOut) return;
  TraceFlush();
  fflush(traceOut);
  traceOut = nullptr;
}

void TraceFlush() {
  if (traceOut && bufferEnd != buffer) fwrite(buffer, 1, size_t(bufferEnd - buffer), traceOut);
  bufferEnd = buffer;
}

bool TraceOn(const char* operation) {
  return traceOut && (traceAll || traceOnly.find(std::string_view(operation)) != traceOnly.end());
}

int TraceFrame() { return traceFrame; }
void TraceNextFrame() { SetFrame(traceFrame + 1); }

TraceArg TraceColour(unsigned color) {
  TraceArg arg(int(color & 0xffffff));
  arg.kind = TraceArg::Kind::Colour;
  return arg;
}

void TraceCall(const char* operation, std::initializer_list<TraceArg> args) {
  if (!TraceOn(operation)) return;
  Put(frameDigits, frameLength);
  PutChar(' ');
  Put(operation, strlen(operation));
  // A lone empty text leaves the line as if there were no arguments.
  const bool none =
      args.size() == 1 && args.begin()->kind == TraceArg::Kind::Text && args.begin()->text.empty();
  for (const TraceArg& arg : none ? std::initializer_list<TraceArg>{} : args) {
    PutChar(' ');
    switch (arg.kind) {
      case TraceArg::Kind::Number: PutNumber(arg.number); break;
      case TraceArg::Kind::Colour: PutColour(arg.number); break;
      case TraceArg::Kind::Text: Put(arg.text.data(), arg.text.size()); break;
    }
  }
  PutChar('\n');
  if (size_t(buffer + sizeof buffer - bufferEnd) < LINE_ROOM) TraceFlush();
}
