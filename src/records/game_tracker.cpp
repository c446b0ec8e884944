// game_tracker.cpp -- games told apart through scene changes.
#include "game_tracker.h"

namespace {

// Follows one game at a time through the scene sampled after each frame. TrackFrame opens a game
// when play begins, keeps its last frame and score current, and closes it when the scene leaves
// play and tally; TrackQuit closes one still open at the program's end. Both close through Finish,
// which clears playing, so a game is handed out once.
ReplayGame Finish(GameTracker& tracker, GameEnd end, int score) {
  tracker.playing = false;
  ReplayGame ended = tracker.game;
  ended.score = score;
  ended.end = end;
  return ended;
}

}  // namespace

bool TrackFrame(GameTracker& tracker, int frame, const PlaySample& sample, ReplayGame& ended) {
  const PlayScene lastScene = tracker.lastScene;
  tracker.lastScene = sample.scene;
  if (tracker.playing) {
    if (sample.scene == PlayScene::GameOver) {
      tracker.game.lastFrame = frame;
      ended = Finish(tracker, GameEnd::GameOver, sample.score);
      return true;
    }
    if (sample.scene != PlayScene::Play && sample.scene != PlayScene::Tally) {
      // The tally resets the game as it ends, so the score is the one seen a frame earlier.
      const GameEnd end = lastScene == PlayScene::Tally ? GameEnd::Cleared : GameEnd::Quit;
      // lastFrame stays at the frame before this one. A last score of 5000 and a bonus of 1200 end
      // as 6200; with no tally sampled the bonus is 0.
      ended = Finish(tracker, end, tracker.game.score + tracker.bonus);
      return true;
    }
    tracker.game.lastFrame = frame;
    tracker.game.score = sample.score;
    if (sample.scene == PlayScene::Tally) tracker.bonus = sample.tallyBonus;
    return false;
  }
  if (sample.scene == PlayScene::Play) {
    tracker.playing = true;
    tracker.bonus = 0;
    tracker.game = ReplayGame{};
    tracker.game.ship = sample.ship;
    tracker.game.score = sample.score;
    tracker.game.firstFrame = frame;
    tracker.game.lastFrame = frame;
  }
  return false;
}

bool TrackQuit(GameTracker& tracker, ReplayGame& ended) {
  if (!tracker.playing) return false;
  ended = Finish(tracker, GameEnd::Quit, tracker.game.score + tracker.bonus);
  return true;
}
