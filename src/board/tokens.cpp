// tokens.cpp -- tokens from getrandom(), hashed and compared with OpenSSL's libcrypto.
#include "tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace board {

namespace {

// Makes the players' tokens, hashes them and picks them out of a request header. Hex turns
// TOKEN_BYTES into two digits each, so NewToken's 32 bytes give the 64 characters BearerToken
// insists on.
constexpr size_t TOKEN_BYTES = 32;

std::string Hex(const unsigned char* bytes, size_t count) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += DIGITS[bytes[i] >> 4];
    out += DIGITS[bytes[i] & 15];
  }
  return out;
}

// Lower case only, as Hex writes: the hash is taken over the token's text, so another spelling of
// the same bytes would hash differently.
bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string NewToken() {
  unsigned char bytes[TOKEN_BYTES];
  size_t got = 0;
  while (got < TOKEN_BYTES) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop fills
    // only what is left.
    const ssize_t n = getrandom(bytes + got, TOKEN_BYTES - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random bytes from the kernel");
    got += size_t(n);
  }
  return Hex(bytes, TOKEN_BYTES);
}

std::string TokenHash(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(digest, length);
}

bool SameHash(std::string_view a, std::string_view b) {
  // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes of both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string BearerToken(std::string_view header) {
  constexpr std::string_view SCHEME = "Bearer ";
  // substr clamps its count, so a header shorter than the scheme compares unequal instead of
  // throwing.
  if (header.substr(0, SCHEME.size()) != SCHEME) return "";
  const std::string_view token = header.substr(SCHEME.size());
  if (token.size() != TOKEN_HEX_LENGTH) return "";
  for (char c : token)
    if (!HexDigit(c)) return "";
  return std::string(token);
}

}  // namespace board
