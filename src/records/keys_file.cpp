// keys_file.cpp -- reading keys files and answering which keys are held in a frame.
#include "keys_file.h"

#include <algorithm>
#include <cstdint>

#include "base/regular_file.h"
#include "platform/platform.h"

namespace {

// Turns a keys text into spans of frames with the keys held in them, and answers which keys a
// frame holds. LoadKeysFile reads the bytes, ParseKeysText cuts them into lines and ParseKeysLine
// appends a span for a line that has one. The first bad line stops the reading, and the callers
// put line number and path before its reason. KeyHeldInFrame searches the spans as they are;
// IndexKeySpans flattens them, overlaps included, into ordered stretches of key masks.
constexpr size_t KEYS_FILE_MAX_BYTES = 64 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool GameKeyOf(std::string_view name, GameKey& key) {
  for (const RecordedKey& named : RECORDED_KEYS) {
    if (named.name == name) {
      key = named.key;
      return true;
    }
  }
  return false;
}

// "esc z space ...", for the message about a key that is none of them.
std::string KeyNamesList() {
  std::string names;
  for (const RecordedKey& named : RECORDED_KEYS)
    names += (names.empty() ? "" : " ") + std::string(named.name);
  return names;
}

}  // namespace

bool ParseKeysLine(std::string_view line, std::vector<KeySpan>& spans, std::string& error) {
  // With no '#', find gives npos and the whole line is kept. A blank or comment line succeeds
  // without adding a span.
  line = Trim(line.substr(0, line.find('#')));
  if (line.empty()) return true;

  size_t gap = 0;
  while (gap < line.size() && !IsBlank(line[gap])) ++gap;
  const std::string_view range = line.substr(0, gap);
  std::string_view keys = Trim(line.substr(gap));

  KeySpan span{};
  if (!ParseFrameSpan(range, span.frames)) {
    error = "bad frame range \"" + std::string(range) + "\" (want FROM or FROM-TO, frames from 1)";
    return false;
  }
  if (keys.empty()) {
    error = "no keys after the frame range";
    return false;
  }
  while (true) {
    const size_t plus = keys.find('+');
    const std::string_view name = Trim(keys.substr(0, plus));
    GameKey key = KEY_ESCAPE;
    if (!GameKeyOf(name, key)) {
      error = "unknown key \"" + std::string(name) + "\" (keys: " + KeyNamesList() + ")";
      return false;
    }
    span.keys.push_back(key);
    if (plus == std::string_view::npos) break;
    keys.remove_prefix(plus + 1);
  }
  // Appended only once the whole line has parsed, so a bad line leaves the list as it was.
  spans.push_back(std::move(span));
  return true;
}

bool ParseKeysText(std::string_view text, std::vector<KeySpan>& spans, std::string& error) {
  spans.clear();
  // Blank and comment lines are counted too, so the number matches the line in the file.
  for (int number = 1; !text.empty(); ++number) {
    const size_t newline = text.find('\n');
    std::string reason;
    if (!ParseKeysLine(text.substr(0, newline), spans, reason)) {
      error = std::to_string(number) + ": " + reason;
      return false;
    }
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  return true;
}

bool LoadKeysFile(const std::string& path, std::vector<KeySpan>& spans, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadRegularFile(path.c_str(), KEYS_FILE_MAX_BYTES, &bytes, &reason)) {
    error = path + ": cannot read the keys file: " + reason;
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseKeysText(text, spans, reason)) {
    // The reason already begins with the line number, which gives "keys.txt:3: no keys after the
    // frame range".
    error = path + ":" + reason;
    return false;
  }
  return true;
}

bool KeyHeldInFrame(const std::vector<KeySpan>& spans, int frame, int key) {
  for (const KeySpan& span : spans) {
    // Spans may overlap, so a span that lacks the key does not settle the answer; the search goes
    // on to the next.
    if (frame < span.frames.from || frame > span.frames.to) continue;
    for (int code : span.keys)
      if (code == key) return true;
  }
  return false;
}

std::vector<KeyMaskSpan> IndexKeySpans(const std::vector<KeySpan>& spans) {
  // Each span starts holding its keys at its first frame and lets them go after its last; a sweep
  // over those moments, counting each key's holders, gives the keys held between two moments.
  struct Moment {
    long long frame;
    int bit;
    int change;  // +1 held from here, -1 let go from here
  };
  std::vector<Moment> moments;
  for (const KeySpan& span : spans)
    for (int code : span.keys) {
      const uint8_t mask = KeyBit(code);
      // A key without a bit in the mask is left out. This must come before __builtin_ctz, whose
      // result is undefined for 0.
      if (mask == 0) continue;
      const int bit = __builtin_ctz(mask);
      moments.push_back({span.frames.from, bit, +1});
      // The sum is made in long long because a span may end at INT_MAX, where adding 1 as an int
      // would overflow.
      moments.push_back({span.frames.to + 1LL, bit, -1});
    }
  std::sort(moments.begin(), moments.end(),
            [](const Moment& a, const Moment& b) { return a.frame < b.frame; });
  std::vector<KeyMaskSpan> index;
  int holders[RECORDED_KEY_COUNT] = {};
  for (size_t i = 0; i < moments.size();) {
    const long long frame = moments[i].frame;
    // All changes of one frame are added up before the counts are read, so their order within the
    // frame does not matter.
    for (; i < moments.size() && moments[i].frame == frame; ++i)
      holders[moments[i].bit] += moments[i].change;
    uint8_t keys = 0;
    for (int bit = 0; bit < RECORDED_KEY_COUNT; ++bit)
      if (holders[bit] > 0) keys |= uint8_t(1u << bit);
    // A stretch with no keys gets no entry. The test of i also guards the read of the next moment
    // below.
    if (keys == 0 || i == moments.size()) continue;
    // A stretch ends just before the next moment. Key A in frames 1-10 and key B in 5-20 have
    // moments at 1, 5, 11 and 21, giving 1-4 A, 5-10 both and 11-20 B.
    const int from = int(frame), to = int(moments[i].frame - 1);
    // The same keys held on without a gap extend the last entry: one key in 1-5 and again in 6-10
    // becomes a single 1-10.
    if (!index.empty() && index.back().to + 1 == from && index.back().keys == keys)
      index.back().to = to;
    else
      index.push_back({from, to, keys});
  }
  return index;
}
