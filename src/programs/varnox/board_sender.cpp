// board_sender.cpp -- the replays to send, each a job on the base's work queue.
#include "board_sender.h"

#include <atomic>
#include <ctime>
#include <cstdio>
#include <memory>
#include <optional>

#include "board_answers.h"
#include "board_client.h"
#include "base/work_queue.h"
#include "board_http.h"
#include "board_ticket.h"
#include "outbox.h"
#include "platform/window/front_end.h"
#include "platform/window/overlay.h"
#include "programs/common/xdg_files.h"

namespace board_client {

namespace {

struct Job {
  std::string path;    // in the outbox; empty when it could not be written there
  std::string replay;  // its text, when the outbox could not keep it
  bool fromLastRun = false;
};

// What the sending jobs share; all but stop is touched on the queue's thread alone.
struct Sender {
  std::atomic<bool> stop{false};
  BoardSettings board;
  std::optional<BoardClient> client;  // made by the first job
  bool lastRunLeft = false;  // the board was not reached: the last run's replays wait for the next
  std::string lastProblem;   // a problem is told once, not once per replay
  bool nameTakenTold = false;
  WorkQueue queue;  // last: its thread ends before the rest goes
};

std::unique_ptr<Sender> sender;

void Tell(Sender& s, const std::string& line) {
  if (line == s.lastProblem) return;
  s.lastProblem = line;
  fprintf(stderr, "varnox: board %s: %s\n", s.board.url.c_str(), line.c_str());
}

void Notice(const std::string& text) {
  OverlayPostNotice(text.c_str(), BOARD_NOTICE_MS);
  FrontEndPostVerdict(text);  // the end-of-game panel's line
}

// Sends one replay; false when the board cannot be reached now (the rest of the last run's
// replays then wait for the next start).
bool SendOne(Sender& s, BoardClient& client, const Job& job) {
  OutboxClaim claim;
  std::string replay = job.replay;
  if (!job.path.empty() && !claim.Claim(job.path, replay)) return true;  // another copy has it
  const PostResult posted = client.Post(replay);
  for (const std::string& note : client.TakeNotes()) fprintf(stderr, "varnox: %s\n", note.c_str());
  if (posted.outcome == Posted::Taken) claim.Remove();  // the board has it, even if we are ending
  if (s.stop) return false;
  switch (posted.outcome) {
    case Posted::Kept:
      Tell(s, posted.problem + (job.path.empty() ? "" : "; the replay waits in the outbox"));
      Notice(posted.busy ? "Board: busy, will retry" : "Board: offline, will retry");
      return false;
    case Posted::NameTaken:
      if (!s.nameTakenTold) Tell(s, posted.problem);
      s.nameTakenTold = true;
      Notice("Board: name " + s.board.name + " is taken");
      return false;
    case Posted::Refused:
      claim.Remove();
      Tell(s, "refused the replay: " + posted.problem);
      Notice("Board: rejected: " + Printable(posted.problem, 40));
      return true;
    case Posted::Taken: break;
  }
  s.lastProblem.clear();
  for (RunVerdict run : posted.runs) {
    std::string problem;
    if (!client.AwaitVerdict(run, problem)) {
      if (s.stop) return false;
      Tell(s, "run " + std::to_string(run.run) + " sent, no verdict: " + problem);
    } else if (run.status == "rejected") {
      Tell(s, "run " + std::to_string(run.run) + " rejected: " + run.reason);
    }
    Notice(VerdictNotice(run));
  }
  return true;
}

// Keeps a ticket for the next session when none is stored: fetched now, while this one plays.
// Offline, it is tried again after the next replay that reaches the board.
void KeepNextTicket(Sender& s, BoardClient& client) {
  if (HaveStoredTicket(s.board, int64_t(time(nullptr)))) return;
  StoredTicket ticket;
  std::string problem, notice, error;
  // Failing, it says nothing: the session is open, as with no board, and a board that is down
  // is told of by the replays that wait.
  if (!client.FetchTicket(ticket, problem)) return;
  if (!StoreTicket(ticket, notice, error)) Tell(s, "cannot keep the ticket: " + error);
  if (!notice.empty()) fprintf(stderr, "varnox: %s\n", notice.c_str());
  for (const std::string& note : client.TakeNotes()) fprintf(stderr, "varnox: %s\n", note.c_str());
}

BoardClient& Client(Sender& s) {
  if (!s.client) s.client.emplace(s.board, &s.stop);
  return *s.client;
}

void Send(Sender& s, const Job& job) {
  if (s.stop || (job.fromLastRun && s.lastRunLeft)) return;
  if (!SendOne(s, Client(s), job))
    s.lastRunLeft = true;
  else if (!s.stop)
    KeepNextTicket(s, Client(s));
}

void Queue(Sender& s, Job job) {
  std::string error;
  if (s.queue.Post([&s, job = std::move(job)] { Send(s, job); }, &error) || error.empty()) return;
  fprintf(stderr, "varnox: board %s: nothing is sent (%s); the replays wait in the outbox\n",
          s.board.url.c_str(), error.c_str());
}

}  // namespace

std::optional<StoredTicket> TakeSessionTicket(const BoardSettings& board) {
  if (board.url.empty() || board.name.empty()) return std::nullopt;
  std::string notice;
  std::optional<StoredTicket> ticket = TakeStoredTicket(board, int64_t(time(nullptr)), notice);
  if (!notice.empty()) fprintf(stderr, "varnox: %s\n", notice.c_str());
  return ticket;
}

void StartBoardSender(const BoardSettings& board) {
  if (board.url.empty() || sender) return;
  if (board.name.empty()) {
    fprintf(stderr, "varnox: settings.ini: [board] has a url but no name; nothing is sent\n");
    return;
  }
  if (OutboxFolder().empty()) {
    fprintf(stderr, "varnox: no home folder (neither XDG_DATA_HOME nor HOME is set): "
                    "nothing is sent to the board\n");
    return;
  }
  BoardHttpInit();
  sender = std::make_unique<Sender>();
  sender->board = board;
  Sender& s = *sender;
  std::string error;
  s.queue.Post([&s] { KeepNextTicket(s, Client(s)); }, &error);
  for (const std::string& path : OutboxWaiting()) Queue(*sender, {path, "", true});
}

void SendToBoard(const std::string& name, const std::string& replay) {
  if (!sender) return;
  Job job;
  std::string error;
  if (OutboxPut(name, replay, error)) {
    job.path = OutboxFolder() + "/" + name;
  } else {
    fprintf(stderr, "varnox: cannot keep the replay in the outbox: %s; sending it anyway\n",
            error.c_str());
    job.replay = replay;
  }
  Queue(*sender, std::move(job));
}

void StopBoardSender() {
  if (!sender) return;
  sender->stop = true;  // cuts short a call under way
  sender->queue.Stop();
  sender.reset();
}

}  // namespace board_client
