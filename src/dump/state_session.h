// state_session.h -- a run's saved states, for the runner and the page's scripted mode: one
// loaded at the first frame, one taken at the start of a frame and written as a state file.
#pragma once

#include <string>

struct StateSession {
  std::string loadPath;  // "": start from frame 0
  int frames = 0;        // the run's frame limit (0: none), which the loaded state must not pass
  int saveFrame = 0;     // 0: none asked for
  std::string savePath;
  std::string version;  // the build's, named in the file written and asked of the one read
  // The replay practised the boss: its first frame in play becomes the boss's arrival as in the
  // window (unless a loaded state starts the run: it holds what it holds).
  bool atBoss = false;
};

// Reads the state file to load and arms both: the load at the first frame, the save at the start
// of its frame. False with error when the file cannot be read or is not a state of this build.
bool PrepareStates(const StateSession& session, std::string& error);

// After the game: false with error when the state asked for was not saved (the game ended
// before its frame, or the file could not be written) or the loaded one did not fit the game.
bool FinishStates(std::string& error);
