// front_end.h -- the shell around the game: the front menu opened from the title, the panel at the
// end of a game, and the keys the shell presses for the player to bring the game where a choice
// leads.
//
// The game is never touched: the program tells the shell what the game shows after each frame
// (FrontEndSeeGame), and the shell acts only through the keys the backend answers KeyDown with.
// While a panel or a drive is under way the player's own keys are held back from the game and
// the shell's are answered instead, so they are recorded like any key and every session stays a
// plain replay. While the front menu is open no game frame runs, as while paused.
#pragma once

#include <cstdint>
#include <string>

#include "front_end_hooks.h"

// What the game shows, as the shell needs to know it.
enum class GamePhase { Unknown, Title, ShipSelect, Sortie, SoundTest, Play, Tally, GameOver };

struct GameView {
  GamePhase phase = GamePhase::Unknown;
  int titleCursor = 0;     // the title's item: 0 start
  int shipChoice = 0;      // the ship select's ship shown: 0 TYPE-A, 1 TYPE-B
  bool selectFading = false;
};

// After each frame the game presented (the frame's thread).
void FrontEndSeeGame(const GameView& view);
GamePhase FrontEndPhase();

// The input, when the shell has something open that takes it (true: it was the shell's). Menu
// opens the front menu on the title.
bool FrontEndInput(FrontInput input);
bool FrontEndTakesInput();  // a menu or panel is open
// What the shell shows now as text, its heading first: a page of the front menu ("MENU",
// "REPLAYS", ...), the panel ("GAME OVER", "STAGE CLEAR"), or "" for neither (tools, tests).
std::string FrontEndScreenText();

// The front menu is open: the backend runs no game frame (as while paused) until it closes.
bool FrontEndHoldsGame();

// The player's live keys are held back from the game (a panel, a drive, or until the keys that
// chose are let go); the backend then answers KeyDown with FrontEndPresses alone.
bool FrontEndMasksKeys();
bool FrontEndPresses(int gameKey);  // platform.h KEY_*: the shell holds it this frame
void FrontEndLiveKeysHeld(bool anyHeld);  // once a frame, before the game reads its keys

// Escape reaches the game at once, except in a game under way (play, the tally): there it pauses
// and quitting asks first.
bool FrontEndEscapeQuitsAtOnce();

// The end of a game, seen by the program: the panel shows. rank (local, from 1; 0 unknown) and
// the board's verdict may come later, from any thread.
struct EndedGame {
  int score = 0;
  int ship = 1;        // 1 TYPE-A, 2 TYPE-B
  bool cleared = false;  // after the tally (the game is back on its title)
  int number = 0;        // the game within this session's replay, from 1
};
void FrontEndGameEnded(const EndedGame& game);
void FrontEndPostRank(int rank);
void FrontEndPostVerdict(const std::string& text);

// Starting at the title, the shell drives the game there (the program's --start).
void FrontEndDriveTo(NextLaunch::Kind kind, int ship);
// This session is practice (of the boss): the panel's Retry starts the same practice again.
void FrontEndPracticeSession(bool boss);

// Over the game's frame at presentation (CANVAS_WIDTH x CANVAS_HEIGHT): the title's hint, the
// panel, or the front menu. True when it drew something.
bool FrontEndShowing();
void DrawFrontEnd(uint32_t* frame);
