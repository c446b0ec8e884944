// platform_text_test.cpp -- CP932 decoding, text on the canvas, formatting limits, the text trace.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "game/shell/main_loop.h"
#include "platform/canvas.h"
#include "platform/cp932.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace {

// "データ読み込み中" (loading data): eight full-width characters.
const char LOADING[] = "\x83\x66\x81\x5b\x83\x5e\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86";
constexpr int LOADING_CHARS = 8;

struct Box {
  int left = CANVAS_WIDTH, top = CANVAS_HEIGHT, right = -1, bottom = -1;  // inclusive
  int lit = 0;
};

std::vector<uint32_t> Snapshot() {
  return std::vector<uint32_t>(CanvasPixels(), CanvasPixels() + CANVAS_WIDTH * CANVAS_HEIGHT);
}

// The box around every pixel that is not black.
Box LitBox() {
  Box box;
  for (int y = 0; y < CANVAS_HEIGHT; ++y)
    for (int x = 0; x < CANVAS_WIDTH; ++x)
      if (CanvasPixels()[y * CANVAS_WIDTH + x] & 0xffffff) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.lit;
      }
  return box;
}

int LitIn(int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) lit += (CanvasPixels()[y * CANVAS_WIDTH + x] & 0xffffff) != 0;
  return lit;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(LibInit(), 0); }
  const unsigned white = MakeColor(255, 255, 255);
};

TEST(Cp932, DecodesToUtf8) {
  const struct {
    const char* cp932;
    const char* utf8;
  } cases[] = {
      {"POINT:%012d", "POINT:%012d"},
      {LOADING, "データ読み込み中"},
      {"\\~", "\\~"},                        // CP932 keeps ASCII: no yen sign, no overline
      {"\xb1\xdd", "ｱﾝ"},                    // half-width katakana
      {"\x87\x40", "①"},                     // NEC extension
      {"a\xa0z", "a\xef\xbf\xbdz"},          // undefined byte
      {"\x83", "\xef\xbf\xbd"},              // lead byte cut off at the end
      {"\x83\x66\x83", "デ\xef\xbf\xbd"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
}

// A bad byte met just as the output is full is cut with the rest: nothing is written past it.
TEST(Cp932, BadByteAtAFullBufferStaysInside) {
  constexpr char32_t GUARD = 0x5a5a5a5a;
  for (const char* text : {"A\xff", "A\x83", "AB\x80"}) {
    char32_t out[3] = {0, GUARD, GUARD};
    EXPECT_EQ(Cp932Decode(text, out, 1), 1u) << text;
    EXPECT_EQ(out[0], U'A');
    EXPECT_EQ(out[1], GUARD) << text;
  }
}

// The drawing path decodes into a buffer of 1024 code points; a longer text is cut there.
TEST_F(Text, LongTextWithABadByteAtTheCutIsDrawnSafely) {
  const std::string text = std::string(1024, 'W') + "\xff";
  EXPECT_EQ(PrintText(0, 0, text.c_str(), white, 0), 0);
  EXPECT_GT(LitBox().lit, 0);
}

// The loading text at (0, 0), size 16: eight full-width glyphs, each in its own 16-pixel cell,
// from the top of the canvas and nowhere below the first 16 rows.
TEST_F(Text, LoadingTextFillsItsBox) {
  ASSERT_EQ(PrintText(0, 0, LOADING, white, 0), 0);
  const Box box = LitBox();
  ASSERT_GT(box.lit, 0);
  EXPECT_LE(box.top, 2);
  EXPECT_LT(box.bottom, 16);
  EXPECT_LE(box.left, 2);
  EXPECT_LT(box.right, LOADING_CHARS * 16);
  for (int cell = 0; cell < LOADING_CHARS; ++cell)
    EXPECT_GT(LitIn(cell * 16, 0, cell * 16 + 16, 16), 10) << "cell " << cell;
  // Crisp: every lit pixel is the text colour itself, no grey edge.
  for (uint32_t p : Snapshot()) EXPECT_TRUE((p & 0xffffff) == 0 || (p & 0xffffff) == 0xffffff);
}

// The same text lands shifted by the position, in its colour; the edge colour changes nothing.
TEST_F(Text, PositionColourAndEdge) {
  PrintText(0, 0, LOADING, white, 0);
  const std::vector<uint32_t> atOrigin = Snapshot();
  for (const auto& [x, y, edge] : {std::tuple{37, 101, 0u}, std::tuple{-5, 300, 0xff0000u}}) {
    ClearBackBuffer();
    PrintText(x, y, LOADING, MakeColor(255, 200, 0), edge);
    for (int py = 0; py < CANVAS_HEIGHT; ++py)
      for (int px = 0; px < CANVAS_WIDTH; ++px) {
        const int ox = px - x, oy = py - y;
        const bool lit = ox >= 0 && oy >= 0 && ox < CANVAS_WIDTH && oy < CANVAS_HEIGHT &&
                         (atOrigin[oy * CANVAS_WIDTH + ox] & 0xffffff);
        ASSERT_EQ(CanvasPixels()[py * CANVAS_WIDTH + px] & 0xffffff, lit ? 0xffc800u : 0u)
            << px << "," << py << " for text at " << x << "," << y;
      }
  }
}

// Size 30 is taller and wider; going back to 16 draws exactly what 16 drew before.
TEST_F(Text, SizeChangesAndComesBack) {
  PrintText(0, 0, LOADING, white, 0);
  const std::vector<uint32_t> small = Snapshot();
  const Box smallBox = LitBox();
  ClearBackBuffer();
  ASSERT_EQ(SetTextSize(30), 0);
  PrintText(0, 0, LOADING, white, 0);
  const Box large = LitBox();
  EXPECT_GT(large.bottom - large.top, (smallBox.bottom - smallBox.top) * 3 / 2);
  EXPECT_GE(large.bottom, 24);
  EXPECT_LT(large.bottom, 30);
  EXPECT_GT(large.right, 200);
  EXPECT_EQ(SetTextSize(0), -1);  // refused; the size stays 30
  ClearBackBuffer();
  PrintText(0, 0, LOADING, white, 0);
  EXPECT_EQ(LitBox().bottom, large.bottom);
  SetTextSize(16);
  ClearBackBuffer();
  PrintText(0, 0, LOADING, white, 0);
  EXPECT_EQ(Snapshot(), small);
}

// PrintTextF formats like printf; a result past the 1024-byte buffer is cut, never overflows.
TEST_F(Text, PrintTextFFormatsAndCuts) {
  PrintText(70, 0, "POINT:000000001234", white, 0);
  const std::vector<uint32_t> printed = Snapshot();
  ClearBackBuffer();
  EXPECT_EQ(PrintTextF(70, 0, white, "POINT:%012d", 1234), 0);
  EXPECT_EQ(Snapshot(), printed);

  FILE* trace = tmpfile();
  TraceStart(trace, "PrintTextF");
  const std::string longText(3000, 'W');
  EXPECT_EQ(PrintTextF(0, 0, white, "%s%s", longText.c_str(), LOADING), 0);
  TraceStop();
  rewind(trace);
  char line[4096] = {};
  ASSERT_NE(fgets(line, sizeof line, trace), nullptr);
  fclose(trace);
  EXPECT_EQ(std::string(line), "0 PrintTextF 0 0 #ffffff \"" + std::string(1023, 'W') + "\"\n");
}

// The trace writes texts as JSON strings in UTF-8, among the arguments in each call's own order:
// PrintText (x, y, text, colour, edge colour), PrintTextF (x, y, colour, then the formatted text).
TEST_F(Text, TraceEscapesTexts) {
  FILE* trace = tmpfile();
  TraceStart(trace, nullptr);
  PrintText(1, 2, "say \"hi\"\\\n\t\x01\x83\x66", MakeColor(1, 2, 3), MakeColor(4, 5, 6));
  PrintTextF(3, 4, white, "%d%%", 50);
  SetTextSize(30);
  TraceStop();
  rewind(trace);
  std::string all;
  char line[512];
  while (fgets(line, sizeof line, trace)) all += line;
  fclose(trace);
  EXPECT_EQ(all,
            "0 PrintText 1 2 \"say \\\"hi\\\"\\\\\\n\\t\\u0001デ\" #010203 #040506\n"
            "0 PrintTextF 3 4 #ffffff \"50%\"\n"
            "0 SetTextSize 30\n");
}

// The game's own start-up draws its loading text through here, traced in UTF-8.
TEST(TextInGame, LoadingTextAtStartUp) {
  FILE* trace = tmpfile();
  TraceStart(trace, "PrintText");
  SetFrameLimit(1);
  testing::internal::CaptureStderr();  // missing data files are reported there
  EXPECT_EQ(RunGame(), 0);
  testing::internal::GetCapturedStderr();
  TraceStop();
  rewind(trace);
  char line[512] = {};
  ASSERT_NE(fgets(line, sizeof line, trace), nullptr);
  fclose(trace);
  EXPECT_STREQ(line, "0 PrintText 0 0 \"データ読み込み中\" #ffffff #000000\n");
}

// Blend applies to text; drawing it again allocates nothing once its glyphs are cached.
TEST_F(Text, BlendAndNoAllocationAfterFirstUse) {
  SetBlend(1, 128);
  PrintText(0, 0, LOADING, white, 0);
  for (uint32_t p : Snapshot()) EXPECT_TRUE((p & 0xffffff) == 0 || (p & 0xffffff) == 0x808080);
  EXPECT_GT(LitBox().lit, 0);
  SetBlend(0, 255);
  for (int i = 0; i < 10; ++i) PrintTextF(0, 20, white, "POINT:%012d", i);
  const size_t settled = mallinfo2().uordblks;  // malloc's own cache has settled
  for (int i = 0; i < 500; ++i) {
    PrintText(0, 0, LOADING, white, 0);
    PrintTextF(0, 20, white, "POINT:%012d", i % 10);
  }
  EXPECT_EQ(mallinfo2().uordblks, settled);  // zero under ASan, which keeps its own heap
}

// No font at all: one line on stderr, nothing drawn, the calls still return. fontconfig is given
// an empty configuration before LibInit, which starts the font search.
class NoFont : public Text {
 protected:
  void SetUp() override {
    const int fd = mkstemp(conf);
    ASSERT_GE(fd, 0);
    const char empty[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ASSERT_EQ(write(fd, empty, sizeof empty - 1), ssize_t(sizeof empty - 1));
    close(fd);
    setenv("FONTCONFIG_FILE", conf, 1);
    testing::internal::CaptureStderr();
    Text::SetUp();
  }
  void TearDown() override { unlink(conf); }
  char conf[32] = "/tmp/varnox_nofont_XXXXXX";
};

TEST_F(NoFont, DrawsNothing) {
  EXPECT_EQ(PrintText(0, 0, LOADING, white, 0), 0);
  EXPECT_EQ(PrintTextF(0, 20, white, "%d", 5), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("font"), std::string::npos) << err;
  EXPECT_EQ(LitBox().lit, 0);
}

TEST_F(Text, OperationsAfterLibEndAreNoOps) {
  LibEnd();
  EXPECT_EQ(PrintText(0, 0, LOADING, white, 0), -1);
  EXPECT_EQ(PrintTextF(0, 0, white, "%d", 1), -1);
  EXPECT_EQ(SetTextSize(30), -1);
  EXPECT_EQ(LitBox().lit, 0);
}

}  // namespace
