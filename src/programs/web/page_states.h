// page_states.h -- the scripted mode's saved states, as the runner's --save-state and
// --load-state: save-state=N writes the state taken at the start of frame N into the game's file
// system for the page to read back (SAVED_STATE_PATH), load-state=PATH starts from a state file
// the page put there.
#pragma once

constexpr char SAVED_STATE_PATH[] = "/saved.state";

// Before RunGame. False after one line on standard error when the request is bad or the file is
// no state of this build.
bool StartPageStates();

// After RunGame: false after one line on standard error when the state asked for was not saved or
// the loaded one did not fit the game.
bool FinishPageStates();
