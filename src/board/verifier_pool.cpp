// verifier_pool.cpp -- claim, re-play in a worker process, write the verdicts; the server's own
// failures tried again with a back-off, and a database that is away waited for quietly.
#include "verifier_pool.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "calendar.h"
#include "log_text.h"

namespace board {

namespace {

// How often an idle worker looks for jobs that other servers took in or left behind.
constexpr auto IDLE_LOOK = std::chrono::seconds(1);
// A claim not renewed for this long (on the database's clock, in whole seconds) is another
// server's to take; it is renewed every RENEW_EVERY while its verification runs, so a server
// that died leaves its jobs to the others within LEASE_SECONDS + 2 s.
constexpr int64_t LEASE_SECONDS = 5;
constexpr auto RENEW_EVERY = std::chrono::seconds(1);
// How long a verdict waits for a database that is away before it is given up (the claim
// lapses then, and the job is verified again).
constexpr auto RECORD_PATIENCE = std::chrono::seconds(120);
// While the database is away: the first wait, doubled at each failure up to the last.
constexpr auto AWAY_FIRST = std::chrono::milliseconds(250);
constexpr auto AWAY_LONGEST = std::chrono::seconds(8);
constexpr int64_t OUTAGE_QUIET_SECONDS = 30;
// An upload the server failed to verify waits this long before its second try, doubled for
// each further one, up to the longest.
constexpr int64_t RETRY_FIRST_SECONDS = 5;
constexpr int64_t RETRY_LONGEST_SECONDS = 600;

int64_t RetryDelay(int triesMade) {
  int64_t delay = RETRY_FIRST_SECONDS;
  for (int i = 1; i < triesMade && delay < RETRY_LONGEST_SECONDS; ++i) delay *= 2;
  return std::min(delay, RETRY_LONGEST_SECONDS);
}

long long Id(int64_t id) { return static_cast<long long>(id); }

}  // namespace

VerifierPool::VerifierPool(Storage& storage, WorkerLimits limits, int workers, int tries,
                         std::string server, std::function<void()> onVerdict)
    : storage_(storage),
      limits_(std::move(limits)),
      tries_(std::max(1, tries)),
      server_(std::move(server)),
      onVerdict_(std::move(onVerdict)),
      workers_(size_t(std::max(0, workers))),
      verifying_(workers_.size(), 0) {
  for (size_t i = 0; i < workers_.size(); ++i) threads_.emplace_back([this, i] { Work(i); });
  keeper_ = std::thread([this] { KeepClaims(); });
}

VerifierPool::~VerifierPool() {
  StopClaiming();
  Stop();
}

void VerifierPool::Notify() {
  {
    std::lock_guard lock(mutex_);
    ++wakeups_;
  }
  wake_.notify_one();
}

void VerifierPool::StopClaiming() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void VerifierPool::Abandon() {
  abandoned_ = true;
  StopClaiming();
  for (RunningWorker& worker : workers_) worker.Kill();
}

void VerifierPool::Stop() {
  StopClaiming();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
  {
    std::lock_guard lock(mutex_);
    keeperDone_ = true;
  }
  keeperWake_.notify_all();
  if (keeper_.joinable()) keeper_.join();
}

void VerifierPool::SetVerifying(size_t slot, int64_t upload) {
  std::lock_guard lock(mutex_);
  verifying_[slot] = upload;
}

void VerifierPool::Pause(std::chrono::milliseconds wait, const std::atomic<bool>& until) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, wait, [&until] { return until.load(); });
}

// Renews this server's claims while any verification runs (also while draining: the running
// ones still need theirs). A failed renewal is tried again at the next; the verdict's own write
// tells whether the claim held.
void VerifierPool::KeepClaims() {
  std::unique_lock lock(mutex_);
  while (!keeperDone_) {
    keeperWake_.wait_for(lock, RENEW_EVERY, [this] { return keeperDone_; });
    std::vector<int64_t> held;
    for (int64_t upload : verifying_)
      if (upload != 0) held.push_back(upload);
    if (keeperDone_ || held.empty()) continue;
    lock.unlock();
    try {
      storage_.RenewClaims(server_, held);
    } catch (const DatabaseError&) {
    }
    lock.lock();
  }
}

void VerifierPool::DatabaseAway(const char* doing, const DatabaseError& error,
                               std::chrono::milliseconds& wait, const std::atomic<bool>& until) {
  // One line per outage, however many workers and tries see it.
  // A database going away often answers once more between its first failures: a new outage
  // starts only a while after the last line.
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();
  const bool quiet = now - lastAwayLine_.load() < OUTAGE_QUIET_SECONDS;
  if (!away_.exchange(true) && !quiet) {
    lastAwayLine_ = now;
    std::string message = error.what();
    while (!message.empty() && isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    fprintf(stderr, "varnox-board: cannot %s: %s; waiting for the database\n", doing,
            LogText(message).c_str());
  }
  Pause(wait, until);
  wait = std::min<std::chrono::milliseconds>(wait * 2, AWAY_LONGEST);
}

void VerifierPool::DatabaseBack() {
  if (away_.exchange(false) && lastAwayLine_.load() != NEVER)
    fprintf(stderr, "varnox-board: the database answers again\n");
}

void VerifierPool::Work(size_t slot) {
  std::chrono::milliseconds away = AWAY_FIRST;
  while (!stopping_) {
    std::optional<ClaimedUpload> job;
    ++running_;  // from before the claim: a drain waits for a claim being made
    try {
      job = storage_.ClaimUpload(server_, LEASE_SECONDS);
    } catch (const DatabaseError& error) {
      --running_;
      DatabaseAway("claim a job", error, away, stopping_);
      continue;
    }
    away = AWAY_FIRST;
    DatabaseBack();
    if (job) {
      SetVerifying(slot, job->upload);
      Verify(*job, slot);
      SetVerifying(slot, 0);
      --running_;
      continue;
    }
    --running_;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, IDLE_LOOK, [this] { return stopping_ || wakeups_ > 0; });
    if (wakeups_ > 0) --wakeups_;
  }
}

// Writes what became of the job, waiting out a database that is away (also while draining: the
// drain waits for it). Whether the claim still held is the write's to tell.
void VerifierPool::Record(const char* doing, const std::function<void()>& write) {
  std::chrono::milliseconds away = AWAY_FIRST;
  const auto giveUp = std::chrono::steady_clock::now() + RECORD_PATIENCE;
  for (;;) {
    if (abandoned_) return;
    try {
      write();
      DatabaseBack();
      return;
    } catch (const DatabaseError& error) {
      if (abandoned_ || std::chrono::steady_clock::now() > giveUp) {
        fprintf(stderr, "varnox-board: cannot %s: %s\n", doing, error.what());
        return;
      }
      DatabaseAway(doing, error, away, abandoned_);
    }
  }
}

void VerifierPool::Verify(const ClaimedUpload& job, size_t slot) {
  const WorkerOutcome outcome = VerifyInWorker(job.replay, limits_, &workers_[slot]);
  if (abandoned_) return;  // killed by the stop: no fault of anyone's, and no try spent
  if (outcome.end == WorkerEnd::ServerFault) {
    Retry(job, outcome.failure);
    return;
  }
  std::vector<RunVerdict> verdicts;
  for (size_t i = 0; i < job.runs.size(); ++i) {
    RunVerdict verdict;
    verdict.run = job.runs[i];
    verdict.reason = outcome.failure;  // over its CPU budget: every run is rejected for it
    if (outcome.end == WorkerEnd::Answered) {
      verdict.reason = "the verifier gave no verdict on this game";
      for (const WorkerVerdict& seen : outcome.verdicts)
        if (seen.game == job.games[i]) {
          verdict.accepted = seen.ok;
          verdict.reason = seen.reason;
          if (seen.played) verdict.score = seen.score;
          verdict.identity = seen.identity;
        }
    }
    verdicts.push_back(verdict);
  }
  int accepted = 0;
  for (const RunVerdict& verdict : verdicts) accepted += verdict.accepted ? 1 : 0;
  tally_.accepted += uint64_t(accepted);
  tally_.rejected += uint64_t(verdicts.size()) - uint64_t(accepted);
  Record("record a verdict", [&] {
    if (storage_.RecordVerdicts(job.upload, server_, verdicts, NowSeconds()))
      fprintf(stderr, "varnox-board: upload %lld verified: %d accepted, %d rejected\n",
              Id(job.upload), accepted, int(verdicts.size()) - accepted);
    else
      fprintf(stderr, "varnox-board: upload %lld was taken over before its verdict\n",
              Id(job.upload));
  });
  onVerdict_();
}

void VerifierPool::Retry(const ClaimedUpload& job, const std::string& failure) {
  const int made = job.attempts + 1;
  if (made >= tries_) {
    ++tally_.failed;
    Record("record a failed verification", [&] {
      if (storage_.RecordFailure(job.upload, server_, failure, NowSeconds()))
        fprintf(stderr, "varnox-board: upload %lld failed after %d tries: %s\n", Id(job.upload),
                made, failure.c_str());
    });
    onVerdict_();
    return;
  }
  ++tally_.retried;
  const int64_t delay = RetryDelay(made);
  Record("put back a failed verification", [&] {
    if (storage_.RetryLater(job.upload, server_, failure, delay))
      fprintf(stderr, "varnox-board: upload %lld not verified (%s); try %d in %lld s\n",
              Id(job.upload), failure.c_str(), made + 1, static_cast<long long>(delay));
  });
}

}  // namespace board
