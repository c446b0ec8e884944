// verify_queue.cpp -- claim, re-play in a worker process, write the verdicts.
#include "verify_queue.h"

#include <chrono>
#include <cstdio>

#include "calendar.h"

namespace board {

namespace {

// How often an idle worker looks for jobs that other servers took in or left behind.
constexpr auto IDLE_LOOK = std::chrono::seconds(1);

}  // namespace

// With the default wallSeconds of 240, lease_ comes to 240 * 2 + 30 = 510; a fraction of a second
// is dropped before the doubling.
VerifyQueue::VerifyQueue(Storage& storage, WorkerLimits limits, int workers, std::string server,
                         std::function<void()> onVerdict)
    : storage_(storage),
      limits_(std::move(limits)),
      server_(std::move(server)),
      onVerdict_(std::move(onVerdict)),
      // A claim outlives the longest a worker may take, with room to write the verdict.
      lease_(int64_t(limits_.wallSeconds) * 2 + 30) {
  // Threads start in the body, after the initializers above, because Work() uses storage_, server_
  // and lease_ at once.
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

VerifyQueue::~VerifyQueue() { Stop(); }

void VerifyQueue::Notify() {
  {
    std::lock_guard lock(mutex_);
    ++wakeups_;
  }
  wake_.notify_one();
}

// Blocks until each thread leaves Work(); one inside Verify() finishes that job first. Clearing
// threads_ lets the destructor call this again after an explicit Stop().
void VerifyQueue::Stop() {
  stopping_ = true;
  wake_.notify_all();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}

// Drains the queue before sleeping: after a job it claims again at once. A failed claim leaves job
// empty, so it is retried after the wait below rather than in a tight loop.
void VerifyQueue::Work() {
  while (!stopping_) {
    std::optional<Job> job;
    try {
      job = storage_.ClaimJob(server_, NowSeconds(), lease_);
    } catch (const DatabaseError& error) {
      fprintf(stderr, "varnox-board: cannot claim a job: %s\n", error.what());
    }
    if (job) {
      Verify(*job);
      continue;
    }
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, IDLE_LOOK, [this] { return stopping_ || wakeups_ > 0; });
    // Counting wakeups keeps a Notify() that comes while the threads are busy: the next wait
    // returns at once. After a timeout the count may be 0 and must not go below it.
    if (wakeups_ > 0) --wakeups_;
  }
}

void VerifyQueue::Verify(const Job& job) {
  const WorkerOutcome outcome = VerifyInWorker(job.replay, limits_);
  std::vector<RunVerdict> verdicts;
  // job.runs and job.games run in parallel: the verdict on games[i] belongs to runs[i].
  for (size_t i = 0; i < job.runs.size(); ++i) {
    RunVerdict verdict;
    verdict.run = job.runs[i];
    verdict.reason = outcome.failure;
    if (outcome.finished) {
      verdict.reason = "the verifier gave no verdict on this game";
      for (const WorkerVerdict& seen : outcome.verdicts)
        if (seen.game == job.games[i]) {
          verdict.accepted = seen.ok;
          verdict.reason = seen.reason;
          if (seen.played) verdict.score = seen.score;
        }
    }
    verdicts.push_back(verdict);
  }
  int accepted = 0;
  for (const RunVerdict& verdict : verdicts) accepted += verdict.accepted ? 1 : 0;
  try {
    if (storage_.RecordVerdicts(job.upload, server_, verdicts, NowSeconds()))
      fprintf(stderr, "varnox-board: upload %lld verified: %d accepted, %d rejected\n",
              static_cast<long long>(job.upload), accepted, int(verdicts.size()) - accepted);
    else
      fprintf(stderr, "varnox-board: upload %lld was taken over before its verdict\n",
              static_cast<long long>(job.upload));
  } catch (const DatabaseError& error) {
    fprintf(stderr, "varnox-board: cannot record the verdict of upload %lld: %s\n",
            static_cast<long long>(job.upload), error.what());
  }
  // Called on this queue thread even when the verdicts were not recorded, and possibly from
  // several threads at once.
  onVerdict_();
}

}  // namespace board
