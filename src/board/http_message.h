// http_message.h -- one HTTP request as the handlers see it (read whole and bounded by the
// transport) and the reply they fill in. Member names are the ones the handlers always used.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace board {

// Case-insensitive header names, as HTTP has them.
struct HeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::multimap<std::string, std::string, HeaderNameLess>;

struct Request {
  std::string method;  // GET, POST, ...; a HEAD is routed as a GET
  std::string target;  // the request line's target as sent
  std::string path;    // the target's path, percent-decoded
  std::multimap<std::string, std::string> params;  // the query, decoded
  HeaderMap headers;
  std::string body;
  std::smatch matches;     // the route's groups, matched against path
  std::string remote_addr;  // the peer: an IPv4-mapped IPv6 peer in its IPv4 form
  std::string route;        // the pattern of the route it took; empty when refused before one

  bool has_header(const std::string& name) const { return headers.count(name) > 0; }
  // The first value of the header, or "".
  std::string get_header_value(const std::string& name) const;
  bool has_param(const std::string& name) const { return params.count(name) > 0; }
  std::string get_param_value(const std::string& name) const;
};

struct Response {
  int status = 200;
  HeaderMap headers;
  std::string body;
  // A body shared with the server's files, sent without a copy; used when body is empty. Of it
  // the span from sharedFirst, sharedLength bytes long, is sent (a Range's part).
  std::shared_ptr<const std::string> shared;
  size_t sharedFirst = 0, sharedLength = std::string::npos;

  // A header; one holding CR or LF is dropped, so no handler can split a reply.
  void set_header(const std::string& name, const std::string& value);
  void set_content(std::string content, const std::string& type);
  void set_shared_content(std::shared_ptr<const std::string> content, const std::string& type);
  void set_redirect(const std::string& location, int code = 302);
  std::string_view Body() const {
    return shared && body.empty() ? std::string_view(*shared).substr(sharedFirst, sharedLength)
                                  : std::string_view(body);
  }
};

// Splits a request target into its decoded path and query parameters. False when the path is not
// one ("*", an absolute form, a NUL once decoded).
bool ParseTarget(std::string_view target, std::string& path,
                 std::multimap<std::string, std::string>& params);

// %XX decoded; with plusIsSpace (queries) '+' reads as a space. A bad escape stays as written.
std::string PercentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace board
