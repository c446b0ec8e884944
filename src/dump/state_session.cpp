// state_session.cpp -- a run's saved states, taken and restored at the start of a frame.
#include "state_session.h"

#include <vector>

#include "base/file_write.h"
#include "base/regular_file.h"
#include "boss_arrival.h"
#include "platform/frame_observer.h"
#include "saved_state.h"
#include "state_file.h"

namespace {

// Carries a run's loading and saving of states through the variables below, which the calls
// before, during and after the game share. PrepareStates reads the file and sets the two hooks,
// AtFrameStart does the restoring and saving, FrameMayGoOn says no once failure is set, and
// FinishStates reports what went wrong. PrepareStates must come before the game's loop and
// FinishStates after it.
std::vector<uint8_t> loaded;  // the --load-state state until the first frame restores it
int saveFrame = 0;            // 0: none asked for
std::string savePath;
std::string version;
bool saved = false;
std::string failure;  // what went wrong inside the game's loop
bool bossWanted = false;

void AtFrameStart(int frame) {
  if (!loaded.empty()) {
    std::string why;
    // The restored state brings its own frame number, so a state of frame 500 with a save asked
    // for at 500 is saved at once.
    if (RestoreState(loaded.data(), loaded.size(), why))
      frame = SavedStateFrame(loaded.data());
    else
      failure = "--load-state: the state does not fit this game: " + why;
    // Emptied whether or not it fitted, so the restore is tried once.
    loaded.clear();
  }
  // Tried at each frame's start until it succeeds, and before the save, so that a state saved on
  // that frame includes the move.
  if (bossWanted && MoveToBossArrival()) bossWanted = false;
  if (saveFrame != 0 && frame == saveFrame && failure.empty()) {
    std::string error;
    if (!WriteFileAtomically(savePath, StateFileBytes(SaveState(), version), error))
      failure = "--save-state: " + error;
    // Means that the save was tried; if the write failed, FinishStates sees failure first.
    saved = true;
  }
}

// A state that does not fit ends the game before its first frame runs.
bool FrameMayGoOn(int) { return failure.empty(); }

}  // namespace

bool PrepareStates(const StateSession& options, std::string& error) {
  loaded.clear();
  saved = false;
  failure.clear();
  version = options.version;
  if (!options.loadPath.empty()) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRegularFile(options.loadPath.c_str(), StateFileMostBytes(), &bytes, &why) ||
        !ParseStateFile(bytes.data(), bytes.size(), version, loaded, why)) {
      error = "--load-state " + options.loadPath + ": " + why;
      return false;
    }
    const int frame = SavedStateFrame(loaded.data());
    // A limit of 0 means none, and a state starting exactly at the limit is accepted.
    if (options.frames != 0 && options.frames < frame) {
      error = "--load-state: the state starts at frame " + std::to_string(frame) +
              ", past --frames " + std::to_string(options.frames);
      return false;
    }
    if (options.saveFrame != 0 && options.saveFrame < frame) {
      error = "--save-state: frame " + std::to_string(options.saveFrame) +
              " comes before the loaded state's frame " + std::to_string(frame);
      return false;
    }
  }
  saveFrame = options.saveFrame;
  savePath = options.savePath;
  bossWanted = options.atBoss && loaded.empty();
  // With nothing to load, save or move, the hooks are not set here.
  if (!loaded.empty() || saveFrame != 0 || bossWanted) {
    SetFrameStartHook(AtFrameStart);
    SetFrameGate(FrameMayGoOn);
  }
  return true;
}

bool FinishStates(std::string& error) {
  if (!failure.empty()) {
    error = failure;
    return false;
  }
  if (saveFrame != 0 && !saved) {
    error = "--save-state: the game ended before frame " + std::to_string(saveFrame) +
            "; no state was saved";
    return false;
  }
  return true;
}
