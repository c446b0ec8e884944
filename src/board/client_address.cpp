// client_address.cpp -- reading addresses with inet_pton and writing keys with inet_ntop.
#include "client_address.h"

#include <arpa/inet.h>

#include <cstring>
#include <optional>

namespace board {

namespace {

// Brings addresses to one 16-byte form so that different spellings compare and count alike. Parsed
// does the reading for the whole file and gives an IPv4 address the same bytes as its IPv4-mapped
// IPv6 form; the checks, the comparison and the key then work on those bytes.
constexpr size_t MAX_ADDRESS_TEXT = 64;

// The address as 16 bytes, IPv4 as IPv4-mapped IPv6; nullopt for text that is none.
std::optional<in6_addr> Parsed(std::string_view text) {
  // INET6_ADDRSTRLEN counts the closing NUL, so text this long is no address; the copy supplies
  // the NUL that inet_pton needs.
  if (text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);
  in6_addr six{};
  in_addr four{};
  if (inet_pton(AF_INET6, copy.c_str(), &six) == 1) return six;
  if (inet_pton(AF_INET, copy.c_str(), &four) != 1) return std::nullopt;
  six.s6_addr[10] = six.s6_addr[11] = 0xff;
  memcpy(&six.s6_addr[12], &four, 4);
  return six;
}

bool Mapped(const in6_addr& address) {
  static const unsigned char PREFIX[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return memcmp(address.s6_addr, PREFIX, 12) == 0;
}

}  // namespace

bool IsAddress(std::string_view text) { return Parsed(text).has_value(); }

bool IsLoopback(std::string_view text) {
  const std::optional<in6_addr> address = Parsed(text);
  if (!address) return false;
  if (Mapped(*address)) return address->s6_addr[12] == 127;
  return IN6_IS_ADDR_LOOPBACK(&*address);
}

// Text that is no address equals nothing, not even itself.
bool SameAddress(std::string_view a, std::string_view b) {
  const std::optional<in6_addr> first = Parsed(a), second = Parsed(b);
  return first && second && memcmp(first->s6_addr, second->s6_addr, 16) == 0;
}

std::string AddressKey(std::string_view text) {
  std::optional<in6_addr> address = Parsed(text);
  if (!address) return std::string(text.substr(0, MAX_ADDRESS_TEXT));
  char out[INET6_ADDRSTRLEN] = "";
  if (Mapped(*address)) {
    inet_ntop(AF_INET, &address->s6_addr[12], out, sizeof out);
    return out;
  }
  // Clearing the low 64 bits gives a whole network one key: 2001:db8:1:2:3:4:5:6 becomes
  // 2001:db8:1:2::/64.
  memset(&address->s6_addr[8], 0, 8);
  inet_ntop(AF_INET6, &*address, out, sizeof out);
  return std::string(out) + "/64";
}

}  // namespace board
