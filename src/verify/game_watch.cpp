// game_watch.cpp -- games seen through scene changes.
#include "game_watch.h"

#include "game/shell/game_state.h"

namespace {

// Turns the scene seen after each frame into finished games. WatchFrame opens a game at
// SCENE_PLAY, keeps its score and last frame current through play and result, and closes it
// through Finish at another scene; WatchQuit closes one still open. Frames must come in order,
// since an ending may rest on the previous frame's scene and score.
ReplayGame Finish(GameWatch& watch, GameEnd end, int score) {
  watch.playing = false;
  ReplayGame ended = watch.game;
  ended.score = score;
  ended.end = end;
  return ended;
}

}  // namespace

bool WatchFrame(GameWatch& watch, int frame, const SceneSample& sample, ReplayGame& ended) {
  const int lastScene = watch.lastScene;
  watch.lastScene = sample.scene;
  if (watch.playing) {
    if (sample.scene == SCENE_GAME_OVER) {
      // The game-over frame belongs to the game; with the other endings lastFrame stays at the
      // frame before.
      watch.game.lastFrame = frame;
      ended = Finish(watch, GameEnd::GameOver, sample.score);
      return true;
    }
    if (sample.scene != SCENE_PLAY && sample.scene != SCENE_RESULT) {
      // The tally resets the game as it ends, so the score is the one seen a frame earlier.
      const GameEnd end = lastScene == SCENE_RESULT ? GameEnd::Cleared : GameEnd::Quit;
      // A score of 5000 with a result total of 1200 ends as 6200; bonus is 0 if no result scene
      // was seen.
      ended = Finish(watch, end, watch.game.score + watch.bonus);
      return true;
    }
    watch.game.lastFrame = frame;
    watch.game.score = sample.score;
    if (sample.scene == SCENE_RESULT) watch.bonus = sample.resultTotal;
    return false;
  }
  if (sample.scene == SCENE_PLAY) {
    watch.playing = true;
    watch.bonus = 0;
    watch.game = ReplayGame{};
    watch.game.ship = sample.shipType == 1 ? 2 : 1;
    watch.game.score = sample.score;
    watch.game.firstFrame = frame;
    watch.game.lastFrame = frame;
  }
  return false;
}

bool WatchQuit(GameWatch& watch, ReplayGame& ended) {
  if (!watch.playing) return false;
  ended = Finish(watch, GameEnd::Quit, watch.game.score + watch.bonus);
  return true;
}
