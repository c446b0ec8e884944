// rewind_buffer_test.cpp -- the rewind buffer gives back every frame it holds byte for byte, drops
// what follows a frame taken back, keeps a minute at most, and starts afresh after a gap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/rewind_buffer.h"

namespace {

// A state of frame: mostly zero words, a few that change each frame, and a tail byte.
std::vector<uint8_t> StateOf(int frame) {
  std::vector<uint8_t> state(4003, 0);
  srand(unsigned(frame));
  for (int i = 0; i < 20; ++i) state[size_t(rand()) % state.size()] = uint8_t(rand());
  state[100] = uint8_t(frame);
  state.back() = uint8_t(frame * 7);
  return state;
}

TEST(RewindBuffer, EveryHeldFrameComesBackExactly) {
  RewindBuffer buffer(1000);
  for (int frame = 1; frame <= 300; ++frame) buffer.Push(frame, StateOf(frame));
  std::vector<uint8_t> state;
  int found = 0;
  for (int frame : {300, 241, 240, 239, 181, 120, 61, 60, 1}) {
    ASSERT_TRUE(buffer.TakeBack(frame, found, state)) << frame;
    EXPECT_EQ(found, frame);
    EXPECT_EQ(state, StateOf(frame)) << "frame " << frame;
  }
  // Taking back dropped everything after: pushing goes on from frame 1.
  buffer.Push(2, StateOf(2));
  ASSERT_TRUE(buffer.TakeBack(5, found, state));
  EXPECT_EQ(found, 2);
  EXPECT_EQ(state, StateOf(2));
}

TEST(RewindBuffer, KeepsAMinuteAndStartsAfreshAfterAGap) {
  RewindBuffer buffer(600);
  for (int frame = 1; frame <= 2000; ++frame) buffer.Push(frame, StateOf(frame));
  // Whole groups of RewindBuffer::KEY_EVERY go: never less than the limit, never a group more.
  EXPECT_LE(buffer.OldestFrame(), 2000 - 600 + 1);
  EXPECT_GT(buffer.OldestFrame(), 2000 - 600 + 1 - RewindBuffer::KEY_EVERY);
  std::vector<uint8_t> state;
  int found = 0;
  EXPECT_FALSE(buffer.TakeBack(buffer.OldestFrame() - 1, found, state));

  RewindBuffer gap(600);
  for (int frame : {10, 11, 12, 50, 51}) gap.Push(frame, StateOf(frame));
  for (int frame : {51, 50, 12}) {
    ASSERT_TRUE(gap.TakeBack(frame, found, state));
    EXPECT_EQ(state, StateOf(frame)) << "frame " << frame;
  }
}

}  // namespace
