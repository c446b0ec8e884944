// stage_map_test.cpp -- reading the three map layers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "game/stage/map.h"
#include "stage_harness.h"

using namespace stage_test;

namespace {

// Writes layer files into a scratch folder, runs LoadMap and checks the cells of stageMap and what
// went to stderr. The layers mostly hold value i at position i, so one number tells how far the
// reader got: CellsReadInOrder finds the first cell that differs from its index, and RestUntouched
// checks that the cells from there on still hold the sentinel. FillUntouched has to run before
// LoadMap where cells are checked this way, since stageMap is shared and keeps what an earlier
// case loaded. The sentinel is negative so that it can't equal an index.
constexpr int UNTOUCHED = -7;

// The values 0 .. count-1 (the i-th value is i), perLine to a line, joined by sep.
std::string Values(int count, const std::string& sep, int perLine, bool trailingSep) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i);
    // The last value ends its line too, even when the line is not full. Values(3, ",", 2, false)
    // gives "0,1\n2\n"; with trailingSep it gives "0,1,\n2,\n".
    const bool lineEnd = (i + 1) % perLine == 0 || i + 1 == count;
    if (!lineEnd || trailingSep) text += sep;
    if (lineEnd) text += "\n";
  }
  return text;
}

void FillUntouched() {
  for (auto& column : stageMap)
    for (MapCell& cell : column) cell = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
}

// The number of leading cells (row by row from the top) of a layer that hold their index.
template <typename Field>
int CellsReadInOrder(Field field) {
  // The index runs along the rows while stageMap is indexed column first: with 20 columns, i = 23
  // is column 3 of row 1.
  for (int i = 0; i < MAP_CELLS; ++i)
    if (stageMap[i % MAP_COLS][i / MAP_COLS].*field != i) return i;
  return MAP_CELLS;
}

// A start at MAP_CELLS leaves nothing to check and gives true, so complete layers pass as well.
template <typename Field>
bool RestUntouched(Field field, int from) {
  for (int i = from; i < MAP_CELLS; ++i)
    if (stageMap[i % MAP_COLS][i / MAP_COLS].*field != UNTOUCHED) return false;
  return true;
}

struct ReaderCase {
  const char* name;
  std::string text;
  int cellsRead;
};

}  // namespace

TEST(StageMap, ReaderRuleOverLayouts) {
  // A number may be followed by one comma and then by blanks or line ends. In "0 ,1,2,3" the comma
  // stands where the next number should begin, so reading ends after 1 value; "0,1,,2,3" ends
  // after 2 for the same reason. Values beyond the 6000th have no cell and are ignored.
  const ReaderCase cases[] = {
      {"rows of 20, trailing commas", Values(MAP_CELLS, ",", MAP_COLS, true), MAP_CELLS},
      {"rows of 20, no trailing commas", Values(MAP_CELLS, ",", MAP_COLS, false), MAP_CELLS},
      {"one line of commas", Values(MAP_CELLS, ",", MAP_CELLS, false), MAP_CELLS},
      {"one line of blanks", Values(MAP_CELLS, " ", MAP_CELLS, false), MAP_CELLS},
      {"tabs and blank lines", Values(MAP_CELLS, "\t\n\n", 7, false), MAP_CELLS},
      {"comma and blank", Values(MAP_CELLS, ", ", 13, true), MAP_CELLS},
      {"values past the 6000th", Values(MAP_CELLS + 50, ",", MAP_COLS, true), MAP_CELLS},
      {"only 100 values", Values(100, ",", MAP_COLS, true), 100},
      {"blank before a comma", "0 ,1,2,3\n", 1},
      {"two commas", "0,1,,2,3\n", 2},
      {"a letter", "0,1,2,x,4\n", 3},
      {"a sign alone", "0,1,-,3\n", 2},
      {"a number too large for an int", "0,1,99999999999,3\n", 2},
      {"empty file", "", 0},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("mapdata01.txt", c.text);
    // The other two layers are complete, so the checks on them fail if an early stop in the first
    // one carries over.
    dir.Write("mapdata02.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
    dir.Write("mapdata03.txt", Values(MAP_CELLS, " ", MAP_COLS, false));
    FillUntouched();
    LoadMap();
    EXPECT_EQ(CellsReadInOrder(&MapCell::chip), c.cellsRead);
    // Nothing may be stored from the bad value on: in "0,1,99999999999,3" cell 2 must not get a
    // cut-down number, nor may the 3 behind it land anywhere.
    EXPECT_TRUE(RestUntouched(&MapCell::chip, c.cellsRead));
    EXPECT_EQ(CellsReadInOrder(&MapCell::layer2), MAP_CELLS);
    EXPECT_EQ(CellsReadInOrder(&MapCell::spawn), MAP_CELLS);
  }
}

TEST(StageMap, SignsAndRowOrder) {
  ScratchDir dir;
  // The five values stand on three lines yet fill columns 0 to 4 of row 0: a line end only parts
  // values and does not begin a new map row. The last two are the limits of a 32-bit int.
  dir.Write("mapdata01.txt", "-3 +4\n-0,\n2147483647,-2147483648,");
  FillUntouched();
  LoadMap();
  EXPECT_EQ(stageMap[0][0].chip, -3);
  EXPECT_EQ(stageMap[1][0].chip, 4);
  EXPECT_EQ(stageMap[2][0].chip, 0);
  EXPECT_EQ(stageMap[3][0].chip, 2147483647);
  EXPECT_EQ(stageMap[4][0].chip, -2147483648);
  EXPECT_EQ(stageMap[5][0].chip, UNTOUCHED);
}

TEST(StageMap, MissingLayerIsNamedOnceAndKeepsItsFields) {
  ScratchDir dir;
  dir.Write("mapdata01.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  // A loader that gave up at the absent second layer would leave spawn untouched, which the last
  // check would catch.
  dir.Write("mapdata03.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  FillUntouched();
  testing::internal::CaptureStderr();
  LoadMap();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("./data/mapdata02.txt"), std::string::npos) << errors;
  // The first and last match being the same means the word occurs once. The check above rules out
  // both being npos.
  EXPECT_EQ(errors.find("mapdata"), errors.rfind("mapdata")) << errors;  // that one line only
  EXPECT_TRUE(RestUntouched(&MapCell::layer2, 0));
  EXPECT_EQ(CellsReadInOrder(&MapCell::chip), MAP_CELLS);
  EXPECT_EQ(CellsReadInOrder(&MapCell::spawn), MAP_CELLS);
}

// A layer that stops early says so in one line: the file, the value that could not be read and
// the text there. The layer keeps what was read; the complete layers say nothing.
TEST(StageMap, ALayerThatEndsEarlyIsNamedWithWhereItStopped) {
  // The value number counts from 1, so 100 good values stop at value 101. The quoted text starts
  // after any blanks and holds at most 16 bytes, with "..." when more follow: in "binary bytes"
  // six bytes and ten q's make up the 16.
  const struct {
    const char* name;
    std::string text;
    std::string line;
  } cases[] = {
      {"byte order mark", "\xef\xbb\xbf" "0,1,2\n",
       "varnox: map layer ./data/mapdata01.txt ends at value 1 of 6000, at "
       "\"\\xef\\xbb\\xbf0,1,2\\x0a\"\n"},
      {"binary bytes", Values(40, ",", MAP_COLS, true) + "\x01\x02\"zz\\" + std::string(30, 'q'),
       "varnox: map layer ./data/mapdata01.txt ends at value 41 of 6000, at "
       "\"\\x01\\x02\\\"zz\\\\qqqqqqqqqq\"...\n"},
      {"over-long number", "7,\n  123456789012,5",
       "varnox: map layer ./data/mapdata01.txt ends at value 2 of 6000, at \"123456789012,5\"\n"},
      {"short layer", Values(100, ",", MAP_COLS, true),
       "varnox: map layer ./data/mapdata01.txt ends at value 101 of 6000, at the end of the "
       "file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("mapdata01.txt", c.text);
    dir.Write("mapdata02.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
    // Ten values too many still make a complete layer. The exact match on stderr below would fail
    // if the surplus were reported.
    dir.Write("mapdata03.txt", Values(MAP_CELLS + 10, " ", MAP_COLS, false));
    testing::internal::CaptureStderr();
    LoadMap();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

// A FIFO in place of a layer is refused at once (it would wait for a writer for ever), as a
// missing layer is.
TEST(StageMap, AFifoLayerIsRefusedWithoutWaiting) {
  ScratchDir dir;
  dir.Write("mapdata01.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  dir.Write("mapdata03.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  // The path is relative, so this needs the scratch folder to be the current one and to hold data/
  // already.
  ASSERT_EQ(mkfifo("data/mapdata02.txt", 0600), 0);
  FillUntouched();
  testing::internal::CaptureStderr();
  LoadMap();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "varnox: cannot open map layer ./data/mapdata02.txt: not a regular file\n");
  EXPECT_TRUE(RestUntouched(&MapCell::layer2, 0));
  EXPECT_EQ(CellsReadInOrder(&MapCell::spawn), MAP_CELLS);
}

TEST(StageMap, ResetBringsBackReleasedSpawnsAndCraterChips) {
  ScratchDir dir;
  dir.Write("mapdata01.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  dir.Write("mapdata02.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  dir.Write("mapdata03.txt", Values(MAP_CELLS, ",", MAP_COLS, true));
  StartPlay();
  // Cell [4][290] has index 290 * 20 + 4 = 5804. Without the reset both counts would stop there,
  // as neither 0 nor 8 is that index.
  stageMap[4][290].spawn = 0;
  stageMap[4][290].chip = 8;
  ResetGame();
  EXPECT_EQ(CellsReadInOrder(&MapCell::chip), MAP_CELLS);
  EXPECT_EQ(CellsReadInOrder(&MapCell::spawn), MAP_CELLS);
}
