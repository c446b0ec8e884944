// http_message.cpp -- requests' headers and parameters, replies' contents, and reading targets.
#include "http_message.h"

#include <strings.h>

namespace board {

namespace {

// Decodes a request's target and keeps a reply's headers and its two kinds of body consistent.
// ParseTarget cuts the raw text first and hands the pieces to PercentDecoded, which relies on
// HexDigit's -1 to spot a bad escape. On the reply's side, the content and redirect setters erase
// a header before setting it, since set_header only adds to a multimap and would leave two.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string Request::get_header_value(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

std::string Request::get_param_value(const std::string& name) const {
  const auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

void Response::set_header(const std::string& name, const std::string& value) {
  if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
    return;
  headers.emplace(name, value);
}

void Response::set_content(std::string content, const std::string& type) {
  body = std::move(content);
  // Body() prefers shared when body is empty, so an earlier shared body would show through if the
  // new content were "".
  shared.reset();
  headers.erase("Content-Type");
  set_header("Content-Type", type);
}

void Response::set_shared_content(std::shared_ptr<const std::string> content, const std::string& type) {
  body.clear();
  shared = std::move(content);
  // Back to the full span, in case a Range's part was set on the previous content.
  sharedFirst = 0;
  sharedLength = std::string::npos;
  headers.erase("Content-Type");
  set_header("Content-Type", type);
}

void Response::set_redirect(const std::string& location, int code) {
  status = code;
  headers.erase("Location");
  set_header("Location", location);
}

std::string PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text: for "%4" the test fails and the percent sign is copied
    // as it stands.
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && c == '+' ? ' ' : c;
  }
  return out;
}

bool ParseTarget(std::string_view target, std::string& path,
                 std::multimap<std::string, std::string>& params) {
  params.clear();
  if (target.empty() || target[0] != '/') return false;
  const size_t question = target.find('?');
  // Split before decoding, so an escaped %3F stays part of the path; '+' is literal here, unlike
  // in the query.
  path = PercentDecoded(target.substr(0, question), false);
  if (path.find('\0') != std::string::npos) return false;
  if (question == std::string_view::npos) return true;
  std::string_view query = target.substr(question + 1);
  const size_t hash = query.find('#');
  if (hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    // With no & left, amp is npos and substr takes the rest. "a=1+2&b" gives a as "1 2" and b as
    // "". Decoding comes after the split, so %26 can stand inside a value.
    const std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      params.emplace(PercentDecoded(pair.substr(0, equals), true),
                     equals == std::string_view::npos ? std::string()
                                                      : PercentDecoded(pair.substr(equals + 1), true));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return true;
}

}  // namespace board
