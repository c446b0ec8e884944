// platform_sound_test.cpp -- the sound clip table on the headless backend: handles, buffers, stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sound.h"

using namespace std::string_literals;

namespace {

// The smallest wave the mixer plays: 16-bit mono PCM at 44.1 kHz with two samples.
const std::string TINY_WAVE =
    "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0"
    "data\x04\0\0\0\x10\0\xf0\xff"s;

// Pairs what was done with the channel it was done on. The tests never listen for sound: they load
// clips, play or stop them, and compare the pairs the watcher recorded with the channels they
// expect.
struct ChannelCall {
  SoundAction action;
  int channel;
  // Lets a test compare a whole recorded list with an expected one, so order and length count as
  // well as the pairs.
  bool operator==(const ChannelCall&) const = default;
};

// A running library with two wave files, a file that is not a wave, and a log of channel calls.
class SoundTable : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LibInit(), 0);
    explode = WriteFile("explode.wav", TINY_WAVE);
    hit = WriteFile("hit.wav", TINY_WAVE);
    notWave = WriteFile("notes.txt", "this is not a wave");
    // Set after LibInit, so the list starts with what the test itself causes. The callback's third
    // argument is ignored.
    SoundWatchChannels([this](SoundAction action, int channel, int) {
      calls.push_back({action, channel});
    });
  }
  void TearDown() override {
    // The watcher holds this fixture's address, so it has to go before the fixture is destroyed.
    SoundWatchChannels(nullptr);
    for (const std::string* path : {&explode, &hit, &notWave}) remove(path->c_str());
  }

  // Named per process: ctest runs the cases side by side.
  static std::string WriteFile(const char* name, const std::string& bytes) {
    std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    FILE* file = fopen(path.c_str(), "wb");
    // Written by length, because the wave holds zero bytes that would end a C string early.
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return path;
  }

  // Channels of one kind of call, in the order the calls came, so repeats such as 0, 0 stay
  // visible.
  std::vector<int> ChannelsOf(SoundAction action) const {
    std::vector<int> channels;
    for (const ChannelCall& call : calls)
      if (call.action == action) channels.push_back(call.channel);
    return channels;
  }

  std::string explode, hit, notWave;
  std::vector<ChannelCall> calls;
};

TEST_F(SoundTable, SamePathGivesSameHandleAndFailuresGiveMinusOne) {
  int first = LoadSoundClip(explode.c_str(), 3);
  int second = LoadSoundClip(hit.c_str(), 3);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(LoadSoundClip(explode.c_str(), 3), first);
  EXPECT_STREQ(SoundName(first), explode.c_str());

  EXPECT_EQ(LoadSoundClip("./data/no-such-sound.wav", 3), -1);
  // Asked twice, so that a failed path is shown to fail again and not to return a handle left by
  // the first try.
  EXPECT_EQ(LoadSoundClip("./data/no-such-sound.wav", 3), -1);
  EXPECT_EQ(LoadSoundClip(notWave.c_str(), 3), -1);
  EXPECT_STREQ(SoundName(0), "0");
  EXPECT_STREQ(SoundName(-1), "-1");
}

// Every game reloads its sounds: far more loads than the table holds must not fill it.
TEST_F(SoundTable, ReloadingTheSamePathsNeverFillsTheTable) {
  int explodeHandle = LoadSoundClip(explode.c_str(), 3);
  for (int game = 0; game < SOUND_MAX_CLIPS * 4; ++game) {
    ASSERT_EQ(LoadSoundClip(explode.c_str(), 3), explodeHandle);
    ASSERT_EQ(LoadSoundClip("./data/no-such-sound.wav", 3), -1);
  }
  EXPECT_GT(LoadSoundClip(hit.c_str(), 3), 0);
  PlayClip(explodeHandle, PLAY_BACK, 1);
  PlayClip(LoadSoundClip(hit.c_str(), 3), PLAY_BACK, 1);
  // explode holds channels 0 to 2, so hit starts at 3: neither the reloads nor the failed loads in
  // between used up channels.
  EXPECT_EQ(ChannelsOf(SoundAction::Play), (std::vector<int>{0, 3}));
}

TEST_F(SoundTable, PlaysTakeTheClipsOwnBuffersInTurn) {
  int explodeHandle = LoadSoundClip(explode.c_str(), 3);
  int hitHandle = LoadSoundClip(hit.c_str(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PlayClip(explodeHandle, PLAY_BACK, 1), 0);
  PlayClip(hitHandle, PLAY_BACK, 1);
  PlayClip(hitHandle, PLAY_LOOP, 1);
  // Three buffers, four plays: 0, 1, 2, then back to 0. hit keeps its own turn from 3, and a loop
  // takes the next buffer just as a plain play does.
  EXPECT_EQ(calls, (std::vector<ChannelCall>{{SoundAction::Play, 0},
                                             {SoundAction::Play, 1},
                                             {SoundAction::Play, 2},
                                             {SoundAction::Play, 0},
                                             {SoundAction::Play, 3},
                                             {SoundAction::Loop, 4}}));
}

TEST_F(SoundTable, StopHaltsEveryBufferOfThatClipOnly) {
  int explodeHandle = LoadSoundClip(explode.c_str(), 3);
  int hitHandle = LoadSoundClip(hit.c_str(), 3);
  PlayClip(hitHandle, PLAY_LOOP, 1);
  EXPECT_EQ(StopClip(explodeHandle), 0);  // not playing: halting its idle channels is harmless
  EXPECT_EQ(StopClip(hitHandle), 0);
  // Each stop halts all three buffers of its clip, whether or not they ever played: 0 to 2 for
  // explode, then 3 to 5 for hit.
  EXPECT_EQ(ChannelsOf(SoundAction::Halt), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SoundTable, BufferCountsOutOfRangeAreClamped) {
  int one = LoadSoundClip(explode.c_str(), 0);
  int many = LoadSoundClip(hit.c_str(), 1000);
  for (int i = 0; i < 2; ++i) PlayClip(one, PLAY_BACK, 1);
  StopClip(many);
  // A count of 0 became one buffer, so both plays land on channel 0.
  EXPECT_EQ(ChannelsOf(SoundAction::Play), (std::vector<int>{0, 0}));
  ASSERT_EQ(ChannelsOf(SoundAction::Halt).size(), size_t(SOUND_MAX_BUFFERS));
  // The clip with one buffer takes channel 0 alone, so the next clip begins at 1.
  EXPECT_EQ(ChannelsOf(SoundAction::Halt).front(), 1);
}

TEST_F(SoundTable, InvalidHandlesAndPlayTypesDoNothing) {
  int valid = LoadSoundClip(explode.c_str(), 3);
  int failed = LoadSoundClip(notWave.c_str(), 3);
  // The neighbours of a good handle and plain 1 must fail too, so this relies on the first handle
  // not being 1.
  for (int handle : {0, -1, failed, 1, valid + 1, valid - 1, 1 << 30}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(PlayClip(handle, PLAY_BACK, 1), -1);
    EXPECT_EQ(StopClip(handle), -1);
  }
  EXPECT_EQ(PlayClip(valid, 0, 1), -1);
  EXPECT_EQ(PlayClip(valid, 2, 1), -1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SoundTable, EverySoundOperationAfterLibEndIsANoOp) {
  int valid = LoadSoundClip(explode.c_str(), 3);
  ASSERT_EQ(LibEnd(), 0);
  EXPECT_EQ(LoadSoundClip(hit.c_str(), 3), -1);
  EXPECT_EQ(PlayClip(valid, PLAY_BACK, 1), -1);
  EXPECT_EQ(StopClip(valid), -1);
  EXPECT_EQ(PlayMidiFile("./data/dadada.mid", PLAY_BACK), -1);
  EXPECT_EQ(StopMidiFile(), -1);
  // Neither the refused calls nor LibEnd itself reported anything to the watcher, which is still
  // set here.
  EXPECT_TRUE(calls.empty());
  // Ending a library that has already ended still reports success.
  EXPECT_EQ(LibEnd(), 0);
}

}  // namespace
