// game_identity.h -- which game a run is, whatever the text of its replay says around it.
//
// A game's identity is a SHA-256 of the session's seed and of the keys the game read as down in
// every frame from the session's first to that game's last, as the re-play answered them. Line
// ends, spacing, the order of header lines, how spans are cut, keys the game never asks for and
// keys after the game's end all leave it as it is: two replays with one identity are one game.
//
// The keys digest is the same hash taken from the text alone (the game's version and the keys
// each frame holds, read or not). It needs no re-play, so the board can tell a plain copy at once; a digest equal to a run's
// means an identity equal to it, never the reverse.
#pragma once

#include <cstdint>
#include <string>

#include "records/replay_file.h"

constexpr size_t GAME_IDENTITY_HEX_LENGTH = 64;

// The digest of the replay's version, seed and held keys from frame 1 to lastFrame, in hex.
std::string KeysDigest(const Replay& replay, int lastFrame);

// Around a re-play: each key the game reads, with the answer it got, is noted by frame.
void StartNotingKeyReads();
void NoteKeyRead(int frame, int scanCode, bool down);

// The identity of the game of the noted re-play that ended at lastFrame, in hex.
std::string NotedGameIdentity(uint32_t seed, int lastFrame);

// SHA-256 of bytes, in hex (lower case).
std::string Sha256Hex(const std::string& bytes);
