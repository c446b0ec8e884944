// front_menu.cpp -- the front menu's entries and their pages, over the game held on its title.
//
// ENTRIES is the menu: a line and what choosing it opens. A new entry is one more line there.
#include "front_menu.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "key_names.h"
#include "menu_page.h"
#include "options_screen.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "practice_menu.h"
#include "preferences.h"

namespace {

// Keeps the front menu as a stack of pages: choosing a row runs its function, which may push a
// page, Back pops one, and an empty stack means closed. The options screen is no page but lies
// over the stack, so it is asked first for input, text and drawing. Answers from the board arrive
// on another thread and are only stored under boardMutex; TakeBoardLines moves them into the page
// when the menu is next drawn, read as text or given input. FrontMenuOpen must come before
// FrontMenuInput, which works on the top page.
constexpr uint32_t HEADING_COLOUR = 0x90b0ff;
constexpr const char* PAGE_HINT = "Fire: choose   Esc: back";
constexpr const char* READ_HINT = "Esc: back";
constexpr int PAGE_STEP = 8;  // rows a left or right press scrolls by

std::vector<MenuPage> pages;  // the stack; empty: closed

// Resets the page once its rows are complete, so build a page fully before pushing it.
void Push(MenuPage page) {
  MenuPageReset(page);
  pages.push_back(std::move(page));
}

// Popping the last page closes the menu, which is how Back on the first page leaves it.
void Pop() {
  if (!pages.empty()) pages.pop_back();
}

std::string FirstKey(int action) {
  const std::vector<int>& keys = GetInputBindings().keys[size_t(action)];
  return keys.empty() ? "-" : KeyNameOfCode(keys.front());
}

const char* ShipText(int ship) { return ship == 2 ? "TYPE-B" : "TYPE-A"; }

// Only leaves the request: FrontEndLaunch stores it and raises the exit flag, and the pages stay
// as they are until the game's loop ends.
void Watch(const std::string& file, int game) {
  NextLaunch launch;
  launch.kind = NextLaunch::Watch;
  launch.replay = file;
  launch.game = game;
  FrontEndLaunch(launch);
}

// Pushes nothing, so the page that opened the options, the menu or Controls, is on top again when
// they hide.
void OpenOptions() { OptionsScreenShow(); }

void OpenPractice() { Push(PracticeMenuPage()); }

void OpenControls() {
  MenuPage page;
  page.heading = "CONTROLS";
  page.hint = READ_HINT;
  const InputBindings& bindings = GetInputBindings();
  for (int action = 0; action < BIND_ACTION_COUNT; ++action) {
    std::string name = BindingActionName(action);
    // toupper is undefined for negative values, hence the cast through unsigned char.
    name[0] = char(toupper(static_cast<unsigned char>(name[0])));
    page.rows.push_back({name + ": " + BoundNames(bindings.keys[size_t(action)], true), nullptr});
    page.rows.push_back({"    pad: " + BoundNames(bindings.buttons[size_t(action)], false), nullptr,
                         HEADING_COLOUR});
  }
  page.rows.push_back({FrontEndGetHooks().escapeOnlyPauses ? "Esc: pause"
                                                             : "Esc: quit on the title, pause in play",
                       nullptr});
  page.rows.push_back({"F7/F8 effects, F9/F10 music, F11 full", nullptr});
  page.rows.push_back({"In practice: Shift+F1-F3 save, F1-F3", nullptr});
  page.rows.push_back({"load, Backspace rewind, F4 slow", nullptr});
  // The one row of this page with something to open; the others carry nullptr and are text to
  // read.
  page.rows.push_back({"Change them in Options", OpenOptions});
  Push(std::move(page));
}

// The board's lines and replays come from the program's thread; they are put in at the next
// draw.
std::mutex boardMutex;
struct BoardLines {
  // Index of the "asking the board..." row in the page as OpenHighScores built it.
  size_t row;
  std::vector<ScoreListing> lines;
  std::string problem;
};
// Guarded by boardMutex: filled by the board's callbacks, emptied by TakeBoardLines.
std::vector<BoardLines> arrived;
int scoresPageSerial = 0;  // lines for a page since closed are dropped

// The board run chosen to watch, its replay being fetched; the newest choice is the one watched.
struct BoardWatch {
  int64_t run = 0;  // 0: none wanted
  int game = 0;
  int serial = 0;
  bool arrived = false;
  std::string file, problem;
};
// Guarded by boardMutex too. One slot only, so a new choice overwrites the one before.
BoardWatch boardWatch;

constexpr int HINT_ROOM = CANVAS_WIDTH - 8;

// The High scores page's hint says how a Watch of the board's goes (the page is the top one).
void SayOnHint(std::string text) {
  // Each round drops four characters and adds three dots, so the text gets one shorter: "abcdefgh"
  // becomes "abcd...", then "abc...". The size test ends the loop at one letter and the dots, even
  // if that is still too wide.
  while (text.size() > 4 && OverlayTextWidth(text, OVERLAY_LINE_SIZE) > HINT_ROOM)
    text.erase(text.size() - 4) += "...";
  pages.back().hint = std::move(text);
}

void WatchBoardRun(int64_t run, int game) {
  const FrontEndHooks& hooks = FrontEndGetHooks();
  {
    // The lock covers only this assignment. The callback below takes the same mutex, so holding it
    // across the boardReplay call would deadlock if the answer came at once.
    std::lock_guard lock(boardMutex);
    boardWatch = {run, game, scoresPageSerial, false, "", ""};
  }
  SayOnHint("Fetching the run's replay...");
  hooks.boardReplay(run, [run](std::string file, std::string problem) {
    std::lock_guard lock(boardMutex);
    // Drops the answer to a choice since replaced: after choosing run 5 and then run 7, the reply
    // for 5 finds 7 here and is ignored.
    if (boardWatch.run != run) return;
    boardWatch.arrived = true;
    boardWatch.file = std::move(file);
    boardWatch.problem = std::move(problem);
  });
}

void AddScoreRows(MenuPage& page, const std::vector<ScoreListing>& lines) {
  // Without a way to fetch replays, a board run with no local file is listed as plain text.
  const bool boardReplays = FrontEndGetHooks().boardReplay != nullptr;
  for (const ScoreListing& line : lines) {
    if (line.boardRun != 0 && boardReplays) {
      // The row's function captures copies, since it runs long after the listing it was made from
      // is gone.
      page.rows.push_back({line.text + "  Watch", [run = line.boardRun, game = line.game] {
                             WatchBoardRun(run, game);
                           }});
    } else if (!line.replay.empty()) {
      page.rows.push_back({line.text + "  Watch", [file = line.replay, game = line.game] {
                             Watch(file, game);
                           }});
    } else {
      page.rows.push_back({line.text, nullptr});
    }
  }
}

// Under boardMutex: a fetched replay is watched while its High scores page is still the one shown.
void TakeBoardReplay() {
  if (!boardWatch.arrived) return;
  // Empties the slot whether or not the replay is then used, so one answer is acted on once and a
  // result for a page left behind does not wait for a later one.
  const BoardWatch taken = std::exchange(boardWatch, {});
  const bool shown = !pages.empty() && pages.back().heading == "HIGH SCORES" &&
                     taken.serial == scoresPageSerial;
  if (!shown) return;
  if (!taken.file.empty()) {
    Watch(taken.file, taken.game);
    return;
  }
  SayOnHint("Cannot watch: " + taken.problem);
}

void TakeBoardLines() {
  std::lock_guard lock(boardMutex);
  // Comes before the early return below, as a replay may be ready when no score lines are.
  TakeBoardReplay();
  if (arrived.empty() || pages.empty() || pages.back().heading != "HIGH SCORES") {
    // Lines that find another page on top are thrown away; opening High scores again asks the
    // board anew.
    arrived.clear();
    return;
  }
  MenuPage& page = pages.back();
  // Later sections first, so the earlier rows' places hold.
  std::sort(arrived.begin(), arrived.end(),
            [](const BoardLines& a, const BoardLines& b) { return a.row > b.row; });
  for (BoardLines& section : arrived) {
    // Built apart and then put in place of the waiting row. It has at least one row in each case:
    // the problem, "no runs yet", or the lines.
    MenuPage part;
    if (!section.problem.empty()) part.rows.push_back({"  " + section.problem, nullptr});
    if (section.problem.empty() && section.lines.empty()) part.rows.push_back({"  no runs yet", nullptr});
    AddScoreRows(part, section.lines);
    page.rows.erase(page.rows.begin() + long(section.row));
    page.rows.insert(page.rows.begin() + long(section.row), part.rows.begin(), part.rows.end());
  }
  arrived.clear();
  const int cursor = page.cursor;
  MenuPageReset(page);
  if (cursor >= 0) page.cursor = cursor;
}

void OpenHighScores() {
  const FrontEndHooks& hooks = FrontEndGetHooks();
  MenuPage page;
  page.heading = "HIGH SCORES";
  page.hint = PAGE_HINT;
  for (int ship : {1, 2}) {
    page.rows.push_back({std::string("Your best 10, ") + ShipText(ship), nullptr, HEADING_COLOUR});
    const std::vector<ScoreListing> lines = hooks.localScores ? hooks.localScores(ship)
                                                              : std::vector<ScoreListing>{};
    if (lines.empty()) page.rows.push_back({"  no games yet", nullptr});
    AddScoreRows(page, lines);
  }
  if (hooks.boardTop) {
    // Each opening gets its own number, copied into the callbacks, so a slow answer to an earlier
    // opening fails the comparison and is dropped.
    const int serial = ++scoresPageSerial;
    for (const char* period : {"week", "all"})
      for (int ship : {1, 2}) {
        page.rows.push_back({std::string("Board ") + (period[0] == 'w' ? "this week" : "all time") +
                                 ", " + ShipText(ship),
                             nullptr, HEADING_COLOUR});
        // Taken after the heading is pushed and before the waiting row is, so it is that row's own
        // index.
        const size_t row = page.rows.size();
        page.rows.push_back({"  asking the board...", nullptr});
        // The callback never touches the page: it may run on another thread, or even before the
        // page is pushed below.
        hooks.boardTop(ship, period, [row, serial](std::vector<ScoreListing> lines, std::string problem) {
          std::lock_guard lock(boardMutex);
          if (serial != scoresPageSerial) return;
          arrived.push_back({row, std::move(lines), std::move(problem)});
        });
      }
  }
  Push(std::move(page));
}

// Declared ahead because the two pages need each other: the list opens a replay, and deleting that
// replay opens the list again.
void OpenReplays();

void OpenReplay(const ReplayListing& replay) {
  MenuPage page;
  page.heading = "REPLAY " + replay.date;
  page.hint = PAGE_HINT;
  page.rows.push_back({"Watch", [file = replay.file] { Watch(file, 0); }});
  for (size_t i = 0; i < replay.games.size(); ++i) {
    const ReplayListing::Game& game = replay.games[i];
    // Games count from 1 here, since 0 asks Watch for the whole replay from its start.
    page.rows.push_back({"Watch from game " + std::to_string(i + 1) + ": " + ShipText(game.ship) +
                             " " + std::to_string(game.score) + " " + game.end,
                         [file = replay.file, n = int(i + 1)] { Watch(file, n); }});
  }
  page.rows.push_back({"Delete", [file = replay.file] {
                         const FrontEndHooks& hooks = FrontEndGetHooks();
                         if (hooks.deleteReplay) hooks.deleteReplay(file);
                         Pop();  // this replay's page
                         Pop();  // the list, made again without it
                         OpenReplays();
                       }});
  Push(std::move(page));
}

// A replay's line: its date, and its best game's ship, score and end.
std::string ReplayLine(const ReplayListing& replay) {
  std::string line = replay.date;
  if (replay.games.empty()) return line + "  no game";
  const ReplayListing::Game* best = &replay.games.front();
  // Strictly greater, so of equal scores the earliest game is shown.
  for (const ReplayListing::Game& game : replay.games)
    if (game.score > best->score) best = &game;
  line += std::string(" ") + (best->ship == 2 ? "B" : "A") + " " + std::to_string(best->score) +
          " " + best->end;
  // Counts the games besides the one shown: with scores 1200 and 3400 the line gives 3400 and ends
  // in " +1".
  if (replay.games.size() > 1) line += " +" + std::to_string(replay.games.size() - 1);
  return line;
}

void OpenReplays() {
  const FrontEndHooks& hooks = FrontEndGetHooks();
  MenuPage page;
  page.heading = "REPLAYS";
  page.hint = PAGE_HINT;
  const std::vector<ReplayListing> replays = hooks.replays ? hooks.replays()
                                                           : std::vector<ReplayListing>{};
  if (replays.empty()) page.rows.push_back({"No replays saved yet", nullptr});
  for (const ReplayListing& replay : replays)
    page.rows.push_back({ReplayLine(replay), [replay] { OpenReplay(replay); }});
  Push(std::move(page));
}

void OpenManual() {
  MenuPage page;
  page.heading = "MANUAL";
  page.hint = READ_HINT;
  const char* lines[] = {
      "Fly up the map, shoot fliers and",
      "ground guns; at the top a flying",
      "battleship comes down. Destroy it",
      "for the bonus tally.",
      "",
  };
  for (const char* line : lines) page.rows.push_back({line, nullptr});
  page.rows.push_back({"Move: the arrows", nullptr});
  page.rows.push_back({"Fire: " + FirstKey(BIND_FIRE) + " or " + FirstKey(BIND_FIRE2), nullptr});
  page.rows.push_back({"Pause: " + FirstKey(BIND_PAUSE) + "   Options: fire in pause", nullptr});
  page.rows.push_back({FrontEndGetHooks().escapeOnlyPauses ? "Esc: pause" : "Esc in play: pause, then quit",
                       nullptr});
  const char* rules[] = {
      "",
      "TYPE-B is twice as fast as TYPE-A.",
      "You have 5 ships; each ship left",
      "is 100 points at the tally, the",
      "battleship 5000.",
      "Every game is recorded: watch it",
      "under Replays.",
  };
  for (const char* line : rules) page.rows.push_back({line, nullptr});
  Push(std::move(page));
}

struct Entry {
  const char* label;
  void (*open)();
};
// Play only closes the menu: that lets the held game run on from its title.
constexpr std::array<Entry, 7> ENTRIES = {{
    {"Play", FrontMenuClose},
    {"Options", OpenOptions},
    {"Controls", OpenControls},
    {"High scores", OpenHighScores},
    {"Replays", OpenReplays},
    {"Manual", OpenManual},
    {"Practice", OpenPractice},
}};

// Menu would fall to Back here, but FrontMenuInput handles it before calling this.
OptionsInput OptionsInputOf(FrontInput input) {
  switch (input) {
    case FrontInput::Up: return OptionsInput::Up;
    case FrontInput::Down: return OptionsInput::Down;
    case FrontInput::Left: return OptionsInput::Left;
    case FrontInput::Right: return OptionsInput::Right;
    case FrontInput::Confirm: return OptionsInput::Confirm;
    default: return OptionsInput::Back;
  }
}

}  // namespace

// Starts from an empty stack, so the menu opens on its first page whatever was shown before.
void FrontMenuOpen() {
  pages.clear();
  MenuPage page;
  page.heading = "MENU";
  page.hint = PAGE_HINT;
  for (const Entry& entry : ENTRIES) page.rows.push_back({entry.label, entry.open});
  Push(std::move(page));
}

// Hides the options as well, since they are not on the stack and would otherwise stay open.
void FrontMenuClose() {
  pages.clear();
  OptionsScreenHide();
}

bool FrontMenuIsOpen() { return !pages.empty(); }

std::string FrontMenuText() {
  if (pages.empty()) return "";
  if (OptionsScreenOpen()) return "OPTIONS";
  TakeBoardLines();
  return MenuPageText(pages.back());
}

void FrontMenuInput(FrontInput input) {
  // Tested before the options screen, so the menu key closes everything from any depth.
  if (input == FrontInput::Menu) {
    FrontMenuClose();
    return;
  }
  if (OptionsScreenOpen()) {
    OptionsScreenInput(OptionsInputOf(input));
    return;
  }
  // Takes in waiting lines first, so the input acts on the rows as they now stand.
  TakeBoardLines();
  MenuPage& page = pages.back();
  switch (input) {
    case FrontInput::Up: MenuPageMove(page, -1); break;
    case FrontInput::Down: MenuPageMove(page, 1); break;
    case FrontInput::Left: MenuPageMove(page, -PAGE_STEP); break;
    case FrontInput::Right: MenuPageMove(page, PAGE_STEP); break;
    case FrontInput::Confirm: MenuPageChoose(page); break;
    case FrontInput::Back: Pop(); break;
    default: break;
  }
}

void DrawFrontMenu(uint32_t* frame) {
  OverlayDim(frame);
  OverlayDim(frame);  // darker than the pause: the menu's pages are long
  if (OptionsScreenOpen()) {
    DrawOptionsScreen(frame);
    return;
  }
  if (pages.empty()) return;
  // Runs before drawing, so answers that came since the last frame show in this one.
  TakeBoardLines();
  DrawMenuPage(frame, pages.back());
}
