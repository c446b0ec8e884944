// game_identity.cpp -- the keys of each frame, one byte each, after the seed, through SHA-256.
#include "game_identity.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

#include "platform/key_record.h"

namespace {

// The keys read as down, by frame (index 0 unused).
std::vector<uint8_t> readDown;

// The hashed text: what it is, the seed (little-endian), then one key mask per frame.
std::string Hashed(const char* kind, uint32_t seed, const uint8_t* masks, size_t frames) {
  std::string bytes = std::string("varnox ") + kind + " 1\n";
  for (int shift = 0; shift < 32; shift += 8) bytes += char((seed >> shift) & 0xff);
  bytes.append(reinterpret_cast<const char*>(masks), frames);
  return Sha256Hex(bytes);
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += DIGITS[digest[i] >> 4];
    hex += DIGITS[digest[i] & 15];
  }
  return hex;
}

std::string KeysDigest(const Replay& replay, int lastFrame) {
  std::vector<uint8_t> masks(size_t(std::max(lastFrame, 0)), 0);
  for (const KeyMaskSpan& span : replay.spans)
    for (int frame = std::max(span.from, 1); frame <= std::min(span.to, lastFrame); ++frame)
      masks[size_t(frame) - 1] = span.keys;
  // A replay of another version is another game, even with the same keys.
  return Hashed(("keys " + replay.gameVersion).c_str(), replay.seed, masks.data(), masks.size());
}

void StartNotingKeyReads() { readDown.assign(1, 0); }

void NoteKeyRead(int frame, int scanCode, bool down) {
  if (frame < 1 || frame > MAX_RECORDED_FRAMES) return;
  if (readDown.size() <= size_t(frame)) readDown.resize(size_t(frame) + 1, 0);
  if (down) readDown[size_t(frame)] |= KeyBit(scanCode);
}

std::string NotedGameIdentity(uint32_t seed, int lastFrame) {
  if (readDown.size() <= size_t(std::max(lastFrame, 0))) readDown.resize(size_t(lastFrame) + 1, 0);
  return Hashed("game", seed, readDown.data() + 1, size_t(std::max(lastFrame, 0)));
}
