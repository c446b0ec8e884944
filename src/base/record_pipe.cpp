// record_pipe.cpp -- a few large blocks passed round between the game's thread, which fills them
// with records, and the writer thread, which writes them out and hands them back.
#include "record_pipe.h"

#include <cstring>
#include <memory>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

#ifdef __EMSCRIPTEN__

// No threads: one record's room, written as soon as it ends.
std::unique_ptr<uint8_t[]> room;

}  // namespace

uint8_t* RecordBegin(size_t) {
  if (!room) room.reset(new uint8_t[RECORD_MOST]);
  return room.get();
}

void RecordEnd(uint8_t* end, RecordWriter writer, void* context) {
  writer(context, room.get(), size_t(end - room.get()));
}

void RecordsDrain() {}

#else

constexpr size_t BLOCK_BYTES = size_t(1) << 20;
constexpr int BLOCKS = 4;
static_assert(sizeof(RecordHeader) + RECORD_MOST <= BLOCK_BYTES);
static_assert(sizeof(RecordHeader) % RECORD_ALIGN == 0);

class Pipe {
 public:
  ~Pipe() {
    if (!writerThread_.joinable()) return;
    Drain();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    blockFilled_.notify_one();
    writerThread_.join();
  }

  // The block being filled is full (or there is none yet): the next one's start.
  uint8_t* NextBlock() {
    if (!storage_) {
      Start();
    } else {
      Pass();
    }
    record_block::limit = BlockStart(filling_) + BLOCK_BYTES;
    return BlockStart(filling_);
  }

  void Drain() {
    if (storage_ && record_block::at != BlockStart(filling_)) record_block::at = NextBlock();
    std::unique_lock<std::mutex> lock(mutex_);
    blockWritten_.wait(lock, [this] { return written_ == passed_; });
  }

 private:
  uint8_t* BlockStart(int block) { return storage_.get() + size_t(block) * BLOCK_BYTES; }

  void Start() {
    storage_.reset(new uint8_t[BLOCKS * BLOCK_BYTES]);
    writerThread_ = std::thread([this] { WriteBlocks(); });
  }

  // Hands the block being filled to the writer and waits for the next one to be free.
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    used_[filling_] = size_t(record_block::at - BlockStart(filling_));
    ++passed_;
    blockFilled_.notify_one();
    filling_ = (filling_ + 1) % BLOCKS;
    blockWritten_.wait(lock, [this] { return passed_ - written_ < BLOCKS; });
  }

  void WriteBlocks() {
    for (int block = 0;; block = (block + 1) % BLOCKS) {
      size_t used;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        blockFilled_.wait(lock, [this] { return written_ < passed_ || stopping_; });
        if (written_ == passed_) return;
        used = used_[block];
      }
      const uint8_t* const end = BlockStart(block) + used;
      for (const uint8_t* at = BlockStart(block); at < end;) {
        RecordHeader header;
        memcpy(&header, at, sizeof header);
        const uint8_t* record = at + sizeof header;
        header.writer(header.context, record, size_t(header.size));
        at = record + RecordAligned(size_t(header.size));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++written_;
      }
      blockWritten_.notify_one();
    }
  }

  std::unique_ptr<uint8_t[]> storage_;
  int filling_ = 0;  // the block the game's thread fills
  std::mutex mutex_;
  std::condition_variable blockFilled_, blockWritten_;
  size_t used_[BLOCKS] = {};
  unsigned long long passed_ = 0, written_ = 0;  // blocks handed over, blocks written back
  bool stopping_ = false;
  std::thread writerThread_;
};

Pipe records;

}  // namespace

namespace record_block {
uint8_t* at = nullptr;
uint8_t* limit = nullptr;
uint8_t* NextBlock() { return records.NextBlock(); }
}  // namespace record_block

void RecordsDrain() { records.Drain(); }

#endif
