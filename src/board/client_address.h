// client_address.h -- clients' addresses as the limits count them: loopback ranges, IPv6 by /64.
#pragma once

#include <string>
#include <string_view>

namespace board {

// True for an IPv4 or IPv6 address in one of its usual spellings.
bool IsAddress(std::string_view text);

// True for 127.0.0.0/8, ::1 and ::ffff:127.0.0.0/104.
bool IsLoopback(std::string_view address);

// True when both are one address, whatever their spelling (an IPv4-mapped IPv6 address is its IPv4).
bool SameAddress(std::string_view a, std::string_view b);

// The key a limit counts an address by: IPv4 as it is, IPv6 by its /64 ("2001:db8:1:2::/64"),
// since one subscriber holds a whole /64. Text that is no address is kept (at most 64 bytes).
std::string AddressKey(std::string_view address);

}  // namespace board
