// sandbox_probe.cpp -- each thing a worker must not do, tried (VARNOX_TEST_HOOKS builds only).
#include "sandbox_probe.h"

#if VARNOX_TEST_HOOKS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;
#endif

namespace board {

#if !VARNOX_TEST_HOOKS

// Weak: the tests' build links the working copy beside this one, and that one is taken.
__attribute__((weak)) std::string SandboxProbe(const std::string&) { return ""; }

#else

namespace {

// Reads errno, so it has to run before another call can change it. A descriptor, a child's pid or
// 0 counts as "allowed"; a -1 with errno EPERM gives "EPERM", and a number without a known name is
// given in digits.
std::string Outcome(int result) {
  if (result >= 0) return "allowed";
  const char* name = strerrorname_np(errno);
  return name ? name : std::to_string(errno);
}

std::string Open(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  // The outcome is taken before close, which could set errno itself.
  const std::string outcome = Outcome(fd);
  if (fd >= 0) close(fd);
  return outcome;
}

std::string Connect(int family) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Outcome(fd);
  int result = -1;
  if (family == AF_INET) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);  // loopback only: the board's tests never leave this machine
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    result = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } else {
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    // The first byte of sun_path stays 0, which marks the name as abstract, so no file is
    // involved. As the whole structure's size is passed, the zeros after the text are part of the
    // name too.
    strcpy(to.sun_path + 1, "varnox-probe");  // an abstract socket
    result = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(fd);
  // A refused connection means that the socket was made and the attempt found no listener, so it
  // is reported apart from an error that stopped the call earlier.
  return errno == ECONNREFUSED ? "socket-allowed" : Outcome(result);
}

std::string Fork() {
  const pid_t child = fork();
  // The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes its
  // copied stdio buffers; the parent then waits for it so that no zombie stays.
  if (child == 0) _exit(0);
  if (child > 0) waitpid(child, nullptr, 0);
  return Outcome(child);
}

// A successful execve does not return: the process becomes /bin/true and no report is made. A
// report that arrives therefore holds the error that stopped it.
std::string Run() {
  const char* argv[] = {"/bin/true", nullptr};
  char* const empty[] = {nullptr};
  return Outcome(execve(argv[0], const_cast<char* const*>(argv), empty));
}

}  // namespace

std::string SandboxProbe(const std::string& startFolder) {
  int variables = 0;
  // The test of at itself covers an environ that is null, as after clearenv.
  for (char** at = environ; at && *at; ++at) ++variables;
  // Zeroed first, so a failed getrlimit shows as 0/0.
  rlimit processes{};
  getrlimit(RLIMIT_NPROC, &processes);
  // Entries of a braced list are evaluated in order, so the probes run as listed. Signal 0 only
  // checks whether the parent may be signalled and delivers nothing.
  const std::vector<std::pair<const char*, std::string>> seen = {
      {"database", Open(startFolder + "/board.db", O_RDONLY)},
      {"shadow", Open("/etc/shadow", O_RDONLY)},
      {"cmdline", Open("/proc/" + std::to_string(getppid()) + "/cmdline", O_RDONLY)},
      {"write", Open("./data/probe", O_WRONLY | O_CREAT)},
      {"tcp", Connect(AF_INET)},
      {"unix", Connect(AF_UNIX)},
      {"signal", Outcome(kill(getppid(), 0))},
      {"fork", Fork()},
      {"exec", Run()},
      {"data", Open("./data/title.png", O_RDONLY)},
      {"environment", std::to_string(variables)},
      {"nproc", std::to_string(processes.rlim_cur) + "/" + std::to_string(processes.rlim_max)},
  };
  std::string report = " probe:";
  for (const auto& [what, outcome] : seen) report += std::string(" ") + what + "=" + outcome;
  return report;
}

#endif

}  // namespace board
