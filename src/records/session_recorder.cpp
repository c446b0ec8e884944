// session_recorder.cpp -- the key recorder and the game tracker behind the frame observer.
#include "session_recorder.h"

#include "platform/frame_observer.h"
#include "platform/key_record.h"
#include "recorded_replay.h"

namespace {

// Keeps the one session in file-wide variables that SessionRecordStart sets before it installs
// OnFrame. OnFrame then feeds the tracker, and HandOver passes on a copy of the run when a game
// ends. SessionRecordFinish takes the observer away and hands over once more. The functions after
// it work only on the SessionGame they are given.
SessionRecording session;
GameTracker tracker;
std::vector<ReplayGame> games;
bool recording = false;

void HandOver(const ReplayGame* game) {
  SessionGame ended;
  if (game != nullptr) {
    games.push_back(*game);
    ended.game = *game;
    ended.number = games.size();
  }
  // Comes after the push above, so the run lists the game that just ended.
  ended.run = RecordedReplay(session.gameVersion, session.date, games);
  if (session.practiceUsed) ended.run.practice = session.practiceUsed();
  ended.run.ticket = session.ticket;
  if (session.gameEnded) session.gameEnded(std::move(ended));
}

void OnFrame(int frame) {
  ReplayGame ended;
  if (TrackFrame(tracker, frame, session.sample(), ended)) HandOver(&ended);
  if (session.afterFrame) session.afterFrame();
}

}  // namespace

void SessionRecordStart(SessionRecording started) {
  session = std::move(started);
  tracker = GameTracker{};
  games.clear();
  recording = true;
  if (!session.keysTaken) KeyRecordStart();
  if (session.ticket > 0) KeyRecordUseSeed(session.ticketSeed);
  SetFrameObserver(OnFrame);
}

void SessionRecordFinish() {
  // A second finish, or one without a start, hands over nothing.
  if (!recording) return;
  recording = false;
  SetFrameObserver(nullptr);
  ReplayGame ended;
  HandOver(TrackQuit(tracker, ended) ? &ended : nullptr);
}

bool IsRun(const ReplayGame& game) { return game.end != GameEnd::Quit; }

bool IsScore(const SessionGame& ended) {
  return ended.game && IsRun(*ended.game) && ended.run.practice.empty();
}

std::optional<Replay> BoardReplay(const SessionGame& ended) {
  // A game the recorder's bound cut from the run is not in it: no run either.
  if (!IsScore(ended) || ended.run.games.size() < ended.number)
    return std::nullopt;
  Replay alone = ended.run;
  // number counts from 1: for game 2 of 3 only games[1] stays, while the spans remain whole.
  alone.games = {ended.run.games[ended.number - 1]};
  return alone;
}
