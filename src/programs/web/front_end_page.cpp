// front_end_page.cpp -- the front end's lists from the page's records, and the next run.
//
// The page keeps best scores and replays in the browser's storage; the game asks it for them as
// a menu opens (varnox_page_text), and a replay's own file tells its games. A choice the game's
// keys cannot reach ends the run, and the page starts the one asked for, as the desktop game
// starts itself anew.
#include "front_end_page.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/window/front_end.h"
#include "platform/window/practice_start.h"
#include "programs/common/front_end_view.h"
#include "records/replay_file.h"

namespace {

constexpr const char* BOARD_RUN_PREFIX = "board:";  // a Watch's replay: the board's run N

// The page's answer to what (and arg); "" when it has none.
std::string PageText(const char* what, const std::string& arg) {
  char* text = varnox_page_text(what, arg.c_str());
  if (text == nullptr) return "";
  std::string answer = text;
  free(text);
  return answer;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The page's lines "score\tdate\treplay\tgame", best first, for one ship.
std::vector<ScoreListing> LocalScores(int ship) {
  std::vector<ScoreListing> listings;
  for (const std::string& line : Lines(PageText("scores", std::to_string(ship)))) {
    std::istringstream fields(line);
    std::string score, date, replay, game;
    if (!std::getline(fields, score, '\t') || !std::getline(fields, date, '\t') ||
        !std::getline(fields, replay, '\t') || !std::getline(fields, game))
      continue;
    listings.push_back(ListingOfScore(int(listings.size()) + 1, atoi(score.c_str()), date, replay,
                                      atoi(game.c_str())));
  }
  return listings;
}

// The stored replays, newest first, each read with the game's own reader.
std::vector<ReplayListing> Replays() {
  std::vector<ReplayListing> listings;
  for (const std::string& id : Lines(PageText("replays", ""))) {
    Replay replay;
    std::string error;
    if (!ParseReplay(PageText("replay", id), replay, error)) continue;
    listings.push_back(ListingOfReplay(id, replay));
  }
  return listings;
}

bool DeleteReplay(const std::string& id) { return PageText("delete", id) == "1"; }

// The board's top 10, asked of the page (board.js) and answered later (varnox_board_answer).
using BoardDone = std::function<void(std::vector<ScoreListing>, std::string)>;
std::map<int, BoardDone> boardAsked;
int boardAskedLast = 0;

void BoardTop(int ship, const char* period, BoardDone done) {
  boardAsked[++boardAskedLast] = std::move(done);
  varnox_board_top(boardAskedLast, ship, period);
}

// A board run to watch: the page fetches its replay from the board when it starts the run.
void BoardReplay(int64_t run, std::function<void(std::string, std::string)> done) {
  done(BOARD_RUN_PREFIX + std::to_string(run), "");
}

FrontEndHooks hooks;
bool boardHere = false;  // the page is served by a score board

void AddBoard() {
  hooks.boardTop = BoardTop;
  hooks.boardReplay = BoardReplay;
}

}  // namespace

void StartPageFrontEnd() {
  hooks.localScores = LocalScores;
  hooks.replays = Replays;
  hooks.deleteReplay = DeleteReplay;
  hooks.escapeOnlyPauses = true;
  if (boardHere) AddBoard();
  FrontEndSetHooks(hooks);
  std::string start;
  if (!web::PageParam("start", start)) return;
  DriveToStart(start);
}

void TellPageNextLaunch() {
  if (!FrontEndWantsExit()) return;
  const NextLaunch& next = FrontEndNextLaunch();
  varnox_next_launch(int(next.kind), next.ship, next.replay.c_str(), next.game,
                     next.practice ? 1 : 0, next.boss ? 1 : 0);
}

// The page's face for tests and tools: what the shell shows now, as text (front_end.h).
extern "C" __attribute__((used)) const char* varnox_front_screen() {
  static std::string name;
  name = FrontEndScreenText();
  return name.c_str();
}

// The page found the score board it is served by (at any time: before the game starts, or later).
extern "C" __attribute__((used)) void varnox_board_here() {
  boardHere = true;
  if (!hooks.localScores) return;  // the hooks are not set yet: StartPageFrontEnd adds it
  AddBoard();
  FrontEndSetHooks(hooks);
}

// The board's answer to a varnox_board_top: lines "rank\tscore\tname\trun\tgame", or a problem.
extern "C" __attribute__((used)) void varnox_board_answer(int asked, const char* lines,
                                                          const char* problem) {
  const auto done = boardAsked.find(asked);
  if (done == boardAsked.end()) return;
  std::vector<ScoreListing> listings;
  for (const std::string& text : Lines(lines != nullptr ? lines : "")) {
    std::istringstream fields(text);
    std::string rank, score, name, run, game;
    if (!std::getline(fields, rank, '\t') || !std::getline(fields, score, '\t') ||
        !std::getline(fields, name, '\t') || !std::getline(fields, run, '\t') ||
        !std::getline(fields, game))
      continue;
    ScoreListing line = ListingOfBoardEntry(atoll(rank.c_str()), atoll(score.c_str()), name);
    line.boardRun = atoll(run.c_str());
    line.game = atoi(game.c_str());
    listings.push_back(std::move(line));
  }
  done->second(std::move(listings), problem != nullptr ? problem : "");
  boardAsked.erase(done);
}

// The board's word on the game just sent, for the end-of-game panel.
extern "C" __attribute__((used)) void varnox_board_verdict(const char* text) {
  if (text != nullptr) FrontEndPostVerdict(text);
}
