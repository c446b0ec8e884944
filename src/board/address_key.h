// address_key.h -- a client's address as the board counts it: an IPv4 address as it is, an IPv6
// one by its /64 (one subscriber's whole network), an IPv4-mapped IPv6 one as its IPv4 address.
#pragma once

#include <string>

namespace board {

std::string AddressKey(const std::string& address);

}  // namespace board
