// sim_runner_test.cpp -- varnox-sim: its command line, keys files, state dumps, traces and
// screenshots, run as a process the way other tests and tools use it.
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "dump/dump.h"
#include "dump/state_table.h"
#include "game/actors/objects.h"
#include "game/shell/game_state.h"
#include "game/stage/map.h"
#include "game/stage/view.h"
#include "platform/platform.h"
#include "programs/varnox-sim/screenshot.h"
#include "records/keys_file.h"
#include "sim_process.h"

namespace {

// Starts one character in, past the opening bracket, so the text must not be empty. strtoll skips
// the blanks after a comma by itself, and at the closing bracket it converts nothing, which leaves
// end equal to at and stops the loop. "[]" gives an empty list.
std::vector<long long> JsonInts(const std::string& array) {
  std::vector<long long> values;
  const char* at = array.c_str() + 1;
  char* end = nullptr;
  for (long long value = strtoll(at, &end, 10); end != at; value = strtoll(at, &end, 10)) {
    values.push_back(value);
    at = end + (*end == ',' ? 1 : 0);
  }
  return values;
}

// std::stoi throws when a line has no frame field, so a malformed dump line fails the test instead
// of being passed over.
std::vector<int> DumpedFrames(const std::string& out) {
  std::vector<int> frames;
  for (const std::string& line : SplitLines(out))
    frames.push_back(std::stoi(JsonField(line, "frame")));
  return frames;
}

// Reads through libpng's simplified interface, which needs the struct zeroed and its version set
// before the first call. The pixels come back as packed rows from the top, three bytes each in the
// order red, green, blue.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is chosen after the header is read, because beginning the read fills this field
  // with the file's own format. PNG_IMAGE_SIZE depends on it, so the buffer can be sized only
  // after this line.
  image.format = PNG_FORMAT_RGB;
  width = int(image.width);
  height = int(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

TEST(SimRunner, DumpsEveryFrameOfTheStartState) {
  const SimRun run = RunSim({"--frames", "3", "--dump", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  // Stops here on a wrong count, since the loop below indexes three lines. The frames in the dump
  // count from 1, not 0.
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    EXPECT_EQ(JsonField(line, "frame"), std::to_string(i + 1));
    EXPECT_EQ(JsonField(line, "scene"), std::to_string(SCENE_TITLE));
    EXPECT_EQ(JsonField(line, "lives"), "5");
    EXPECT_EQ(JsonField(line, "score"), "0");
    // The title never scrolls: the view stays where ResetGame put it.
    EXPECT_EQ(JsonField(line, "scrollY"), std::to_string(SCROLL_Y_START));
    for (const char* pool : {"shots", "enemies", "bosses", "explosions", "sparks"})
      EXPECT_EQ(JsonField(line, pool), "[]") << pool;
  }
  // Walks the state table itself, so a variable added there is checked without touching this test.
  // JsonField gives an empty text only for a missing key.
  for (int i = 0; i < STATE_VALUE_COUNT; ++i)
    EXPECT_NE(JsonField(lines[0], STATE_VALUES[i].name), "") << STATE_VALUES[i].name;
}

TEST(SimDump, LiveSlotsAndDoublesReadBackExactly) {
  // This sum is not the double nearest to 0.3, so a dump with too few digits would read back as a
  // different number.
  playerX = 0.1 + 0.2;
  // JSON has no way to write NaN, so the dump must put null in its place.
  playerY = std::nan("");
  GameObject& shot = shots[3];
  shot = GameObject{};
  shot.active = 1;
  shot.x = 1.0 / 3.0;
  shot.y = -1e-300;
  shot.w = 10;
  shot.h = 12;
  shot.hp = -1;
  shot.speed = 10;
  shot.angle = 270;
  shot.kind = 2;
  shot.pattern = 4;
  // Different values in each slot show a wrong order as well as a missing one. The expected text
  // below, 1 to 6, also fixes WORK_SLOTS at six.
  for (int i = 0; i < WORK_SLOTS; ++i) shot.work[i] = i + 1;
  shot.drawAngle = -45;
  sparks[49].active = 1;

  std::string line;
  AppendFrameJson(line, 42, false, {});
  ASSERT_EQ(line.back(), '\n');
  // AppendFrameJson ends each record with a newline, which is checked and then taken off so that
  // only the object is left to read.
  line.pop_back();

  EXPECT_EQ(JsonField(line, "frame"), "42");
  EXPECT_EQ(strtod(JsonField(line, "playerX").c_str(), nullptr), 0.1 + 0.2);
  EXPECT_EQ(JsonField(line, "playerY"), "null");
  // JsonField returns the first match in the text it is given, so the fields of a slot are looked
  // up in the pool's own text. In the whole line, "slot" could match another pool that comes
  // earlier.
  const std::string pool = JsonField(line, "shots");
  ASSERT_EQ(JsonArrayCount(pool), 1);
  const std::string slot = pool.substr(1, pool.size() - 2);
  EXPECT_EQ(JsonField(slot, "slot"), "3");
  // Compared for exact equality on purpose: the printed digits must lead strtod back to the same
  // double, even for a value as small as -1e-300.
  EXPECT_EQ(strtod(JsonField(slot, "x").c_str(), nullptr), 1.0 / 3.0);
  EXPECT_EQ(strtod(JsonField(slot, "y").c_str(), nullptr), -1e-300);
  const std::pair<const char*, const char*> fields[] = {
      {"w", "10"},          {"h", "12"},   {"hp", "-1"},     {"speed", "10"},
      {"angle", "270"},     {"kind", "2"}, {"pattern", "4"}, {"work", "[1, 2, 3, 4, 5, 6]"},
      {"drawAngle", "-45"},
  };
  for (const auto& [name, value] : fields) EXPECT_EQ(JsonField(slot, name), value) << name;
  // Only live slots are written, so the index is carried in the record: the single spark is the
  // first element of the array but still reports slot 49.
  EXPECT_EQ(JsonField(JsonField(line, "sparks"), "slot"), "49");
  EXPECT_EQ(JsonField(line, "enemies"), "[]");
}

TEST(SimDump, MapLayersGoRowByRowFromTheTop) {
  // The array is indexed column first, while the dump goes row by row, so column 3 of row 1
  // belongs at 1 * MAP_COLS + 3. This is the cell that tells the two orders apart, as the last
  // cell of the map comes last in both.
  stageMap[3][1].chip = 77;
  stageMap[MAP_COLS - 1][MAP_ROWS - 1].spawn = 5;
  std::string line;
  AppendFrameJson(line, 1, true, {});
  const std::vector<long long> chip = JsonInts(JsonField(line, "chip"));
  const std::vector<long long> spawn = JsonInts(JsonField(line, "spawn"));
  ASSERT_EQ(chip.size(), size_t(MAP_CELLS));
  ASSERT_EQ(spawn.size(), size_t(MAP_CELLS));
  EXPECT_EQ(chip[1 * MAP_COLS + 3], 77);
  EXPECT_EQ(spawn[MAP_CELLS - 1], 5);
  EXPECT_EQ(spawn[MAP_ROWS - 1], 0);  // column-major order would put it here
}

TEST(SimRunner, DumpFramesSelectsAndDumpMapAddsTheLayers) {
  const SimRun run =
      RunSim({"--frames", "12", "--dump", "-", "--dump-frames", "12,2,5-7", "--dump-map"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The list is given out of order, yet the lines come in the order the frames run. Both ends of
  // 5-7 are included.
  EXPECT_EQ(DumpedFrames(run.out), (std::vector<int>{2, 5, 6, 7, 12}));
  for (const std::string& line : SplitLines(run.out)) {
    EXPECT_EQ(JsonArrayCount(JsonField(line, "chip")), MAP_CELLS);
    EXPECT_EQ(JsonArrayCount(JsonField(line, "spawn")), MAP_CELLS);
  }
  // Without --dump-map the key is absent altogether, not an empty array. Using at(0) makes a run
  // with no output throw instead of reading past the vector.
  EXPECT_EQ(JsonField(SplitLines(RunSim({"--frames", "1", "--dump", "-"}).out).at(0), "chip"), "");
}

TEST(SimRunner, DumpOnlyKeepsTheNamedVariablesAndPools) {
  const SimRun run = RunSim({"--frames", "1", "--dump", "-", "--dump-only", "lives,bosses"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, so any extra field fails the test. The frame number stays in the
  // line although --dump-only did not name it.
  EXPECT_EQ(run.out, "{\"frame\": 1, \"lives\": 5, \"bosses\": []}\n");
}

TEST(SimRunner, BadCommandLinesExitWithStatusTwo) {
  // Inputs are read only from regular files: a FIFO would hang the run, a folder holds no keys.
  const std::string fifo = TempPath("keys.fifo");
  // mkfifo fails if the path exists, and a process id can come round again, so a leftover from an
  // earlier run is removed first.
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Besides unreadable inputs, these cover missing values, numbers out of range (4294967296 is one
  // more than 32 bits hold), reversed or empty frame ranges, pass 0, and options that need another
  // one: --dump-map and --dump-only want --dump, --trace-only wants --trace.
  const std::vector<std::vector<std::string>> cases = {
      {"--keys", fifo},
      {"--keys", testing::TempDir()},
      {"--keys", "/dev/zero"},
      {"--bogus"},
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "3x"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--dump", "-", "--dump-frames", "7-3"},
      {"--dump", "-", "--dump-frames", "1,,2"},
      {"--dump-map"},
      {"--dump-only", "lives"},
      {"--dump", "-", "--dump-only", "lives,noSuchThing"},
      {"--trace-only", "PresentFrame"},
      {"--shot", "0:a.png"},
      {"--shot", "3"},
      {"--shot", "3:"},
      {"--keys", "/nonexistent/keys.txt"},
      {"--dump", "/nonexistent/dump.jsonl"},
  };
  // Each case is copied because the frame limit is inserted into it. The message text is built
  // before that, so a failure shows only the arguments of the case itself.
  for (std::vector<std::string> args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    args.insert(args.begin(), {"--frames", "2"});  // a run wrongly started still ends
    const SimRun run = RunSim(args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.err, "") << shown;
  }
  // The FIFO has to exist until the loop is over, since the first case opens the run on it.
  unlink(fifo.c_str());
  // Usage goes to standard error with a failing status when an option is unknown, but asking for
  // help is a success and prints to standard output.
  const SimRun unknown = RunSim({"--bogus"});
  EXPECT_NE(unknown.err.find("usage:"), std::string::npos);
  const SimRun help = RunSim({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--dump-frames"), std::string::npos);
}

TEST(SimKeys, SpansCommentsAndCombinedKeys) {
  const std::string path = WriteTempFile("keys.txt",
                                         "# opening moves\n"
                                         "1-3 z+up   # fire while climbing\n"
                                         "\n"
                                         "  5\tspace\n"
                                         "7 left + right\n"
                                         "2 down\n");
  std::vector<KeySpan> spans;
  std::string error;
  ASSERT_TRUE(LoadKeysFile(path, spans, error)) << error;
  struct Case {
    int frame;
    int scanCode;
    bool held;
  };
  // Spans include both ends, so up is held in frame 3 and z is not in frame 4. Lines add to each
  // other whatever their order: in frame 2 both z from "1-3" and down from the last line are held.
  const Case cases[] = {
      {1, KEY_Z, true},     {3, KEY_UP, true}, {4, KEY_Z, false},     {0, KEY_Z, false},
      {5, KEY_SPACE, true}, {5, KEY_Z, false}, {7, KEY_LEFT, true},   {7, KEY_RIGHT, true},
      {2, KEY_DOWN, true},  {2, KEY_Z, true},  {6, KEY_SPACE, false}, {1, KEY_ESCAPE, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyHeldInFrame(spans, c.frame, c.scanCode), c.held) << c.frame << " " << c.scanCode;
}

// The index the programs ask gives the plain reading's answer for every frame and key, whatever
// the spans: overlapping, repeated, out of order, touching, far apart.
TEST(SimKeys, TheIndexAnswersAsEverySpanWould) {
  const int codes[] = {KEY_ESCAPE, KEY_Z, KEY_SPACE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
  unsigned state = 7;
  // A small generator with a fixed start, so every run tests the same spans and a failing round
  // can be repeated. Unsigned arithmetic wraps by definition. The result lies in 0 to below - 1,
  // and below must not be 0.
  auto next = [&state](unsigned below) { return (state = state * 1103515245u + 12345u) % below; };
  for (int round = 0; round < 20; ++round) {
    std::vector<KeySpan> spans;
    // The count runs from 0 to 39, so an empty list of spans can occur too.
    for (int i = 0, count = int(next(40)); i < count; ++i) {
      KeySpan span;
      span.frames.from = 1 + int(next(300));
      // Every fifth span may reach 199 frames past its start and the others at most 5, which mixes
      // long overlaps with short touching ones. The latest possible end is 300 + 199 = 499.
      span.frames.to = span.frames.from + int(next(i % 5 == 0 ? 200 : 6));
      for (int k = 0, keys = 1 + int(next(3)); k < keys; ++k)
        span.keys.push_back(codes[next(7)]);
      spans.push_back(span);
    }
    const std::vector<KeyMaskSpan> index = IndexKeySpans(spans);
    // Frame 0 comes before every span and 520 after the last possible end, so the answers outside
    // the spans are compared as well.
    for (int frame = 0; frame <= 520; ++frame)
      for (int code : codes)
        ASSERT_EQ(MaskSpansHold(index, frame, code), KeyHeldInFrame(spans, frame, code))
            << "round " << round << ", frame " << frame << ", key " << code;
  }
}

TEST(SimKeys, MalformedLinesNameTheirLine) {
  for (const char* bad : {"0 z", "3-1 z", "x z", "1", "1 q", "1 z+", "1 z up", "1-2-3 z",
                          "99999999999 z", "1 Z", "-2 z"}) {
    const std::string path = WriteTempFile("bad_keys.txt", std::string("1 z\n") + bad + "\n");
    std::vector<KeySpan> spans;
    std::string error;
    EXPECT_FALSE(LoadKeysFile(path, spans, error)) << bad;
    EXPECT_NE(error.find("bad_keys.txt:2:"), std::string::npos) << bad << " -> " << error;
  }
}

TEST(SimRunner, KeysFileDrivesTheGameAndABadLineStopsIt) {
  const SimRun bad = RunSim({"--trace", "-", "--keys", WriteTempFile("k1", "1 z\n2 jump\n")});
  EXPECT_EQ(bad.status, 2);
  // An empty trace shows that the keys file is checked as a whole before the game starts: not even
  // the start-up calls of frame 0 are written.
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find(":2:"), std::string::npos) << bad.err;

  // Escape held from the first pass: the loop ends before anything is presented.
  const SimRun atOnce =
      RunSim({"--frames", "20", "--trace", "-", "--keys", WriteTempFile("k2", "1 esc\n")});
  EXPECT_EQ(atOnce.status, 0);
  EXPECT_EQ(atOnce.out.find("PresentFrame"), std::string::npos);
  EXPECT_NE(atOnce.out.find("1 LibEnd"), std::string::npos);

  // Escape from pass 4: only passes 1 to 3 are presented, though the limit is 20.
  const SimRun later =
      RunSim({"--frames", "20", "--dump", "-", "--keys", WriteTempFile("k3", "# quit\n4-6 esc\n")});
  EXPECT_EQ(later.status, 0);
  // Leaving by Escape counts as a normal end with status 0. The pass that sees the key writes no
  // dump line, so 3 is the last frame.
  EXPECT_EQ(DumpedFrames(later.out), (std::vector<int>{1, 2, 3}));

  // Z in pass 2 alone, after a pass with it up: the title acts on it in that very pass.
  const SimRun confirm =
      RunSim({"--frames", "3", "--dump", "-", "--keys", WriteTempFile("k4", "2 z\n")});
  const std::vector<std::string> lines = SplitLines(confirm.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(JsonField(lines[0], "scene"), std::to_string(SCENE_TITLE));
  EXPECT_EQ(JsonField(lines[1], "scene"), std::to_string(SCENE_SHIP_SELECT));
}

TEST(SimRunner, TraceShowsStartUpAtFrameZeroThenEachFrame) {
  const SimRun run = RunSim({"--frames", "2", "--seed", "7", "--trace", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  // Start-up in the main loop's order, with ResetGame's loads in theirs.
  const std::vector<std::string> startUp = {
      "0 ChangeWindowMode 1",
      "0 SetupScreen 240 320 32 60",
      "0 SetCaption \"Varnox\"",
      "0 LibInit",
      "0 PrintText 0 0 \"データ読み込み中\" #ffffff #000000",
      "0 LoadPicture ./data/chara_.png",
      "0 LoadPicture ./data/bullet.png",
      "0 LoadPicture ./data/Enemy.png",
      "0 LoadPicture ./data/bakuhatsu.png",
      "0 LoadSoundClip ./data/b.wav 3",
      "0 LoadSoundClip ./data/bi.wav 3",
      "0 LoadSoundClip ./data/ui-n.wav 3",
      "0 LoadPicture ./data/zanki.png",
      "0 LoadPicture ./data/title.png",
      "0 LoadPicture ./data/syutugeki.png",
      "0 LoadPicture ./data/back.png",
      "0 LoadPicture ./data/jikidetect.png",
      "0 LoadPicture ./data/jikidetect2.png",
      "0 LoadPicture ./data/jikidetect0.png",
      "0 LoadPicture ./data/skyship.png",
      "0 LoadPictureTiles ./data/mapchip.bmp 2750 22 125 16 16",
      "0 GetTickMs 7",
      "0 SelectBackBuffer -2",
  };
  // There must be more lines than the start-up list, which makes the indexing below valid and
  // leaves something for the frame checks. GetTickMs in that list returns the number given with
  // --seed.
  ASSERT_GT(lines.size(), startUp.size());
  for (size_t i = 0; i < startUp.size(); ++i) EXPECT_EQ(lines[i], startUp[i]) << i;

  // Each pass: cleared first, presented last; after the last pass only LibEnd.
  std::vector<std::string> frames(lines.begin() + long(startUp.size()), lines.end());
  ASSERT_FALSE(frames.empty());
  // The loop ends after two presented passes, but by then the frame count has moved on to 3, so
  // the closing call carries that number.
  EXPECT_EQ(frames.back(), "3 LibEnd");
  frames.pop_back();
  int frame = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Only the clearing call of the next frame moves the counter on. Every other line must begin
    // with the current number, so a call made before the clear or numbered out of turn fails.
    // Searching with rfind from position 0 is a test for a prefix.
    if (frames[i] == std::to_string(frame + 1) + " ClearBackBuffer") ++frame;
    EXPECT_EQ(frames[i].rfind(std::to_string(frame) + " ", 0), 0u) << frames[i];
    // Key reads and colour making are left out of the trace, and these two checks keep it so.
    EXPECT_EQ(frames[i].find(" KeyDown"), std::string::npos);
    EXPECT_EQ(frames[i].find(" MakeColor"), std::string::npos);
  }
  EXPECT_EQ(frame, 2);
  EXPECT_EQ(frames.back(), "2 PresentFrame");
}

TEST(SimRunner, TraceOnlyKeepsTheNamedOperations) {
  const std::string path = TempPath("trace.txt");
  const SimRun run =
      RunSim({"--frames", "2", "--trace", path, "--trace-only", "PresentFrame,GetTickMs"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The file holds the named operations and nothing else, start-up included. Without --seed the
  // tick call gives 1.
  EXPECT_EQ(ReadFile(path), "0 GetTickMs 1\n1 PresentFrame\n2 PresentFrame\n");
}

TEST(SimRunner, ShotWritesTheFramesAskedFor) {
  const std::string second = TempPath("pass2.png");
  const std::string third = TempPath("pass3.png");
  const std::string never = TempPath("pass9.png");
  const SimRun run = RunSim(
      {"--frames", "3", "--shot", "2:" + second, "--shot", "3:" + third, "--shot", "9:" + never});
  // One picture was asked for pass 9 of a run of 3, which gives status 1, apart from the 2 of a
  // bad command line. The pictures that could be taken must still be written.
  EXPECT_EQ(run.status, 1);
  for (const std::string& path : {second, third}) {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(path, width, height, rgb)) << path;
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
  }
  EXPECT_NE(run.err.find("pass 9 was never presented"), std::string::npos) << run.err;
}

TEST(SimScreenshot, PixelsKeepTheirPlaceAndColour) {
  constexpr int W = 240;
  constexpr int H = 320;
  // Each channel follows a different rule, so swapped channels, mirrored rows or a wrong stride
  // all change some pixel: red is x, green the low byte of y, blue the low byte of x ^ y. At (17,
  // 300) that is 17, 44 and 61.
  std::vector<uint32_t> argb(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      argb[y * W + x] =
          0xff000000u | uint32_t(x) << 16 | uint32_t(y & 0xff) << 8 | (uint32_t(x ^ y) & 0xff);
  const std::string path = TempPath("pattern.png");
  ASSERT_TRUE(WriteScreenshot(path, argb.data(), W, H));
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(ReadPng(path, width, height, rgb));
  // Three bytes a pixel without row padding, which the index below relies on.
  ASSERT_EQ(rgb.size(), size_t(W * H * 3));
  for (const auto& [x, y] : {std::pair{0, 0}, {239, 0}, {0, 319}, {17, 300}, {239, 319}}) {
    const uint8_t* pixel = &rgb[(y * W + x) * 3];
    EXPECT_EQ(pixel[0], x);
    EXPECT_EQ(pixel[1], y & 0xff);
    EXPECT_EQ(pixel[2], (x ^ y) & 0xff);
  }
  // The capture has to begin before the failing call and be ended by GetCapturedStderr, or the
  // message would go to the test's own output.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteScreenshot("/nonexistent/shot.png", argb.data(), W, H));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/shot.png"), std::string::npos) << err;
}
