// front_end.cpp -- the shell's state: what the game shows, the end-of-game panel, the keys the
// shell presses to bring the game where a choice leads, and the player's keys held back meanwhile.
//
// A drive presses one key for one frame and lets it go the next, reading after each frame what the
// game shows, so the game's latches see the presses a player's fingers would make.
#include "front_end.h"

#include <mutex>

#include "front_menu.h"
#include "menu_page.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "platform/platform.h"
#include "preferences.h"

namespace {

constexpr uint32_t INFO_COLOUR = 0xc8d8ff;
constexpr int TITLE_HINT_Y = CANVAS_HEIGHT - OVERLAY_LINE_SIZE - 6;

GameView view;

// The drive under way.
NextLaunch::Kind driveTo = NextLaunch::None;
int driveShip = 0;   // 0 or 1, as the ship select counts
int pressNow = 0;    // the key held this frame (0: none)
bool waitRelease = false;

bool panelOpen = false;
bool practiceSession = false;
bool practiceBoss = false;
EndedGame ended;
MenuPage panel;

std::mutex postedMutex;  // rank and verdict come from the saves' and the board's threads
int postedRank = -1;
std::string postedVerdict;
int rank = -1;          // -1 not known yet, 0 not among the best
std::string verdict;

const char* ShipText(int ship) { return ship == 2 ? "TYPE-B" : "TYPE-A"; }

void StartDrive(NextLaunch::Kind kind, int ship) {
  driveTo = kind;
  driveShip = ship == 2 ? 1 : 0;
  pressNow = 0;
}

// The next frame's key for the drive, from what the game shows now; done once it is there.
void DriveStep() {
  const bool released = pressNow == 0;
  pressNow = 0;
  if (driveTo == NextLaunch::None) return;
  if ((driveTo == NextLaunch::Play && view.phase == GamePhase::Play) ||
      (driveTo == NextLaunch::ShipSelect && view.phase == GamePhase::ShipSelect)) {
    driveTo = NextLaunch::None;
    waitRelease = true;
    return;
  }
  if (!released) return;  // a frame with the key up between presses
  switch (view.phase) {
    case GamePhase::Title: pressNow = view.titleCursor != 0 ? KEY_UP : KEY_Z; break;
    case GamePhase::GameOver: pressNow = KEY_Z; break;  // a new game flies TYPE-A
    case GamePhase::ShipSelect:
      if (!view.selectFading) pressNow = view.shipChoice != driveShip ? KEY_RIGHT : KEY_Z;
      break;
    default: break;  // the sortie plays out on its own
  }
}

void ClosePanel() {
  panelOpen = false;
  waitRelease = true;
}

void Launch(NextLaunch::Kind kind, int ship = 1, int game = 0) {
  NextLaunch launch;
  launch.kind = kind;
  launch.ship = ship;
  launch.game = game;
  FrontEndLaunch(launch);
}

// After the tally the game is back on its title, where its own keys reach every choice; after a
// game over only a new TYPE-A game is, so the others start the game anew. A retry in practice
// stays practice; practising the boss starts anew at its arrival again.
void PanelRetry() {
  ClosePanel();
  if (!practiceBoss && (ended.cleared || ended.ship == 1)) {
    StartDrive(NextLaunch::Play, ended.ship);
    return;
  }
  NextLaunch launch;
  launch.kind = NextLaunch::Play;
  launch.ship = ended.ship;
  launch.practice = practiceSession;
  launch.boss = practiceBoss;
  FrontEndLaunch(launch);
}

void PanelShipSelect() {
  ClosePanel();
  if (ended.cleared)
    StartDrive(NextLaunch::ShipSelect, 1);
  else
    Launch(NextLaunch::ShipSelect);
}

void PanelTitle() {
  ClosePanel();
  if (!ended.cleared) Launch(NextLaunch::Title);
}

void PanelWatch() {
  ClosePanel();
  Launch(NextLaunch::Watch, 1, ended.number);
}

std::string RankText() {
  if (rank < 0) return "";
  if (rank == 0) return "Not among your best 10";
  return "Your best scores: #" + std::to_string(rank);
}

void BuildPanel() {
  // The same choice stays marked when a line comes in above it: the choices are the last rows.
  const int fromEnd = panel.cursor >= 0 ? int(panel.rows.size()) - panel.cursor : 0;
  panel = MenuPage{};
  panel.boxed = true;
  panel.heading = ended.cleared ? "STAGE CLEAR" : "GAME OVER";
  panel.rows.push_back({"Score " + std::to_string(ended.score) + "   " + ShipText(ended.ship),
                        nullptr, INFO_COLOUR});
  panel.rows.push_back({RankText(), nullptr, INFO_COLOUR});
  if (!verdict.empty()) panel.rows.push_back({verdict, nullptr, INFO_COLOUR});
  panel.rows.push_back({std::string("Retry (") + ShipText(ended.ship) + ")", PanelRetry});
  panel.rows.push_back({"Ship select", PanelShipSelect});
  panel.rows.push_back({"Title", PanelTitle});
  panel.rows.push_back({"Watch this game", PanelWatch});
  MenuPageReset(panel);
  if (fromEnd > 0) panel.cursor = int(panel.rows.size()) - fromEnd;
}

void TakePosted() {
  std::lock_guard lock(postedMutex);
  bool changed = false;
  if (postedRank >= 0) {
    rank = postedRank;
    postedRank = -1;
    changed = true;
  }
  if (!postedVerdict.empty()) {
    verdict = std::move(postedVerdict);
    postedVerdict.clear();
    changed = true;
  }
  if (changed && panelOpen) BuildPanel();
}

}  // namespace

void FrontEndSeeGame(const GameView& seen) {
  view = seen;
  DriveStep();
}

GamePhase FrontEndPhase() { return view.phase; }

bool FrontEndInput(FrontInput input) {
  if (FrontMenuIsOpen()) {
    FrontMenuInput(input);
    return true;
  }
  if (panelOpen) {
    TakePosted();
    switch (input) {
      case FrontInput::Up: MenuPageMove(panel, -1); break;
      case FrontInput::Down: MenuPageMove(panel, 1); break;
      case FrontInput::Confirm: MenuPageChoose(panel); break;
      default: break;
    }
    return true;
  }
  if (input == FrontInput::Menu && view.phase == GamePhase::Title && driveTo == NextLaunch::None) {
    FrontMenuOpen();
    return true;
  }
  return false;
}

bool FrontEndTakesInput() { return FrontMenuIsOpen() || panelOpen; }

std::string FrontEndScreenText() {
  if (FrontMenuIsOpen()) return FrontMenuText();
  TakePosted();
  return panelOpen ? MenuPageText(panel) : "";
}

bool FrontEndHoldsGame() { return FrontMenuIsOpen() && !FrontEndWantsExit(); }

bool FrontEndMasksKeys() { return panelOpen || driveTo != NextLaunch::None || waitRelease; }

bool FrontEndPresses(int gameKey) { return pressNow != 0 && pressNow == gameKey; }

void FrontEndLiveKeysHeld(bool anyHeld) {
  if (!anyHeld) waitRelease = false;
}

// Only a game under way (play, and the tally that ends it) has something to lose.
bool FrontEndEscapeQuitsAtOnce() {
  return view.phase != GamePhase::Play && view.phase != GamePhase::Tally;
}

void FrontEndGameEnded(const EndedGame& game) {
  ended = game;
  rank = -1;
  verdict.clear();
  {
    std::lock_guard lock(postedMutex);
    postedRank = -1;
    postedVerdict.clear();
  }
  driveTo = NextLaunch::None;
  panel = MenuPage{};
  panelOpen = true;
  BuildPanel();
}

void FrontEndPostRank(int posted) {
  std::lock_guard lock(postedMutex);
  postedRank = posted;
}

void FrontEndPostVerdict(const std::string& text) {
  std::lock_guard lock(postedMutex);
  postedVerdict = text;
}

void FrontEndDriveTo(NextLaunch::Kind kind, int ship) { StartDrive(kind, ship); }

void FrontEndPracticeSession(bool boss) {
  practiceSession = true;
  practiceBoss = boss;
}

bool FrontEndShowing() {
  return FrontMenuIsOpen() || panelOpen ||
         (view.phase == GamePhase::Title && driveTo == NextLaunch::None && !FrontEndWantsExit() &&
          GetDisplayPreferences().titleHint);
}

void DrawFrontEnd(uint32_t* frame) {
  TakePosted();
  if (FrontMenuIsOpen()) {
    DrawFrontMenu(frame);
  } else if (panelOpen) {
    DrawMenuPage(frame, panel);
  } else if (view.phase == GamePhase::Title && driveTo == NextLaunch::None &&
             GetDisplayPreferences().titleHint) {
    OverlayDrawBoxedLine(frame, "M: menu", -1, TITLE_HINT_Y);
  }
}
