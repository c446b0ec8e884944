// play_sample.cpp -- the tracker's sample, from the game's own (game/shell/outside.h).
#include "play_sample.h"

#include "game/shell/outside.h"

// Takes one SampleGame reading and puts it in the tracker's terms; scenes other than the three
// named become Elsewhere, and shipType 1 becomes ship 2 while any other value becomes ship 1.
PlaySample SamplePlay() {
  const SceneSample game = SampleGame();
  PlaySample sample;
  switch (game.scene) {
    case SCENE_PLAY: sample.scene = PlayScene::Play; break;
    case SCENE_RESULT: sample.scene = PlayScene::Tally; break;
    case SCENE_GAME_OVER: sample.scene = PlayScene::GameOver; break;
    default: sample.scene = PlayScene::Elsewhere; break;
  }
  sample.score = game.score;
  sample.ship = game.shipType == 1 ? 2 : 1;
  sample.tallyBonus = game.resultTotal;
  return sample;
}
