// frame_list.cpp -- parsing frame spans and lists, shared by --dump-frames and the keys file.
#include "frame_list.h"

#include <charconv>
#include <climits>

// Parsing works in layers: a list is cut at its commas into spans, a span at its dash into
// numbers, and a number counts only when from_chars uses up the entire text and the result lies
// within the bounds. Spans are bounded by INT_MAX, so their casts to int lose nothing.
bool ParseWholeNumber(std::string_view text, long long low, long long high, long long& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && value >= low && value <= high;
}

bool ParseFrameSpan(std::string_view text, FrameSpan& span) {
  const size_t dash = text.find('-');
  long long from = 0;
  long long to = 0;
  // Without a dash, substr(0, npos) is the whole text, so "7" becomes 7 to 7. "9-3" fails because
  // FROM is the lower bound for TO.
  if (!ParseWholeNumber(text.substr(0, dash), 1, INT_MAX, from)) return false;
  to = from;
  if (dash != std::string_view::npos && !ParseWholeNumber(text.substr(dash + 1), from, INT_MAX, to))
    return false;
  span = {int(from), int(to)};
  return true;
}

bool ParseFrameList(std::string_view text, std::vector<FrameSpan>& spans) {
  spans.clear();
  while (true) {
    const size_t comma = text.find(',');
    FrameSpan span{};
    if (!ParseFrameSpan(text.substr(0, comma), span)) return false;
    spans.push_back(span);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool SpansCover(const std::vector<FrameSpan>& spans, int frame) {
  for (const FrameSpan& span : spans)
    if (frame >= span.from && frame <= span.to) return true;
  return false;
}
