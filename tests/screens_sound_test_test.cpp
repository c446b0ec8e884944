// screens_sound_test_test.cpp -- the sound test: rows, numbers, and the sounds each confirm plays.
#include <gtest/gtest.h>

#include "game/screens/sound_test.h"
#include "game/shell/game_state.h"
#include "platform/sound.h"
#include "screens_script.h"

namespace {

using namespace screen_script;

// Down and confirm on the title in frames 2 and 3: the sound test runs from frame 4, and its
// latches (1 at program start) let keys act from frame 5.
constexpr int SOUND_FROM = 4;
// Down moves the title cursor from item 0 to item 1, and the confirm a frame later opens the sound
// test. Both keys are up again in frame 4, so a case can press either one afresh from frame 5.
std::vector<KeyHold> ToSoundTest() { return {Tap(2, KEY_DOWN), Tap(3, KEY_Z)}; }

TEST(SoundTest, DrawsRowsNumbersAndCursor) {
  TraceCapture trace("PrintTextF,BlitPictureRect");
  ScriptKeys(ToSoundTest() + std::vector<KeyHold>{Tap(6, KEY_DOWN), Tap(7, KEY_LEFT)});
  RunFrames(7);
  const std::vector<std::string> first = trace.Frame(SOUND_FROM);
  // Twelve texts, then the cursor picture: the order matters, as the checks below go by index,
  // with the two numbers at 10 and 11 and the cursor last at 12.
  ASSERT_EQ(first.size(), 13u);
  EXPECT_EQ(first[0], "PrintTextF 32 20 #ffffff \"BGM TEST\"");
  EXPECT_EQ(first[1], "PrintTextF 32 36 #ffffff \"SE TEST\"");
  EXPECT_EQ(first[2], "PrintTextF 32 52 #ffffff \"BACK\"");
  EXPECT_EQ(first[10], "PrintTextF 200 20 #ffffff \"00\"");
  EXPECT_EQ(first[11], "PrintTextF 200 36 #ffffff \"00\"");
  // Searching at position 0 only makes this a prefix test, so the arguments after the size are
  // left open. The cursor sits 8 above the text of its row: 12 for the text at 20.
  EXPECT_EQ(first[12].rfind("BlitPictureRect 0 12 0 321 32 32 ", 0), 0u) << first[12];
  // After Down and Left: the cursor on row 1 and the effect number wrapped to 4.
  const std::vector<std::string> last = trace.Frame(7);
  ASSERT_EQ(last.size(), 13u);
  // Left is tapped in frame 7 itself, so finding 04 in that frame's trace shows that the number
  // changes before it is drawn.
  EXPECT_EQ(last[11], "PrintTextF 200 36 #ffffff \"04\"");
  EXPECT_EQ(last[12].rfind("BlitPictureRect 0 28 0 321 32 32 ", 0), 0u) << last[12];
}

struct MoveCase {
  const char* name;
  std::vector<KeyHold> keys;  // from frame 5 on
  // The last three fields are the state expected after frame 30. Cursor 0 is the tune row, 1 the
  // effect row and 2 BACK; both numbers run from 0 to 4.
  int cursor;
  int bgm;
  int se;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class SoundTestMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(SoundTestMoves, WrapAndActOncePerPress) {
  ScriptKeys(ToSoundTest() + GetParam().keys);
  RunFrames(30);
  EXPECT_EQ(scene, SCENE_SOUND_TEST);
  EXPECT_EQ(soundCursor, GetParam().cursor);
  EXPECT_EQ(bgmNumber, GetParam().bgm);
  EXPECT_EQ(seNumber, GetParam().se);
}

// Some cases depend on order within a frame. Down with Right gives effect number 1 and leaves the
// tune at 0, so the cursor moves before the number changes. On BACK, Right is tapped twice because
// one Left and one Right would cancel out (0 to 4 to 0) and hide a change; with the second Right a
// stray change would end at 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, SoundTestMoves,
    testing::Values(
        MoveCase{"UpFromFirstRowWrapsToBack", {Tap(5, KEY_UP)}, 2, 0, 0},
        MoveCase{"ThreeDownsWrapToFirstRow",
                 {Tap(5, KEY_DOWN), Tap(7, KEY_DOWN), Tap(9, KEY_DOWN)}, 0, 0, 0},
        MoveCase{"LeftWrapsTuneToFour", {Tap(5, KEY_LEFT)}, 0, 4, 0},
        MoveCase{"RightFromFourWrapsToZero", {Tap(5, KEY_LEFT), Tap(7, KEY_RIGHT)}, 0, 0, 0},
        MoveCase{"HeldRightStepsOnce", {{5, 25, KEY_RIGHT}}, 0, 1, 0},
        MoveCase{"DownAndRightInOneFrameActOnEffects", {Tap(5, KEY_DOWN), Tap(5, KEY_RIGHT)}, 1,
                 0, 1},
        MoveCase{"UpAndDownInOneFrameCancel", {Tap(5, KEY_UP), Tap(5, KEY_DOWN)}, 0, 0, 0},
        MoveCase{"LeftAndRightOnBackChangeNothing",
                 {Tap(5, KEY_UP), Tap(7, KEY_LEFT), Tap(9, KEY_RIGHT), Tap(11, KEY_RIGHT)}, 2, 0,
                 0},
        MoveCase{"HeldFromTitleArrowsDoNothing", {{3, 25, KEY_LEFT}, {3, 25, KEY_DOWN}}, 0, 0,
                 0}),
    CaseName());

struct ConfirmCase {
  const char* name;
  std::vector<KeyHold> keys;  // from frame 5 on
  std::vector<int> effects;   // seHandles entries played, in order; -1 stands for the tune
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class SoundTestConfirm : public testing::TestWithParam<ConfirmCase> {};

// The trace covers the whole run and includes the stop calls, so a sound played twice, or a stop
// before a restart, fails the comparison as surely as a missing sound.
TEST_P(SoundTestConfirm, PlaysWhatTheRowAndNumberName) {
  TraceCapture trace("PlayMidiFile,PlayClip,StopMidiFile,StopClip");
  ScriptKeys(ToSoundTest() + GetParam().keys);
  RunFrames(30);
  std::vector<std::string> expected;
  // The expected calls are put together after the run, from the handles it left in seHandles. An
  // empty effects list expects no sound call at all.
  for (int effect : GetParam().effects)
    expected.push_back(effect < 0 ? "PlayMidiFile ./data/dadada.mid 1"
                                  : std::string("PlayClip ") + SoundName(seHandles[effect]) +
                                        " 1 1");
  std::vector<std::string> calls;
  // Lines() has a leading field that Frame() leaves out; cutting through the first space leaves
  // the call alone.
  for (const std::string& line : trace.Lines()) calls.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(calls, expected);
}

// Confirms meant to count separately have at least one frame with the key up between them, as in
// frames 6, 8 and 10. A key held from frame 3 is already down when the sound test opens and is
// never released while it matters, so it plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, SoundTestConfirm,
    testing::Values(
        ConfirmCase{"TuneZeroPlaysTheTheme", {Tap(5, KEY_Z)}, {-1}},
        ConfirmCase{"TuneAgainRestartsIt", {Tap(5, KEY_Z), Tap(7, KEY_SPACE)}, {-1, -1}},
        ConfirmCase{"OtherTunesPlayNothing",
                    {Tap(5, KEY_RIGHT), Tap(6, KEY_Z), Tap(7, KEY_RIGHT), Tap(8, KEY_Z),
                     Tap(9, KEY_RIGHT), Tap(10, KEY_Z), Tap(11, KEY_RIGHT), Tap(12, KEY_Z)},
                    {}},
        ConfirmCase{"EachEffectInTurn",
                    {Tap(5, KEY_DOWN), Tap(6, KEY_Z), Tap(7, KEY_RIGHT), Tap(8, KEY_Z),
                     Tap(9, KEY_RIGHT), Tap(10, KEY_Z), Tap(11, KEY_RIGHT), Tap(12, KEY_Z),
                     Tap(13, KEY_RIGHT), Tap(14, KEY_Z)},
                    {0, 1, 2, 3, 4}},
        ConfirmCase{"QuickConfirmsPlayEachTime",
                    {Tap(5, KEY_DOWN), Tap(6, KEY_Z), Tap(8, KEY_Z), Tap(10, KEY_Z)}, {0, 0, 0}},
        ConfirmCase{"HeldConfirmPlaysOnce", {{5, 25, KEY_Z}}, {-1}},
        ConfirmCase{"ConfirmHeldFromTitleDoesNothing", {{3, 25, KEY_Z}}, {}}),
    CaseName());

// The tune starts in frame 5, Up wraps the cursor from row 0 to BACK in frame 6, and the confirm
// in frame 7 leaves.
TEST(SoundTest, BackStopsEverySoundThenReturnsToTitle) {
  TraceCapture trace("PlayMidiFile,PlayClip,StopMidiFile,StopClip,PrintTextF");
  ScriptKeys(ToSoundTest() + std::vector<KeyHold>{Tap(5, KEY_Z), Tap(6, KEY_UP), Tap(7, KEY_Z)});
  std::vector<int> scenes(10, -1);
  RunFrames(9, [&](int frame) { scenes[frame] = scene; });
  EXPECT_EQ(scenes[7], SCENE_TITLE);
  std::vector<std::string> sound;
  int rowsDrawn = 0;
  for (const std::string& call : trace.Frame(7)) {
    if (call.rfind("PrintTextF", 0) == 0)
      ++rowsDrawn;
    else
      sound.push_back(call);
  }
  // The tune stops first, then the effects in the order of seHandles, whether or not they were
  // played: only the tune was started here.
  std::vector<std::string> expected = {"StopMidiFile"};
  for (int handle : seHandles) expected.push_back(std::string("StopClip ") + SoundName(handle));
  EXPECT_EQ(sound, expected);
  EXPECT_EQ(rowsDrawn, 12);  // the sound test is drawn once more in the frame that leaves it
  // Frame 8 belongs to the title, which makes none of the traced calls, so an empty frame shows
  // that the sound test has stopped drawing.
  EXPECT_TRUE(trace.Frame(8).empty());
}

}  // namespace
