// address_key.cpp -- folding an IPv6 address to its /64.
#include "address_key.h"

#include <arpa/inet.h>

#include <cstring>

namespace board {

// Text that inet_pton does not take as IPv6, a plain IPv4 address among it, comes back unchanged.
std::string AddressKey(const std::string& address) {
  in6_addr six{};
  if (inet_pton(AF_INET6, address.c_str(), &six) != 1) return address;
  char text[INET6_ADDRSTRLEN] = "";
  if (IN6_IS_ADDR_V4MAPPED(&six)) {
    in_addr four{};
    // A mapped address carries its IPv4 address in the last 4 of its 16 bytes.
    memcpy(&four, six.s6_addr + 12, sizeof four);
    return inet_ntop(AF_INET, &four, text, sizeof text) ? text : address;
  }
  memset(six.s6_addr + 8, 0, 8);
  return inet_ntop(AF_INET6, &six, text, sizeof text) ? std::string(text) + "/64" : address;
}

}  // namespace board
