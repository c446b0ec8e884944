// game_tracker.h -- telling the games of a session apart, from a sample of the game's state taken
// after each frame: where each game starts, where it ends, how, and with what score.
//
// A game starts when play begins (after the sortie, or at once from the game-over screen). It
// ends at the game-over screen, when the tally after the boss is over (its bonuses are added to
// the score), or when the program ends mid-game. The sample comes from the caller
// (dump/play_sample.h reads it from the game), so that records need not know the game.
#pragma once

#include "replay_file.h"

// Where the game is, as far as telling games apart goes.
enum class PlayScene { Elsewhere, Play, Tally, GameOver };

struct PlaySample {
  PlayScene scene = PlayScene::Elsewhere;
  int score = 0;
  int ship = 1;        // 1 or 2, as the ship select shows them
  int tallyBonus = 0;  // the tally's bonus total so far
};

struct GameTracker {
  bool playing = false;
  PlayScene lastScene = PlayScene::Elsewhere;
  int bonus = 0;
  ReplayGame game;
};

// Looks at the state after frame. True when a game ended with it; ended then holds that game.
bool TrackFrame(GameTracker& tracker, int frame, const PlaySample& sample, ReplayGame& ended);

// The program is ending: true when a game was under way; ended then holds it, ended by quitting.
bool TrackQuit(GameTracker& tracker, ReplayGame& ended);
