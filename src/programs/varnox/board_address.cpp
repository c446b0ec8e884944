// board_address.cpp -- board urls through libcurl's own url parser, and player names.
#include "board_address.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace board_client {

namespace {

// Judges board urls and player names, and compares urls by origin. CheckBoardUrl and SameOrigin
// both rely on Split, which lets libcurl take the url apart, so they agree on what its scheme and
// host are. The name check and BoardBase work on the plain text.
constexpr size_t MAX_NAME_LENGTH = 12;
constexpr size_t MAX_URL_LENGTH = 512;

struct UrlParts {
  std::string scheme, host, port;
};

std::string Part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, which == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK)
    return "";
  std::string out = text;
  curl_free(text);
  return out;
}

bool Split(const std::string& text, UrlParts& parts) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  parts.scheme = Part(url.get(), CURLUPART_SCHEME);
  parts.host = Part(url.get(), CURLUPART_HOST);
  parts.port = Part(url.get(), CURLUPART_PORT);
  // Host names ignore case, so they are lowered before any comparison. The cast is needed because
  // tolower is undefined for negative char values.
  for (char& c : parts.host) c = char(tolower(static_cast<unsigned char>(c)));
  return !parts.scheme.empty() && !parts.host.empty();
}

// The IPv6 form keeps its brackets, as libcurl returns it that way.
bool Loopback(const std::string& host) {
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

}  // namespace

bool CheckBoardUrl(const std::string& url, std::string& problem) {
  UrlParts parts;
  // rfind from position 0 matches only at the start of the text, which limits the url to these two
  // schemes.
  const bool written = url.size() <= MAX_URL_LENGTH &&
                       (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0);
  if (!written || !Split(url, parts) || url.find_first_of("?# ") != std::string::npos) {
    problem = "url wants https://HOST[/PATH], not '" + url + "'";
    return false;
  }
  if (parts.scheme == "http" && !Loopback(parts.host)) {
    problem = "url must use https:// (plain http only on this machine), not '" + url + "'";
    return false;
  }
  return true;
}

bool CheckBoardName(const std::string& name, std::string& problem) {
  bool ok = !name.empty() && name.size() <= MAX_NAME_LENGTH;
  // Bytes from 0x80 are refused whatever the locale calls a letter, so the length in bytes is also
  // the length in characters.
  for (unsigned char c : name)
    if (!(isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.') || c >= 0x80) ok = false;
  if (!ok)
    problem = "name wants 1 to 12 letters, digits, spaces, '-', '_' or '.', not '" + name + "'";
  return ok;
}

std::string BoardBase(const std::string& url) {
  std::string base = url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// The path plays no part, and a url that cannot be parsed matches nothing, not even itself.
bool SameOrigin(const std::string& a, const std::string& b) {
  UrlParts first, second;
  return Split(a, first) && Split(b, second) && first.scheme == second.scheme &&
         first.host == second.host && first.port == second.port;
}

}  // namespace board_client
