// board_client.cpp -- registering, posting replays, awaiting verdicts and ranks.
#include "board_client.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "board_address.h"
#include "board_answers.h"
#include "board_http.h"
#include "programs/common/xdg_files.h"
#include "records/replay_file.h"
#include "verify/game_identity.h"

namespace board_client {

namespace {

// Talks to the score board on behalf of one configured name, one blocking request after another.
// Posting checks the replay locally, obtains a token through EnsureToken (which registers the name
// when no token is stored), uploads the text and hands back pending runs; AwaitVerdict then polls
// one such run and, once it is accepted, asks for its rank. Tickets need the token as well, while
// boards and replays are read without it. The calls share token_ and haveToken_, so a token is
// looked up once per client, and all of them give up early when *stop_ becomes true.
constexpr int FIRST_POLL_MS = 250;
constexpr int LONGEST_POLL_MS = 2000;
constexpr size_t REASON_CHARS = 160;

// "answered 500: the database is down" / "answered 500".
std::string Answered(const HttpAnswer& answer) {
  // The board's own words pass through Printable before they reach a message, so control
  // characters cannot get to the terminal.
  const std::string text = Printable(ErrorText(answer.body), REASON_CHARS);
  return "it answered " + std::to_string(answer.status) + (text.empty() ? "" : ": " + text);
}

// 429 and 503 ask the sender to come back later. Post relies on this to keep a replay on 429,
// which would otherwise count as a refusal like other 4xx answers.
bool Busy(long status) { return status == 429 || status == 503; }

// A read's answer came and is a 200; else problem says what came instead.
bool AnsweredOk(const HttpAnswer& answer, std::string& problem) {
  // On success problem is left as it was, so callers must go by the return value.
  if (!answer.reached) problem = answer.error;
  else if (answer.status != 200) problem = Answered(answer);
  return answer.reached && answer.status == 200;
}

}  // namespace

// The flag behind stop is borrowed, not copied: it must outlive the client. Null means that
// nothing interrupts waits and calls.
BoardClient::BoardClient(const BoardSettings& settings, const std::atomic<bool>* stop)
    : base_(BoardBase(settings.url)), name_(settings.name), stop_(stop) {}

// Moves the notes out and leaves an empty list, so a note is handed over only once.
std::vector<std::string> BoardClient::TakeNotes() { return std::exchange(notes_, {}); }

bool BoardClient::Pause(int milliseconds) {
  // Sleeps in slices of 50 ms, so a stop is noticed within about one slice instead of after the
  // whole wait. A pause of 250 ms makes five slices.
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (stop_ != nullptr && stop_->load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Looks once more, since the flag may have been set during the last slice.
  return stop_ == nullptr || !stop_->load();
}

Posted BoardClient::EnsureToken(std::string& problem, bool& busy) {
  // Only success is remembered: after Kept or NameTaken the next call goes through the token file
  // again.
  if (haveToken_) return Posted::Taken;
  // Under the token file's lock: another copy of the game registering this very name is waited
  // for, and its token then read.
  Posted outcome = Posted::Kept;
  std::string notice, error;
  const bool edited = EditBoardTokens(
      [&](bool, std::vector<BoardToken>& tokens) {
        // Both address and name must match, so a changed name or another board gets an entry of
        // its own. An entry marked nameTaken answers without asking the board again.
        for (const BoardToken& token : tokens)
          if (token.url == base_ && token.name == name_) {
            outcome = token.nameTaken ? Posted::NameTaken : Posted::Taken;
            token_ = token;
            return false;
          }
        BoardToken fresh;
        outcome = Register(fresh, problem, busy);
        // Nothing is stored for a failed attempt, so a later call tries to register again.
        if (outcome == Posted::Kept) return false;
        // A refused name is stored too, with nameTaken set, which is what the search above finds
        // next time.
        tokens.push_back(fresh);
        return true;
      },
      notice, error);
  if (!notice.empty()) notes_.push_back(notice);
  // A token that was obtained but could not be written still serves this client: outcome stays
  // Taken and token_ is already set, so this is a note and not a failure.
  if (!edited && outcome != Posted::Kept) notes_.push_back("cannot keep the board token: " + error);
  // Kept with no problem means that Register gave no reason, so the token file's error is the one
  // to report.
  if (!edited && outcome == Posted::Kept && problem.empty()) problem = error;
  if (outcome == Posted::NameTaken)
    problem = "the name " + name_ + " is taken on this board; choose another [board] name";
  haveToken_ = outcome == Posted::Taken;
  return outcome;
}

// Fills token for the caller to store and, on success, token_ as well. Problem is set for Kept
// only; EnsureToken words the NameTaken message itself, because that outcome can also come from
// the stored entry.
Posted BoardClient::Register(BoardToken& token, std::string& problem, bool& busy) {
  HttpCall call;
  call.method = "POST";
  call.url = base_ + "/api/v1/players";
  call.contentType = "application/json";
  call.body = nlohmann::json{{"name", name_}}.dump();
  const HttpAnswer answer = BoardCall(call, stop_);
  // Address and name are filled in before the answer is examined, because a 409 entry needs them
  // to be found again.
  token = BoardToken{};
  token.url = base_;
  token.name = name_;
  Registration registration;
  std::string error;
  if (!answer.reached) {
    problem = answer.error;
  } else if (answer.status == 409) {
    token.nameTaken = true;
    return Posted::NameTaken;
  } else if (answer.status != 201) {
    busy = Busy(answer.status);
    problem = "registering the name: " + Answered(answer);
  } else if (!ParseRegistration(answer.body, registration, error)) {
    problem = "registering the name: " + error;
  } else {
    token.player = registration.player;
    token.token = registration.token;
    token_ = token;
    return Posted::Taken;
  }
  return Posted::Kept;
}

PostResult BoardClient::Post(const std::string& text) {
  PostResult result;
  Replay replay;
  std::string error;
  // A text that does not parse is refused before any request. The parsed replay is also needed
  // below for the ship and score of each run.
  if (!ParseReplay(text, replay, error)) {
    result.outcome = Posted::Refused;
    result.problem = "not a replay: " + error;
    return result;
  }
  const Posted token = EnsureToken(result.problem, result.busy);
  if (token != Posted::Taken) {
    result.outcome = token;
    return result;
  }
  HttpCall call;
  call.method = "POST";
  call.url = base_ + "/api/v1/runs";
  call.contentType = "text/plain; charset=us-ascii";
  call.body = text;
  call.token = token_.token;
  // One key per outbox file (its text never changes): a send cut short and made again gets the
  // board's first answer back.
  call.idempotencyKey = Sha256Hex(text);
  const HttpAnswer answer = BoardCall(call, stop_);
  std::vector<SubmittedRun> runs;
  if (!answer.reached) {
    // The outcome starts as Kept, so branches that only set problem leave the replay waiting for
    // another try.
    result.problem = answer.error;
  } else if (answer.status == 202 || answer.status == 200) {  // 200: the runs were there already
    if (!ParseSubmittedRuns(answer.body, runs, error)) result.problem = error;
  } else if (answer.status == 401) {
    // Tested ahead of the general 4xx branch: a bad token says nothing about the replay, which
    // must stay Kept and not be dropped as Refused.
    result.problem = "it does not know the token in " + BoardTokenPath() +
                     " (remove that file to register again)";
  } else if (answer.status >= 400 && answer.status < 500 && !Busy(answer.status)) {
    // The remaining 4xx answers are final for this replay. A 400 ends here, while 429 goes on to
    // the last branch with busy set.
    result.outcome = Posted::Refused;
    result.problem = Printable(ErrorText(answer.body), REASON_CHARS);
    if (result.problem.empty()) result.problem = Answered(answer);
    return result;
  } else {
    result.busy = Busy(answer.status);
    result.problem = Answered(answer);
  }
  // From here on a non-empty problem is the sign of failure, including a 202 whose body could not
  // be read.
  if (!result.problem.empty()) return result;
  result.outcome = Posted::Taken;
  for (const SubmittedRun& submitted : runs) {
    RunVerdict run;
    run.game = submitted.game;
    run.run = submitted.id;
    // The board counts games from 1, the vector from 0: game 2 reads games[1]. A number beyond the
    // replay's games keeps the defaults, ship 1 and score 0.
    if (size_t(submitted.game) <= replay.games.size()) {
      run.ship = replay.games[size_t(submitted.game) - 1].ship;
      run.score = replay.games[size_t(submitted.game) - 1].score;
    }
    result.runs.push_back(run);
  }
  return result;
}

// Leaves ticket untouched unless a complete 201 answer was read. The busy flag is needed for
// EnsureToken but not passed on.
bool BoardClient::FetchTicket(StoredTicket& ticket, std::string& problem) {
  bool busy = false;
  if (EnsureToken(problem, busy) != Posted::Taken) return false;
  HttpCall call;
  call.method = "POST";
  call.url = base_ + "/api/v1/tickets";
  call.contentType = "application/json";
  call.body = "{}";
  call.token = token_.token;
  const HttpAnswer answer = BoardCall(call, stop_);
  IssuedTicket issued;
  std::string error;
  if (!answer.reached) {
    problem = answer.error;
  } else if (answer.status != 201) {
    problem = "asking for a ticket: " + Answered(answer);
  } else if (!ParseIssuedTicket(answer.body, issued, error)) {
    problem = "asking for a ticket: " + error;
  } else {
    // The board sends a lifetime in seconds; adding the local clock turns it into a point in time.
    // A lifetime of 600 received at 1000 is stored as 1600.
    ticket = StoredTicket{base_, name_, issued.ticket, issued.seed,
                          int64_t(time(nullptr)) + issued.lifetime};
    return true;
  }
  return false;
}

// Expects problem to be empty on entry, since any text in it ends the loop after the first answer.
// A failed call or an unreadable answer ends the wait too; only "pending" leads to another round.
bool BoardClient::AwaitVerdict(RunVerdict& run, std::string& problem) {
  HttpCall call;
  call.url = base_ + "/api/v1/runs/" + std::to_string(run.run);
  // A steady clock keeps the limit right when the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(BOARD_VERDICT_WAIT_S);
  int wait = FIRST_POLL_MS;
  for (;;) {
    // Waits before the first question as well, giving the board a moment to verify.
    if (!Pause(wait)) {
      problem = "the game is ending";
      return false;
    }
    const HttpAnswer answer = BoardCall(call, stop_);
    RunState state;
    std::string error;
    if (!answer.reached) {
      problem = answer.error;
    } else if (answer.status != 200) {
      problem = Answered(answer);
    } else if (!ParseRunState(answer.body, state, error)) {
      problem = error;
    } else if (state.status != "pending") {
      run.status = state.status;
      run.reason = Printable(state.reason, REASON_CHARS);
      // The rank is an extra: if it cannot be found, rank stays 0 and the verdict still counts.
      if (run.status == "accepted") FindRank(run);
      // Reached before the deadline is looked at, so a verdict that comes with the last answer is
      // still used.
      return true;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      problem = "no verdict within " + std::to_string(BOARD_VERDICT_WAIT_S) + " s";
    }
    if (!problem.empty()) return false;
    // Doubles up to the cap: 250, 500, 1000, 2000, then 2000 ms each time.
    wait = std::min(wait * 2, LONGEST_POLL_MS);
  }
}

void BoardClient::FindRank(RunVerdict& run) {
  HttpCall call;
  call.url = base_ + "/api/v1/boards/" + std::to_string(run.ship) + "?period=week";
  // Asks for the part of the board around this player, who may be far from the top.
  if (haveToken_) call.url += "&around=" + std::to_string(token_.player);
  const HttpAnswer answer = BoardCall(call, stop_);
  std::vector<BoardEntry> entries;
  std::string error;
  if (!answer.reached || answer.status != 200 || !ParseBoardEntries(answer.body, entries, error))
    return;
  // This run's place, else the player's best this week (a better run of theirs stands).
  for (const BoardEntry& entry : entries)
    if (entry.run == run.run) run.rank = entry.rank;
  // Runs only to fill a rank still at 0, and the first entry with the name wins. If run 70 is not
  // listed but the name stands at rank 4, the result is 4.
  for (const BoardEntry& entry : entries)
    if (run.rank == 0 && entry.name == name_) run.rank = entry.rank;
}

bool BoardClient::Top(int ship, const char* period, int limit, std::vector<Entry>& entries,
                      std::string& problem) {
  HttpCall call;
  call.url = base_ + "/api/v1/boards/" + std::to_string(ship) + "?period=" + period +
             "&limit=" + std::to_string(limit);
  const HttpAnswer answer = BoardCall(call, stop_);
  std::vector<BoardEntry> read;
  if (!AnsweredOk(answer, problem)) return false;
  if (!ParseBoardEntries(answer.body, read, problem)) return false;
  // Cleared only after the answer was read, so a failed call leaves the caller's list as it was.
  entries.clear();
  for (const BoardEntry& entry : read) {
    // The limit is also held here, in case the board sends more entries than asked for.
    if (entries.size() == size_t(limit)) break;
    entries.push_back({entry.rank, Printable(entry.name, 12), entry.score,
                       Printable(entry.date, 20), entry.run, entry.game});
  }
  return true;
}

bool BoardClient::RunReplay(int64_t run, std::string& text, std::string& problem) {
  HttpCall call;
  call.url = base_ + "/api/v1/runs/" + std::to_string(run) + "/replay";
  // Replays may be larger than the JSON answers, so the default of 64 KiB is raised to 256 KiB.
  call.maxBytes = BOARD_REPLAY_MAX_BYTES;
  const HttpAnswer answer = BoardCall(call, stop_);
  if (!AnsweredOk(answer, problem)) return false;
  Replay replay;
  std::string error;
  if (!ParseReplay(answer.body, replay, error)) {
    problem = "its replay is damaged: " + Printable(error, REASON_CHARS);
    return false;
  }
  // Handed over only after parsing, so the caller never receives a text that is no replay.
  text = answer.body;
  return true;
}

std::string VerdictText(const RunVerdict& run, size_t reasonChars) {
  // An accepted run with rank 3 reads "#3 this week"; with rank 0 it reads just "accepted".
  if (run.status == "accepted")
    return run.rank > 0 ? "#" + std::to_string(run.rank) + " this week" : "accepted";
  if (run.status == "rejected") return "rejected: " + Printable(run.reason, reasonChars);
  if (run.status == "failed") return "not verified: the board failed; not held against the run";
  // Covers "pending" and any status not named above.
  return "sent, no verdict yet";
}

std::string VerdictNotice(const RunVerdict& run) { return "Board: " + VerdictText(run, 40); }

}  // namespace board_client
