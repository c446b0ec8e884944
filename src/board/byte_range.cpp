// byte_range.cpp -- "bytes=FIRST-LAST", "bytes=FIRST-" and "bytes=-SUFFIX", one of them.
#include "byte_range.h"

#include <optional>

namespace board {

namespace {

// Turns a Range header's value into one span of a body, or into the verdict that the whole body or
// no part of it is to be sent. ReadRange splits the value at its first dash, has Number check each
// side and fits the result to the body's size. Text it cannot read gives Whole, so a malformed
// header is ignored rather than refused.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Decimal digits, at most 18 of them (no overflow); nullopt for anything else.
std::optional<size_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + size_t(c - '0');
  }
  return value;
}

}  // namespace

RangeAnswer ReadRange(std::string_view header, size_t size, ByteRange& range) {
  header = Trimmed(header);
  constexpr std::string_view UNIT = "bytes=";
  if (size == 0 || header.substr(0, UNIT.size()) != UNIT) return RangeAnswer::Whole;
  const std::string_view span = Trimmed(header.substr(UNIT.size()));
  const size_t dash = span.find('-');
  if (span.find(',') != std::string_view::npos || dash == std::string_view::npos)
    return RangeAnswer::Whole;
  const std::string_view firstText = Trimmed(span.substr(0, dash));
  const std::string_view lastText = Trimmed(span.substr(dash + 1));
  if (firstText.empty()) {
    const std::optional<size_t> suffix = Number(lastText);
    if (!suffix) return RangeAnswer::Whole;
    if (*suffix == 0) return RangeAnswer::Unsatisfiable;
    // A suffix longer than the body takes all of it: 500 asked of 200 bytes gives length 200 and
    // first 0.
    range.length = std::min(*suffix, size);
    range.first = size - range.length;
    return RangeAnswer::Part;
  }
  const std::optional<size_t> first = Number(firstText);
  // An open end borrows first, so it passes the order check below; lastText tells the two cases
  // apart again later.
  const std::optional<size_t> last = lastText.empty() ? first : Number(lastText);
  if (!first || !last || *last < *first) return RangeAnswer::Whole;
  if (*first >= size) return RangeAnswer::Unsatisfiable;
  if (lastText.empty()) return range = {*first, size - *first}, RangeAnswer::Part;
  range.first = *first;
  // LAST is inclusive and may lie past the end: 900-2000 of 1000 bytes gives 999 - 900 + 1 = 100.
  range.length = std::min(*last, size - 1) - *first + 1;
  return RangeAnswer::Part;
}

}  // namespace board
