// verifier_pool.h -- the threads that claim uploads from the database and re-play each in a
// worker process, off the request threads. Any server on a shared database verifies any upload,
// each exactly once. (Not base/'s work queue: these threads pull from the database, in turns by
// player, rather than run what one thread posted.)
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage.h"
#include "verify_process.h"

namespace board {

class VerifierPool {
 public:
  // onVerdict runs after each job's verdicts are written (to empty the caches). A verification
  // the server fails is tried again, up to tries in all, before its upload is failed.
  VerifierPool(Storage& storage, WorkerLimits limits, int workers, int tries, std::string server,
              std::function<void()> onVerdict);
  ~VerifierPool();

  // A job was added here: wake a worker at once rather than at its next look.
  void Notify();
  // The drain: no new job is claimed; the running ones go on to their verdicts.
  void StopClaiming();
  // Verifications under way.
  int Running() const { return running_.load(); }
  // Stops at once: running workers are killed and nothing is written of their jobs (their
  // claims lapse, and the jobs are verified again elsewhere or at the next start).
  void Abandon();
  // Waits for the workers' threads (after StopClaiming, once their jobs are done).
  void Stop();

  // What this server's workers made of their runs and jobs, for the metrics.
  struct Tally {
    std::atomic<uint64_t> accepted{0}, rejected{0};  // runs
    std::atomic<uint64_t> retried{0}, failed{0};     // jobs the server itself failed
  };
  const Tally& Counts() const { return tally_; }

 private:
  void Work(size_t slot);
  void KeepClaims();
  void SetVerifying(size_t slot, int64_t upload);
  void Verify(const ClaimedUpload& job, size_t slot);
  void Retry(const ClaimedUpload& job, const std::string& failure);
  void Record(const char* doing, const std::function<void()>& write);
  // Waits, or less once until is set; the database's outage is logged once.
  void Pause(std::chrono::milliseconds wait, const std::atomic<bool>& until);
  void DatabaseAway(const char* doing, const DatabaseError& error, std::chrono::milliseconds& wait,
                    const std::atomic<bool>& until);
  void DatabaseBack();

  Storage& storage_;
  const WorkerLimits limits_;
  const int tries_;
  const std::string server_;
  const std::function<void()> onVerdict_;
  Tally tally_;
  std::atomic<bool> stopping_{false};   // no more claims
  std::atomic<bool> abandoned_{false};  // nothing more is written either
  std::atomic<int> running_{0};
  std::vector<RunningWorker> workers_;  // each thread's worker process
  std::vector<int64_t> verifying_;      // each thread's upload (under mutex_), 0 when none
  std::atomic<bool> away_{false};  // the database failed its last use
  static constexpr int64_t NEVER = INT64_MIN / 2;
  std::atomic<int64_t> lastAwayLine_{NEVER};  // when the last outage was logged (steady seconds)
  std::mutex mutex_;
  std::condition_variable wake_;
  int wakeups_ = 0;
  std::condition_variable keeperWake_;
  bool keeperDone_ = false;
  std::vector<std::thread> threads_;
  std::thread keeper_;  // renews this server's claims while it verifies
};

}  // namespace board
