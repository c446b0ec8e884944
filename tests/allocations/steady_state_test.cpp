// steady_state_test.cpp -- no heap allocation in the steady state of any scene, plain, traced or
// dumped: the runner's own option, key and output code drives the real game, and a counting
// allocator sees every frame. Left out: the first frame of each scene (where pictures and sounds
// load), the first second of the run (where the output files get their buffers) and the frames
// that show a glyph for the first time (where the font renders it into its cache).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "counting_allocator.h"
#include "game/shell/game_state.h"
#include "game/shell/main_loop.h"
#include "platform/font.h"
#include "platform/trace.h"
#include "programs/varnox-sim/options.h"
#include "programs/varnox-sim/outputs.h"
#include "records/keys_file.h"

namespace {

constexpr int WARM_UP_FRAMES = 60;

struct Scenario {
  const char* name;
  int frames;
  const char* keys;  // a keys file's text, or a path under the repository
};

// Title, then the sound test with a few choices played; the ship select held, the sortie, a game
// played with no keys until it is over, the game-over screen; the recorded run to the boss's
// defeat and the tally.
const Scenario SCENARIOS[] = {
    {"menus", 2300, "1101 down\n1103 z\n1300 right\n1400 z\n1600 down\n1700 right\n1800 z\n"},
    {"game_over", 7400, "2 z\n1200 z\n"},
    {"boss_run", 8300, "@tests/scripts/boss_run.keys"},
};

enum class Output { None, Trace, Dump };

struct SceneCount {
  int frames = 0;       // frames counted
  long long made = 0;   // allocations in them
  int firstFrame = 0;   // the first frame that allocated
};

class SteadyState : public ::testing::TestWithParam<std::tuple<int, Output>> {};

TEST_P(SteadyState, NoAllocationInAnyScene) {
  const Scenario& scenario = SCENARIOS[std::get<0>(GetParam())];
  const Output output = std::get<1>(GetParam());
  std::string keysPath = scenario.keys;
  if (keysPath[0] == '@') {
    keysPath = keysPath.substr(1);
  } else {
    keysPath = testing::TempDir() + "steady_" + std::to_string(getpid()) + ".keys";
    std::ofstream(keysPath) << scenario.keys;
  }
  std::vector<std::string> args = {"varnox-sim", "--frames", std::to_string(scenario.frames),
                                   "--keys", keysPath};
  if (output == Output::Trace) args.insert(args.end(), {"--trace", "/dev/null"});
  if (output == Output::Dump) args.insert(args.end(), {"--dump", "/dev/null"});
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  // As the runner's main sets up its run.
  SimOptions options;
  std::string error;
  ASSERT_EQ(ParseOptions(int(argv.size()), argv.data(), options, error), ParseResult::Run) << error;
  std::vector<KeySpan> keys;
  ASSERT_TRUE(LoadKeysFile(options.keysPath, keys, error)) << error;
  SimOutputs outputs;
  ASSERT_TRUE(OpenOutputs(options, outputs, error)) << error;
  SetFrameLimit(options.frames);
  KeyScriptStart(IndexKeySpans(keys), options.seed);

  std::map<int, SceneCount> scenes;
  int lastScene = -1, lastGlyphs = 0;
  long long before = 0;
  HeadlessSetFrameHook([&](int frame, const uint32_t* pixels) {
    WriteFrameOutputs(options, outputs, frame, pixels);
    const long long now = AllocationCount();
    const bool entered = scene != lastScene, newGlyph = FontGlyphCount() != lastGlyphs;
    lastScene = scene;
    lastGlyphs = FontGlyphCount();
    if (frame > WARM_UP_FRAMES && !entered && !newGlyph) {
      SceneCount& count = scenes[scene];
      ++count.frames;
      count.made += now - before;
      if (now != before && count.firstFrame == 0) count.firstFrame = frame;
    }
    before = AllocationCount();
  });
  if (outputs.traceStream) TraceStart(outputs.traceStream, options.traceOnly.c_str());
  EXPECT_EQ(RunGame(), 0);
  EXPECT_TRUE(CloseOutputs(options, outputs));
  HeadlessSetFrameHook(nullptr);

  ASSERT_FALSE(scenes.empty());
  for (const auto& [sceneNumber, count] : scenes) {
    EXPECT_EQ(count.made, 0) << scenario.name << ": scene " << sceneNumber << ", " << count.made
                             << " allocations in " << count.frames << " frames, the first in frame "
                             << count.firstFrame;
    RecordProperty("scene_" + std::to_string(sceneNumber) + "_frames", count.frames);
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<int, Output>>& info) {
  static const char* const OUTPUTS[] = {"plain", "trace", "dump"};
  return std::string(SCENARIOS[std::get<0>(info.param)].name) + "_" +
         OUTPUTS[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyState,
                         testing::Combine(testing::Range(0, int(std::size(SCENARIOS))),
                                          testing::Values(Output::None, Output::Trace,
                                                          Output::Dump)),
                         CaseName);

}  // namespace
