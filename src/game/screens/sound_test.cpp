// sound_test.cpp -- the sound test screen.
#include "sound_test.h"

#include "game/shell/game_state.h"
#include "game/shell/key_latch.h"
#include "platform/platform.h"

// Plays a tune or an effect picked by number and leads back to the title. Each frame
// SoundTestFrame turns fresh key presses into cursor moves, number steps or a confirm, draws the
// outcome, and only then refreshes the latches. The cursor and both numbers are not reset on
// leaving, so the next visit finds them as they were.
int soundCursor = 0;
int bgmNumber = 0;
int seNumber = 0;
int soundUpLatch = 1;
int soundDownLatch = 1;
int soundLeftLatch = 1;
int soundRightLatch = 1;
int soundConfirmLatch = 1;

namespace {
constexpr int SOUND_ROW_BGM = 0;
constexpr int SOUND_ROW_SE = 1;
constexpr int SOUND_ROW_BACK = 2;
constexpr int SOUND_ROW_COUNT = 3;
// Bounds the index into both label tables and seHandles, so it must not exceed SE_HANDLE_COUNT,
// which is also 5.
constexpr int SOUND_NUMBER_COUNT = 5;
// Only the first three rows have text; the other seven are zero-filled and print as empty strings.
constexpr int SOUND_TEXT_ROWS = 10;
constexpr int SOUND_ROW_TEXT_SIZE = 256;
constexpr int BGM_THEME = 0;  // the one number with a tune behind it

constexpr int ROW_TEXT_X = 32;
constexpr int NUMBER_X = 200;
constexpr int ROW_TOP = 20;
constexpr int ROW_HEIGHT = 16;
// Eight pixels above ROW_TOP, which centres the 32-pixel cursor on a 16-pixel row: row 0 spans 20
// to 36, its cursor 12 to 44.
constexpr int CURSOR_TOP = 12;
constexpr int CURSOR_SRC_Y = 321;  // the title picture's cursor
constexpr int CURSOR_SIZE = 32;

const char soundTestRows[SOUND_TEXT_ROWS][SOUND_ROW_TEXT_SIZE] = {"BGM TEST", "SE TEST", "BACK"};
const char* const bgmLabels[SOUND_NUMBER_COUNT] = {"00", "01", "02", "03", "04"};
const char* const seLabels[SOUND_NUMBER_COUNT] = {"00", "01", "02", "03", "04"};

// Steps a value through 0..count-1 with wrap-around.
void StepWrapped(int& value, int delta, int count) { value = (value + delta + count) % count; }

// Left and Right change the number of the row under the cursor; the back row has none.
void StepNumber(int delta) {
  switch (soundCursor) {
    // Left from 0 gives (0 - 1 + 5) % 5 = 4, and right from 4 gives 10 % 5 = 0.
    case SOUND_ROW_BGM: StepWrapped(bgmNumber, delta, SOUND_NUMBER_COUNT); break;
    case SOUND_ROW_SE: StepWrapped(seNumber, delta, SOUND_NUMBER_COUNT); break;
    default: break;
  }
}

void ConfirmRow() {
  switch (soundCursor) {
    case SOUND_ROW_BGM:
      if (bgmNumber == BGM_THEME) PlayMidiFile("./data/dadada.mid", PLAY_BACK);
      break;
    case SOUND_ROW_SE: PlayClip(seHandles[seNumber], PLAY_BACK, 1); break;
    case SOUND_ROW_BACK:
      // Leaving silences everything, so sound test music never plays on another screen.
      StopMidiFile();
      for (int handle : seHandles) StopClip(handle);
      scene = SCENE_TITLE;
      break;
    default: break;
  }
}

void DrawSoundTest() {
  const unsigned white = MakeColor(255, 255, 255);
  for (int i = 0; i < SOUND_TEXT_ROWS; ++i)
    PrintTextF(ROW_TEXT_X, ROW_TOP + ROW_HEIGHT * i, white, "%s", soundTestRows[i]);
  PrintTextF(NUMBER_X, ROW_TOP + ROW_HEIGHT * SOUND_ROW_BGM, white, "%s", bgmLabels[bgmNumber]);
  PrintTextF(NUMBER_X, ROW_TOP + ROW_HEIGHT * SOUND_ROW_SE, white, "%s", seLabels[seNumber]);
  BlitPictureRect(0, CURSOR_TOP + ROW_HEIGHT * soundCursor, 0, CURSOR_SRC_Y, CURSOR_SIZE,
                  CURSOR_SIZE, imgTitle, 1, 0);
}
}  // namespace

void SoundTestFrame() {
  if (LatchPressed(soundUpLatch, KeyDown(KEY_UP) == 1))
    StepWrapped(soundCursor, -1, SOUND_ROW_COUNT);
  if (LatchPressed(soundDownLatch, KeyDown(KEY_DOWN) == 1))
    StepWrapped(soundCursor, 1, SOUND_ROW_COUNT);
  if (LatchPressed(soundLeftLatch, KeyDown(KEY_LEFT) == 1)) StepNumber(-1);
  if (LatchPressed(soundRightLatch, KeyDown(KEY_RIGHT) == 1)) StepNumber(1);
  // Tested last, so a confirm in the same frame as an arrow press acts on the row and number just
  // reached.
  if (LatchPressed(soundConfirmLatch, ConfirmKeyDown())) ConfirmRow();

  DrawSoundTest();

  LatchUpdate(soundUpLatch, KeyDown(KEY_UP) == 1);
  LatchUpdate(soundDownLatch, KeyDown(KEY_DOWN) == 1);
  LatchUpdate(soundLeftLatch, KeyDown(KEY_LEFT) == 1);
  LatchUpdate(soundRightLatch, KeyDown(KEY_RIGHT) == 1);
  LatchUpdate(soundConfirmLatch, ConfirmKeyDown());
}
