// sound_check.cpp -- checking wave clips and MIDI tunes before either backend takes them.
//
// Wave: RIFF chunks walked inside the file, fmt before data. MIDI: big-endian chunks, and each
// track's events (delta time, status with running status, meta and sysex lengths) walked to its
// End of Track.
#include "sound_check.h"

#include <cstdio>
#include <cstring>

#include "base/regular_file.h"

namespace {

constexpr size_t SOUND_MAX_FILE_BYTES = 16 << 20;
constexpr size_t MUSIC_MAX_FILE_BYTES = 4 << 20;
constexpr uint16_t WAVE_PCM = 1;
constexpr uint16_t WAVE_FLOAT = 3;
constexpr uint16_t WAVE_EXTENSIBLE = 0xfffe;
constexpr int WAVE_MAX_CHANNELS = 8;
constexpr uint32_t WAVE_MAX_RATE = 384000;
constexpr size_t WAVE_FMT_BYTES = 16;
constexpr size_t WAVE_EXTENSIBLE_FMT_BYTES = 40;
constexpr size_t WAVE_SUBFORMAT_AT = 24;
constexpr size_t MIDI_HEADER_BYTES = 6;

// Assembles a little-endian number, taking the highest byte first so that each shift makes room
// for the next lower one: the bytes 44 AC (hex) give 0xAC44, 44100. Up to four bytes fit the
// result, and the caller must have checked that they are there.
uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The big-endian counterpart for MIDI fields: the bytes 01 E0 (hex) give 0x01E0, 480.
uint32_t Be(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// Returns false so that a check can store its reason and leave in one return statement.
bool Fail(std::string* error, const char* why) {
  *error = why;
  return false;
}

// blockAlign is filled in for CheckWave, which measures the data chunk against it. It is
// meaningful only when this returns true.
bool FormatPlayable(const uint8_t* fmt, size_t size, uint16_t& blockAlign, std::string* error) {
  if (size < WAVE_FMT_BYTES) return Fail(error, "fmt chunk too short");
  uint16_t tag = uint16_t(Le(fmt, 2));
  const uint32_t channels = Le(fmt + 2, 2);
  const uint32_t rate = Le(fmt + 4, 4);
  blockAlign = uint16_t(Le(fmt + 12, 2));
  const uint32_t bits = Le(fmt + 14, 2);
  // An extensible header keeps the real encoding in the first two bytes of its subformat field, so
  // the tag is replaced before the encoding is judged. The longer size is checked first because
  // that field lies beyond the basic 16 bytes.
  if (tag == WAVE_EXTENSIBLE) {
    if (size < WAVE_EXTENSIBLE_FMT_BYTES) return Fail(error, "fmt chunk too short");
    tag = uint16_t(Le(fmt + WAVE_SUBFORMAT_AT, 2));
  }
  const bool pcm = tag == WAVE_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = tag == WAVE_FLOAT && (bits == 32 || bits == 64);
  if (!pcm && !floats) return Fail(error, "unsupported sample encoding");
  if (channels < 1 || channels > WAVE_MAX_CHANNELS) return Fail(error, "bad channel count");
  if (rate < 1 || rate > WAVE_MAX_RATE) return Fail(error, "bad sample rate");
  // A frame holds one sample per channel: 2 channels of 16 bits need 2 * 16 / 8 = 4 bytes. With
  // the limits above, an accepted blockAlign is at least 1.
  if (blockAlign != channels * bits / 8) return Fail(error, "bad block size");
  return true;
}

// A variable-length quantity of at most four bytes.
bool ReadVarLength(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  // Each byte gives seven bits, high bits first, and its top bit says that another follows: 81 48
  // (hex) gives 1 * 128 + 72 = 200. p moves past the bytes read, even on failure.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const uint8_t byte = *p++;
    value = value << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) return true;
  }
  // The fourth byte still asked for another one.
  return false;
}

// Walks one track's events; counts its notes. False when an event runs past the track or the
// track does not end with End of Track.
bool TrackWellFormed(const uint8_t* p, const uint8_t* end, int& notes) {
  // The status outlives an event because channel events may leave theirs out; 0 means that there
  // is none to reuse.
  uint8_t status = 0;
  while (p < end) {
    uint32_t delta = 0;
    if (!ReadVarLength(p, end, delta) || p >= end) return false;
    // A byte without the top bit is left in place: it is the first data byte of an event under the
    // previous status.
    if (*p & 0x80) status = *p++;
    if (status == 0) return false;  // running status with nothing to run on
    if (status == 0xff) {
      if (p >= end) return false;
      const uint8_t type = *p++;
      uint32_t length = 0;
      // The length is compared with the bytes left before p moves, so p never passes end.
      if (!ReadVarLength(p, end, length) || length > size_t(end - p)) return false;
      p += length;
      // End of Track must be the track's last event; bytes after it make the track damaged.
      if (type == 0x2f) return p == end;
      // Meta and sysex events cancel running status, so the next event has to bring its own.
      status = 0;
    } else if (status == 0xf0 || status == 0xf7) {
      uint32_t length = 0;
      if (!ReadVarLength(p, end, length) || length > size_t(end - p)) return false;
      p += length;
      status = 0;
    } else if (status >= 0xf0) {
      return false;  // system messages do not belong in a file
    } else {
      const int kind = status >> 4;
      // Program change (0xC) and channel pressure (0xD) carry one data byte, the other channel
      // events two.
      const size_t dataBytes = (kind == 0xc || kind == 0xd) ? 1 : 2;
      if (dataBytes > size_t(end - p)) return false;
      for (size_t i = 0; i < dataBytes; ++i)
        if (p[i] & 0x80) return false;
      // A note-on with velocity 0 is a note-off by MIDI convention, so 90 3C 00 (hex) adds no
      // note.
      if (kind == 0x9 && p[1] > 0) ++notes;
      p += dataBytes;
    }
  }
  // The events ran out without End of Track, or the track was empty.
  return false;
}

}  // namespace

bool CheckWave(const uint8_t* data, size_t size, std::string* error) {
  if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF wave file");
  bool haveFormat = false;
  uint16_t blockAlign = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = data + at;
    const size_t length = Le(chunk + 4, 4);
    // The loop condition guarantees eight bytes here, so the subtraction cannot wrap.
    const size_t room = size - at - 8;
    if (memcmp(chunk, "fmt ", 4) == 0) {
      if (length > room) return Fail(error, "cut-off fmt chunk");
      if (!FormatPlayable(chunk + 8, length, blockAlign, error)) return false;
      haveFormat = true;
    } else if (memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "no fmt chunk before the data");
      if (length > room) return Fail(error, "cut-off sound data");
      // blockAlign is at least 1 by now, so an empty data chunk is refused too.
      if (length < blockAlign) return Fail(error, "no sound data");
      // The first data chunk settles the answer; whatever follows it is not looked at.
      return true;
    } else if (length > room) {
      return Fail(error, "cut-off chunk");
    }
    // RIFF pads odd chunks to an even length: a 5-byte chunk moves at by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
}

bool CheckMidi(const uint8_t* data, size_t size, std::string* error) {
  if (size < 4 || memcmp(data, "MThd", 4) != 0) return Fail(error, "not a MIDI file");
  if (size < 8 + MIDI_HEADER_BYTES) return Fail(error, "cut-off MIDI header");
  const size_t headerLength = Be(data + 4, 4);
  // A header longer than six bytes is accepted, and its extra bytes are skipped when the track
  // walk starts.
  if (headerLength < MIDI_HEADER_BYTES || headerLength > size - 8)
    return Fail(error, "damaged MIDI header");
  const uint32_t format = Be(data + 8, 2);
  const uint32_t tracks = Be(data + 10, 2);
  const uint32_t division = Be(data + 12, 2);
  if (format > 2 || tracks == 0 || (format == 0 && tracks != 1) || division == 0)
    return Fail(error, "damaged MIDI header");
  uint32_t found = 0;
  int notes = 0;
  // The walk stops at the declared number of tracks, so later bytes are ignored.
  for (size_t at = 8 + headerLength; found < tracks;) {
    if (at + 8 > size) return Fail(error, "cut-off MIDI file: tracks missing");
    const uint8_t* chunk = data + at;
    const size_t length = Be(chunk + 4, 4);
    if (length > size - at - 8) return Fail(error, "cut-off MIDI track");
    if (memcmp(chunk, "MTrk", 4) == 0) {
      if (!TrackWellFormed(chunk + 8, chunk + 8 + length, notes))
        return Fail(error, "damaged MIDI track");
      // Only MTrk chunks count; other kinds are stepped over. Unlike RIFF, MIDI chunks have no
      // padding byte.
      ++found;
    }
    at += 8 + length;
  }
  // Notes are summed over all tracks, so a track without any, such as a tempo track, is fine.
  return notes > 0 || Fail(error, "the tune has no notes");
}

bool ReadSoundClipFile(const char* path, std::vector<uint8_t>* bytes) {
  std::string error;
  // CheckWave runs only after a successful read, and whichever step fails supplies the printed
  // reason.
  if (ReadRegularFile(path, SOUND_MAX_FILE_BYTES, bytes, &error) &&
      CheckWave(bytes->data(), bytes->size(), &error))
    return true;
  fprintf(stderr, "varnox: cannot load sound %s: %s\n", path, error.c_str());
  return false;
}

bool CheckMusicFile(const char* path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (ReadRegularFile(path, MUSIC_MAX_FILE_BYTES, &bytes, &error) &&
      CheckMidi(bytes.data(), bytes.size(), &error))
    return true;
  fprintf(stderr, "varnox: cannot load music %s: %s\n", path, error.c_str());
  return false;
}
