// outside.h -- the game's outside face: what the programs, the window's shell and the tests read
// of the game's state, written once here so that none of them repeats the game's own rules.
#pragma once

#include "game_state.h"

// The ship's hit box in stage pixels, right and bottom exclusive: its picture's rectangle inset
// 14 from the left, 15 from the top and the right, 13 from the bottom, each edge cut to a whole
// pixel. The enemies' shots hit the ship when they overlap it.
struct ShipBox {
  int left, top, right, bottom;
};

inline ShipBox ShipHitBox() {
  constexpr double LEFT_INSET = 14.0;
  constexpr double TOP_INSET = 15.0;
  constexpr double RIGHT_INSET = 15.0;
  constexpr double BOTTOM_INSET = 13.0;
  return {int(playerX + LEFT_INSET), int(playerY + TOP_INSET),
          int(playerX + playerW - RIGHT_INSET), int(playerY + playerH - BOTTOM_INSET)};
}

// True while a ship is in play and can be hit: in play and not yet shot down.
inline bool ShipInPlay() { return scene == SCENE_PLAY && playerDown == 0; }

// What a watcher of whole games reads after each frame (a game's start, its end and its score).
struct SceneSample {
  int scene;
  int score;
  int shipType;     // 0 or 1
  int resultTotal;  // the tally's bonus total so far
};

SceneSample SampleGame();
