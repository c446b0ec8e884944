// verify_process.cpp -- spawning the worker, feeding and reading it under a deadline.
#include "verify_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "worker_command.h"

namespace board {

namespace {

// Re-plays one upload in a child process, so that its CPU time, memory and output can be bounded.
// VerifyInWorker opens two pipes, spawns the worker, limits it, then feeds the replay in and
// collects a JSON answer in one poll loop until the output closes or the wall deadline passes.
// After reaping the child it takes the verdicts from ReadVerdicts, or lets Stopped decide whether
// the upload overspent or the server failed. RunningWorker shows the live process id to other
// threads so they can kill it.
constexpr size_t MAX_VERDICT_BYTES = 64 * 1024;
constexpr rlim_t WORKER_OPEN_FILES = 64;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool LIMIT_ADDRESS_SPACE = false;  // the sanitizer's shadow memory needs terabytes
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined() on the same line.
constexpr bool LIMIT_ADDRESS_SPACE = false;
#else
constexpr bool LIMIT_ADDRESS_SPACE = true;
#endif
#else
constexpr bool LIMIT_ADDRESS_SPACE = true;
#endif

// prlimit acts on the process named by pid, so the server's own limits stay as they are.
void Limit(pid_t pid, int resource, rlim_t value, rlim_t hard) {
  const rlimit limit{value, hard};
  prlimit(pid, __rlimit_resource(resource), &limit, nullptr);
}
void Limit(pid_t pid, int resource, rlim_t value) { Limit(pid, resource, value, value); }

// The worker's limits, set before it reads its first byte of the replay. The CPU limit's soft
// part sends SIGXCPU; the hard one, a second on, kills a worker that ignored it.
void LimitWorker(pid_t pid, const WorkerLimits& limits) {
  Limit(pid, RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1);
  if (LIMIT_ADDRESS_SPACE) Limit(pid, RLIMIT_AS, rlim_t(limits.memoryBytes));
  Limit(pid, RLIMIT_FSIZE, 0);  // no file grows: its only output is the pipe
  Limit(pid, RLIMIT_NOFILE, WORKER_OPEN_FILES);
  Limit(pid, RLIMIT_CORE, 0);
}

// Owns both ends and closes what is still open when it goes out of scope, so the early returns of
// VerifyInWorker leak no descriptor.
struct Pipe {
  int read = -1, write = -1;
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  // Takes the field itself and sets it to -1: the destructor then cannot close a reused number,
  // and the poll loop reads -1 as closed.
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Pipe() {
    Close(read);
    Close(write);
  }
};

pid_t Spawn(const WorkerLimits& limits, Pipe& input, Pipe& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not inherit O_CLOEXEC, so these ends survive the exec while the
  // originals close.
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  // A signal mask and ignored signals pass through exec. Without this reset a worker could start
  // with SIGXCPU blocked or ignored and run on past its soft CPU limit.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::vector<std::string> arguments =
      WorkerArguments({limits.dataFolder, limits.maxGameFrames});
  std::vector<char*> argv;
  // argv points into the strings of arguments, which must stay alive and unchanged until
  // posix_spawn returns.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* const empty[] = {nullptr};
  pid_t pid = -1;
  // Runs the server's own executable again, with an empty environment so that none of the server's
  // variables reach the worker.
  const int error =
      posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv.data(), empty);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

double CpuSeconds(const rusage& usage) {
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What became of a worker that gave no verdict: its CPU budget spent, or the server's failure.
void Stopped(int status, bool timedOut, const rusage& usage, const WorkerLimits& limits,
             WorkerOutcome& outcome) {
  const bool signalled = WIFSIGNALED(status);
  // The time used is checked as well as the signal, since the hard limit kills with SIGKILL: with
  // a budget of 10 s, such a worker has used about 11 s and still counts as over budget.
  // VerifierPool rejects the runs for that, whereas a ServerFault is tried again.
  if ((signalled && WTERMSIG(status) == SIGXCPU) || CpuSeconds(usage) >= limits.cpuSeconds) {
    outcome.end = WorkerEnd::OverBudget;
    outcome.failure = "the re-play ran out of its " + std::to_string(limits.cpuSeconds) +
                      " s of CPU time";
    return;
  }
  outcome.end = WorkerEnd::ServerFault;
  // Keeps a more exact reason set earlier, such as the worker's own error or an answer that was
  // too long.
  if (!outcome.failure.empty()) return;
  char seconds[32];
  snprintf(seconds, sizeof seconds, "%g", limits.wallSeconds);
  // Tested before signalled, because the kill at the deadline also shows up as a death by signal.
  if (timedOut)
    outcome.failure = std::string("the verifier took longer than ") + seconds +
                      " s with CPU time to spare (a loaded machine)";
  else if (signalled)
    outcome.failure = "the verifier was killed (" +
                      std::string(sigabbrev_np(WTERMSIG(status)) ? sigabbrev_np(WTERMSIG(status)) : "?") +
                      ")";
  else
    outcome.failure = "the verifier failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

bool ReadVerdicts(const std::string& text, WorkerOutcome& outcome) {
  // With exceptions off, malformed text gives a discarded value rather than a throw.
  const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return false;
  if (answer.contains("error") && answer["error"].is_string()) {
    // Returns true without setting Answered, so VerifyInWorker still goes on to Stopped, which
    // keeps this text as the failure.
    outcome.failure = answer["error"].get<std::string>();
    return true;
  }
  if (!answer.contains("verdicts") || !answer["verdicts"].is_array()) return false;
  for (const nlohmann::json& item : answer["verdicts"]) {
    // May leave verdicts from earlier items in outcome; VerifyInWorker clears them when this
    // returns false.
    if (!item.is_object()) return false;
    WorkerVerdict verdict;
    verdict.game = item.value("game", 0);
    verdict.ok = item.value("ok", false);
    // Tells a game played to a score of 0 from one with no score: VerifierPool stores a score only
    // when played is set.
    verdict.played = item.contains("score");
    verdict.score = item.value("score", int64_t(0));
    verdict.reason = item.value("reason", std::string());
    if (item.contains("identity") && item["identity"].is_string())
      verdict.identity = item["identity"].get<std::string>();
    outcome.verdicts.push_back(verdict);
  }
  outcome.end = WorkerEnd::Answered;
  return true;
}

}  // namespace

void RunningWorker::Set(pid_t pid) {
  std::lock_guard lock(mutex_);
  pid_ = pid;
}

void RunningWorker::Clear() { Set(0); }

void RunningWorker::Kill() {
  std::lock_guard lock(mutex_);
  // The lock is shared with Clear, which runs before the child is reaped, so the id still belongs
  // to the worker here. The test matters because kill with 0 would signal the server's own process
  // group.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

WorkerOutcome VerifyInWorker(const std::string& replay, const WorkerLimits& limits,
                             RunningWorker* shown) {
  WorkerOutcome outcome;
  Pipe input, output;
  if (!input.Open() || !output.Open()) {
    outcome.failure = "the verifier could not start (no pipe)";
    return outcome;
  }
  const pid_t pid = Spawn(limits, input, output);
  if (pid < 0) {
    outcome.failure = "the verifier could not start";
    return outcome;
  }
  LimitWorker(pid, limits);
  if (shown) shown->Set(pid);
  // The parent must drop its copies of the worker's ends: while it held output.write, the read
  // below would never see the end of the output.
  Pipe::Close(input.read);
  Pipe::Close(output.write);
  // POLLOUT promises room for some bytes, not for the whole replay; a blocking write could hang
  // past the deadline on a worker that stopped reading.
  fcntl(input.write, F_SETFL, O_NONBLOCK);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(int64_t(limits.wallSeconds * 1000));
  size_t written = 0;
  std::string answer;
  bool timedOut = false, tooLong = false;
  while (output.read >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[2] = {{output.read, POLLIN, 0}, {input.write, POLLOUT, 0}};
    const int count = input.write >= 0 ? 2 : 1;
    // An interrupted poll leaves both revents at 0, so the pass does nothing and the next one
    // recomputes the time left.
    if (poll(fds, nfds_t(count), int(left.count())) < 0 && errno != EINTR) break;
    if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(input.write, replay.data() + written, replay.size() - written);
      if (n > 0) written += size_t(n);
      // Closing the input is how the worker learns that the replay is complete. A write error
      // other than EAGAIN also closes it, but the loop goes on reading, as an answer may still
      // come.
      if ((n < 0 && errno != EAGAIN) || written == replay.size()) Pipe::Close(input.write);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      const ssize_t n = read(output.read, buffer, sizeof buffer);
      if (n > 0) answer.append(buffer, size_t(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Pipe::Close(output.read);
      // Bounds the memory an answer can take; it may pass the limit by less than one buffer before
      // the loop stops.
      if (answer.size() > MAX_VERDICT_BYTES) {
        tooLong = true;
        break;
      }
    }
  }
  if (timedOut || tooLong) kill(pid, SIGKILL);
  // Cleared while the worker cannot be reaped yet, so its id is never signalled once reused.
  if (shown) shown->Clear();
  int status = 0;
  rusage usage{};
  // wait4 reaps the worker and gives the CPU time of that child alone, which Stopped compares with
  // the budget.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Verdicts count only from a worker that also exited with status 0, so a complete answer
  // followed by a crash is not accepted.
  if (!timedOut && !tooLong && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      ReadVerdicts(answer, outcome) && outcome.end == WorkerEnd::Answered)
    return outcome;
  outcome.verdicts.clear();
  if (tooLong) outcome.failure = "the verifier wrote too much";
  Stopped(status, timedOut, usage, limits, outcome);
  return outcome;
}

}  // namespace board
