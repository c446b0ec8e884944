// board_commands.cpp -- --submit and --board: one call after another, verdicts on standard output.
#include "board_commands.h"

#include <cstdio>

#include "base/regular_file.h"
#include "board_client.h"
#include "board_http.h"
#include "player_settings.h"
#include "records/replay_file.h"

namespace board_client {

namespace {

// Carries out the two score board commands and turns their results into output and an exit status.
// Both first go through Board, which reads the settings and sets up HTTP, and only then make a
// client. Submitting posts the file once and awaits its runs in turn; printing fetches four lists,
// two ships by two periods. Results go to standard output, while problems and notes go to standard
// error.
constexpr int TOP_COUNT = 10;

// The board settings.ini names, or a line saying there is none.
bool Board(BoardSettings& board, bool needName) {
  board = PlayerBoardSettings();
  // A name is needed only for submitting, because reading the boards uses no token.
  if (board.url.empty() || (needName && board.name.empty())) {
    fprintf(stderr, "varnox: no score board: settings.ini needs [board] url%s\n",
            needName ? " and name" : "");
    return false;
  }
  // Has to come before the first call of any client; both commands pass through here.
  BoardHttpInit();
  return true;
}

void Fail(const BoardClient& client, const std::string& what) {
  fprintf(stderr, "varnox: board %s: %s\n", client.url().c_str(), what.c_str());
}

}  // namespace

int SubmitReplay(const std::string& path) {
  std::string text, error;
  Replay replay;
  // The file is read and checked before the settings, so a bad file gives 2 even when no board is
  // configured.
  if (!ReadRegularFile(path, MAX_REPLAY_BYTES, text, error) || !ParseReplay(text, replay, error)) {
    fprintf(stderr, "varnox: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  BoardSettings board;
  if (!Board(board, true)) return 1;
  // No stop flag: waits last until a verdict, an error or the time limit.
  BoardClient client(board, nullptr);
  PostResult posted = client.Post(text);
  // Printed before the outcome is examined, so notes appear whether or not the upload worked.
  for (const std::string& note : client.TakeNotes()) fprintf(stderr, "varnox: %s\n", note.c_str());
  if (posted.outcome == Posted::Refused) posted.problem = "refused the replay: " + posted.problem;
  if (posted.outcome != Posted::Taken) {
    Fail(client, posted.problem);
    return 1;
  }
  int status = 0;
  for (RunVerdict& run : posted.runs) {
    std::string problem;
    const bool verdict = client.AwaitVerdict(run, problem);
    // Printed even when no verdict came, as "sent, no verdict yet"; the reason then follows on
    // standard error.
    printf("game %d %s score %d: %s (run %lld)\n", run.game, ShipName(run.ship), run.score,
           VerdictText(run, 160).c_str(), static_cast<long long>(run.run));
    if (!verdict) Fail(client, problem);
    // One run that is rejected, failed or still pending makes the whole status 1, but the
    // remaining runs are still awaited.
    if (run.status != "accepted") status = 1;
  }
  return status;
}

int PrintBoard() {
  BoardSettings board;
  if (!Board(board, false)) return 1;
  BoardClient client(board, nullptr);
  for (int ship = 1; ship <= 2; ++ship)
    for (const char* period : {"week", "all"}) {
      std::vector<BoardClient::Entry> entries;
      std::string problem;
      if (!client.Top(ship, period, TOP_COUNT, entries, problem)) {
        Fail(client, problem);
        // The first failure ends the command; lists already printed stay on the screen.
        return 1;
      }
      // The first list has no blank line before it, the other three do.
      printf("%s%s, %s\n", ship == 1 && period[0] == 'w' ? "" : "\n", ShipName(ship),
             period[0] == 'w' ? "this week" : "all time");
      if (entries.empty()) printf("  no runs yet\n");
      for (const BoardClient::Entry& entry : entries)
        printf("%4lld  %-12s %10lld  %.10s\n", static_cast<long long>(entry.rank),
               entry.name.c_str(), static_cast<long long>(entry.score), entry.date.c_str());
    }
  return 0;
}

}  // namespace board_client
