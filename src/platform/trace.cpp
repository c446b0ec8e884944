// trace.cpp -- the optional log of platform calls. A call only copies its operation and
// arguments into a record (trace.h); the records become lines on the writer thread
// (record_pipe), which keeps them back and writes them in large pieces, so a traced run costs
// little more than an untraced one.
#include "trace.h"

#include <charconv>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#ifdef __EMSCRIPTEN__
#define TRACE_FWRITE fwrite
#define TRACE_FERROR ferror
#else
// The writer thread is the stream's only user while the trace runs.
#define TRACE_FWRITE fwrite_unlocked
#define TRACE_FERROR ferror_unlocked
#endif

namespace trace_state {
FILE* out = nullptr;
bool all = true;
}  // namespace trace_state

namespace {

using trace_record::Kind;

std::set<std::string, std::less<>> traceOnly;

constexpr size_t TEXT_BYTES = 1 << 16;
constexpr size_t NUMBER_ROOM = 24;
constexpr int COLOUR_DIGITS = 6;

// The lines not yet written, for one stream. The writer thread's alone while records flow; the
// game's thread uses it only once RecordsDrain has returned.
class KeptText {
 public:
  void Use(FILE* out) {
    if (out != out_) WriteOut();
    out_ = out;
  }
  char* Room(size_t bytes) {
    if (size_t(text_ + sizeof text_ - at_) < bytes) WriteOut();
    return at_;
  }
  void Advance(char* to) { at_ = to; }
  void PutChar(char c) {
    char* at = Room(1);
    *at = c;
    at_ = at + 1;
  }
  void Put(const char* bytes, size_t count) {
    if (count > size_t(text_ + sizeof text_ - at_)) {
      WriteOut();
      if (count > sizeof text_) {
        TRACE_FWRITE(bytes, 1, count, out_);
        return;
      }
    }
    memcpy(at_, bytes, count);
    at_ += count;
  }
  void WriteOut() {
    if (at_ != text_ && out_ && !TRACE_FERROR(out_)) TRACE_FWRITE(text_, 1, size_t(at_ - text_), out_);
    at_ = text_;
  }
  void Forget() {
    at_ = text_;
    out_ = nullptr;
  }

 private:
  FILE* out_ = nullptr;
  char text_[TEXT_BYTES];
  char* at_ = text_;
};
KeptText kept;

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

void PutNumber(int32_t value) {
  char* at = kept.Room(NUMBER_ROOM);
  if (value >= SMALL_MIN && value < SMALL_END) {
    const SmallNumber& small = smallNumbers.numbers[value - SMALL_MIN];
    memcpy(at, small.text, sizeof small.text);
    kept.Advance(at + small.length);
    return;
  }
  kept.Advance(std::to_chars(at, at + NUMBER_ROOM, value).ptr);
}

void PutColour(int32_t color) {
  static const char HEX[] = "0123456789abcdef";
  char* at = kept.Room(COLOUR_DIGITS + 1);
  at[0] = '#';
  for (int i = 0; i < COLOUR_DIGITS; ++i) at[COLOUR_DIGITS - i] = HEX[(color >> (4 * i)) & 0xf];
  kept.Advance(at + COLOUR_DIGITS + 1);
}

// "FRAME " for the frame of the last line, made again only when the frame changes.
struct FrameText {
  int frame = -1;
  char text[NUMBER_ROOM];
  size_t length = 0;
};
FrameText frameText;

void PutFrame(int frame) {
  if (frame != frameText.frame) {
    char* end = std::to_chars(frameText.text, frameText.text + NUMBER_ROOM - 1, frame).ptr;
    *end++ = ' ';
    frameText.frame = frame;
    frameText.length = size_t(end - frameText.text);
  }
  kept.Put(frameText.text, frameText.length);
}

template <typename T>
T Read(const uint8_t*& at) {
  T value;
  memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

bool LoneEmptyText(const uint8_t* arg) {
  const uint8_t* length = arg + 1;
  return Kind(arg[0]) == Kind::Text && Read<uint32_t>(length) == 0;
}

}  // namespace

namespace trace_record {

// The writer thread: one record becomes one line. A stream that failed takes nothing more.
void Written(void* stream, const uint8_t* record, size_t) {
  FILE* out = static_cast<FILE*>(stream);
  if (TRACE_FERROR(out)) return;
  kept.Use(out);
  const uint8_t* at = record;
  const Head head = Read<Head>(at);
  PutFrame(head.frame);
  kept.Put(head.operation, head.operationLength);
  // A lone empty text leaves the line as if there were no arguments.
  const unsigned count = head.count == 1 && LoneEmptyText(at) ? 0 : head.count;
  for (unsigned i = 0; i < count; ++i) {
    kept.PutChar(' ');
    const auto kind = Kind(*at++);
    if (kind == Kind::Text) {
      const uint32_t length = Read<uint32_t>(at);
      kept.Put(reinterpret_cast<const char*>(at), length);
      at += length;
    } else if (kind == Kind::Colour) {
      PutColour(Read<int32_t>(at));
    } else {
      PutNumber(Read<int32_t>(at));
    }
  }
  kept.PutChar('\n');
}

}  // namespace trace_record

void TraceStart(FILE* out, const char* only) {
  TraceFlush();
  trace_state::out = out;
  traceOnly.clear();
  trace_state::all = only == nullptr || *only == '\0';
  for (std::string_view rest = trace_state::all ? "" : only; !rest.empty();) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (!name.empty()) traceOnly.emplace(name);
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
  }
}

void TraceStop() {
  if (!trace_state::out) return;
  TraceFlush();
  fflush(trace_state::out);
  kept.Forget();
  trace_state::out = nullptr;
}

void TraceFlush() {
  RecordsDrain();
  kept.WriteOut();
}

void TraceWriteKeptLines() { kept.WriteOut(); }

bool TraceWanted(const char* operation) {
  return traceOnly.find(std::string_view(operation)) != traceOnly.end();
}

