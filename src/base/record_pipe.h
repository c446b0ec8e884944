// record_pipe.h -- records put together on the game's thread and written out on another.
//
// The runner's trace and state dump are long texts; formatting them (numbers, doubles in their
// shortest form) costs more than the game's own frame. The game's thread only copies the values
// into a record here; one writer thread turns the records into text, in the order they were
// made, so a trace and a dump sharing one file keep their order. Memory is set aside once: making
// records allocates nothing. The web build has no threads: there each record is written at once.
#pragma once

#include <cstddef>
#include <cstdint>

// Turns one record into output, on the writer thread. context is the one given with the record.
using RecordWriter = void (*)(void* context, const uint8_t* record, size_t size);

// Room for a record of at most `most` bytes (at most RECORD_MOST). Fill it, then hand it over
// with RecordEnd. Only one record is open at a time, and only the game's thread makes them.
// RecordEnd: end is one past the record's last byte; the writer is called with context and the
// bytes. (Both are inline below, but for the web build.)
constexpr size_t RECORD_MOST = size_t(1) << 19;

// Waits until every record handed over so far has been written by its writer.
void RecordsDrain();

#ifdef __EMSCRIPTEN__
uint8_t* RecordBegin(size_t most);
void RecordEnd(uint8_t* end, RecordWriter writer, void* context);
#else
// ---- inline: a record is a header and its bytes, put one after another in the current block ----

struct RecordHeader {
  RecordWriter writer;
  void* context;
  uint64_t size;  // the bytes after the header
};
constexpr size_t RECORD_ALIGN = alignof(RecordHeader);
constexpr size_t RecordAligned(size_t bytes) { return (bytes + RECORD_ALIGN - 1) & ~(RECORD_ALIGN - 1); }

namespace record_block {
extern uint8_t* at;     // where the next record's header goes
extern uint8_t* limit;  // the end of the block being filled (null before the first record)
uint8_t* NextBlock();   // hands the block over and returns where records go in the next one
}  // namespace record_block

inline uint8_t* RecordBegin(size_t most) {
  if (size_t(record_block::limit - record_block::at) < sizeof(RecordHeader) + most)
    record_block::at = record_block::NextBlock();
  return record_block::at + sizeof(RecordHeader);
}

inline void RecordEnd(uint8_t* end, RecordWriter writer, void* context) {
  uint8_t* const record = record_block::at + sizeof(RecordHeader);
  const RecordHeader header{writer, context, uint64_t(end - record)};
  __builtin_memcpy(record_block::at, &header, sizeof header);
  record_block::at = record + RecordAligned(size_t(end - record));
}
#endif
