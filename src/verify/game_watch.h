// game_watch.h -- noticing, from the shared state after each frame, when a game starts and ends.
//
// A game starts when play begins (after the sortie, or at once from the game-over screen). It
// ends at the game-over screen, when the tally after the boss is over (its bonuses are added to
// the score), or when the program ends mid-game.
#pragma once

#include "game/shell/outside.h"
#include "records/replay_file.h"

struct GameWatch {
  bool playing = false;
  int lastScene = -1;
  int bonus = 0;
  ReplayGame game;
};

// Looks at the state after frame. True when a game ended with it; ended then holds that game.
bool WatchFrame(GameWatch& watch, int frame, const SceneSample& sample, ReplayGame& ended);

// The program is ending: true when a game was under way; ended then holds it, ended by quitting.
bool WatchQuit(GameWatch& watch, ReplayGame& ended);
