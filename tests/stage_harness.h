// stage_harness.h -- test helpers: a scratch data folder, play frames on the headless platform,
// and the platform-call trace read back as lines.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "game/shell/game_state.h"
#include "game/shell/play_frame.h"
#include "platform/platform.h"
#include "platform/run_state.h"
#include "trace_capture.h"

namespace stage_test {

// A fresh working directory holding an empty data/ folder, so the game reads only the files a
// test writes there. The previous working directory comes back when it goes out of scope.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/varnox-stage-XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directory(root_ / "data");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / "data" / name) << text;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(root_ / "data" / name); }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

using Call = TracedCall;

// The frame number of the last StartPlay: play frames are counted from it.
inline int playFrameBase = 0;

// Starts the headless platform as the game does, resets the game and enters the play scene.
inline void StartPlay() {
  ChangeWindowMode(1);
  SetupScreen(240, 320, 32, 60);
  LibInit();
  ResetGame();
  SelectBackBuffer(-2);
  scene = SCENE_PLAY;
  playFrameBase = RunFrame();
}

// The current play frame, 1 for the first after StartPlay.
inline int PlayFrameNumber() { return RunFrame() - playFrameBase; }

// One pass of the main loop in the play scene; returns its play frame number.
inline int RunPlayFrame() {
  ProcessMessage();
  ClearBackBuffer();
  PlayFrame();
  PresentFrame();
  return PlayFrameNumber();
}

}  // namespace stage_test
