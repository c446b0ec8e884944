// tokens.h -- players' bearer tokens: 32 random bytes shown once as 64 hex digits, stored only as
// their SHA-256.
#pragma once

#include <string>
#include <string_view>

namespace board {

constexpr size_t TOKEN_HEX_LENGTH = 64;

// A new token from the kernel's random source. Throws std::runtime_error when it has none.
std::string NewToken();

// The SHA-256 of the token's text, in hex: what the database keeps.
std::string TokenHash(std::string_view token);

// Compares two hashes in time that does not depend on where they differ.
bool SameHash(std::string_view a, std::string_view b);

// The token of an "Authorization: Bearer TOKEN" header; empty when it holds no well-formed one.
std::string BearerToken(std::string_view header);

}  // namespace board
