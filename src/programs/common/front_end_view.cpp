// front_end_view.cpp -- the game's scene and menus' cursors, and its ended games, for the shell.
#include "front_end_view.h"

#include "game/screens/ship_select.h"
#include "game/screens/title.h"
#include "game/shell/game_state.h"
#include "platform/window/front_end.h"

namespace {

// Translates the game's globals and records into the plain structs the shell's front end takes.
// GameView and EndedGame are pushed to it, while the Listing functions only build a row and return
// it to the caller. No state is kept here between calls: scene, cursors and fade are read afresh
// each time. A scene without a case of its own is shown as Unknown.
GamePhase PhaseOf(int gameScene) {
  switch (gameScene) {
    case SCENE_TITLE: return GamePhase::Title;
    case SCENE_SHIP_SELECT: return GamePhase::ShipSelect;
    case SCENE_SORTIE: return GamePhase::Sortie;
    case SCENE_SOUND_TEST: return GamePhase::SoundTest;
    case SCENE_PLAY: return GamePhase::Play;
    case SCENE_RESULT: return GamePhase::Tally;
    case SCENE_GAME_OVER: return GamePhase::GameOver;
    default: return GamePhase::Unknown;
  }
}

// "2026-12-18T18:30:05Z" as "2026-12-18 18:30".
std::string ShortDate(const std::string& date) {
  // Both substr calls need this length: a start of 11 past the end of the string would throw. A
  // shorter date is passed on unchanged.
  if (date.size() < 16) return date;
  return date.substr(0, 10) + " " + date.substr(11, 5);
}

}  // namespace

void ShowGameToFrontEnd() {
  GameView view;
  view.phase = PhaseOf(scene);
  view.titleCursor = titleCursor;
  view.shipChoice = shipChoice;
  view.selectFading = selectFading != 0;
  FrontEndSeeGame(view);
}

void TellFrontEndGameEnded(const ReplayGame& game, int number) {
  if (game.end == GameEnd::Quit) return;
  EndedGame ended;
  ended.score = game.score;
  ended.ship = game.ship;
  // Quit has already returned, so an end other than Cleared reaches the shell as not cleared.
  ended.cleared = game.end == GameEnd::Cleared;
  ended.number = number;
  FrontEndGameEnded(ended);
}

ReplayListing ListingOfReplay(const std::string& file, const Replay& replay) {
  ReplayListing listing;
  listing.file = file;
  listing.date = ShortDate(replay.date);
  for (const ReplayGame& game : replay.games)
    listing.games.push_back({game.ship, game.score, GameEndName(game.end)});
  return listing;
}

ScoreListing ListingOfScore(int place, int score, const std::string& date, const std::string& replay,
                            int game) {
  // Place 1, score 52000 and "2026-12-18T18:30:05Z" give "1. 52000  2026-12-18"; a date shorter
  // than ten characters is shown whole.
  return {std::to_string(place) + ". " + std::to_string(score) + "  " + date.substr(0, 10), replay,
          game};
}

ScoreListing ListingOfBoardEntry(long long rank, long long score, const std::string& name) {
  return {std::to_string(rank) + ". " + std::to_string(score) + "  " + name, "", 0};
}
