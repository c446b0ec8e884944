// worker_sandbox.cpp -- Landlock rules and the seccomp allow-list of the verify-worker.
#include "worker_sandbox.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace board {

namespace {

// Landlock's interface as the kernel (ABI 7 here) has it: the system's headers are older.
constexpr uint64_t FS_READ_FILE = 1ULL << 2, FS_READ_DIR = 1ULL << 3;
constexpr uint64_t FS_ALL_ABI1 = (1ULL << 13) - 1;  // execute, write, read, ... make a symlink
constexpr uint64_t FS_REFER = 1ULL << 13;           // ABI 2
constexpr uint64_t FS_TRUNCATE = 1ULL << 14;        // ABI 3
constexpr uint64_t FS_IOCTL_DEV = 1ULL << 15;       // ABI 5
constexpr uint64_t NET_BIND_TCP = 1ULL << 0, NET_CONNECT_TCP = 1ULL << 1;  // ABI 4
constexpr uint64_t SCOPE_ABSTRACT_UNIX_SOCKET = 1ULL << 0, SCOPE_SIGNAL = 1ULL << 1;  // ABI 6
constexpr uint32_t CREATE_RULESET_VERSION = 1U << 0;
constexpr int RULE_PATH_BENEATH = 1;

struct RulesetAttr {
  uint64_t handledFs = 0;
  uint64_t handledNet = 0;
  uint64_t scoped = 0;
};

struct __attribute__((packed)) PathBeneathAttr {
  uint64_t allowedAccess;
  int32_t parentFd;
};

// Where fontconfig finds its settings, its cache and the fonts (HOME is unset in the worker).
const char* const FONT_FOLDERS[] = {"/etc/fonts", "/usr/share/fontconfig", "/usr/share/fonts",
                                    "/usr/local/share/fonts", "/var/cache/fontconfig"};
// The C library's converters (the game's CP932 texts), its locale data and the count of CPUs,
// read on their first use.
const char* const LIBRARY_FOLDERS[] = {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib/aarch64-linux-gnu/gconv",
                                       "/usr/lib64/gconv", "/usr/lib/gconv", "/usr/lib/locale",
                                       "/sys/devices/system/cpu"};

bool AllowReading(int ruleset, const char* folder) {
  const int fd = open(folder, O_PATH | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return true;  // not on this system: nothing to allow
  const PathBeneathAttr rule{FS_READ_FILE | FS_READ_DIR, fd};
  const bool added = syscall(SYS_landlock_add_rule, ruleset, RULE_PATH_BENEATH, &rule, 0) == 0;
  close(fd);
  return added;
}

}  // namespace

bool RestrictFiles(const std::string& dataFolder, std::string& error) {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, CREATE_RULESET_VERSION);
  if (abi < 1) return true;
  RulesetAttr attributes;
  attributes.handledFs = FS_ALL_ABI1 | (abi >= 2 ? FS_REFER : 0) | (abi >= 3 ? FS_TRUNCATE : 0) |
                         (abi >= 5 ? FS_IOCTL_DEV : 0);
  size_t size = sizeof attributes.handledFs;
  if (abi >= 4) {
    attributes.handledNet = NET_BIND_TCP | NET_CONNECT_TCP;  // and no rule allows any port
    size = offsetof(RulesetAttr, scoped);
  }
  if (abi >= 6) {
    attributes.scoped = SCOPE_ABSTRACT_UNIX_SOCKET | SCOPE_SIGNAL;
    size = sizeof attributes;
  }
  const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
  if (ruleset < 0) {
    error = std::string("cannot make a Landlock ruleset: ") + strerror(errno);
    return false;
  }
  bool ok = AllowReading(ruleset, (dataFolder + "/data").c_str());
  for (const char* folder : FONT_FOLDERS) ok = ok && AllowReading(ruleset, folder);
  for (const char* folder : LIBRARY_FOLDERS) ok = ok && AllowReading(ruleset, folder);
  ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
       syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  if (!ok) error = std::string("cannot apply the Landlock rules: ") + strerror(errno);
  close(ruleset);
  return ok;
}

namespace {

// What a re-play does: read its files and pipes, map memory, run and join threads, wait on
// them, read the clocks, handle its own signals, and end.
const char* const ALLOWED[] = {
    "read", "write", "readv", "writev", "pread64", "lseek", "close", "fstat", "newfstatat",
    "statx", "stat", "lstat", "openat", "open", "access", "faccessat", "faccessat2", "readlink",
    "readlinkat", "getdents64", "fstatfs", "statfs", "fcntl", "fadvise64", "getcwd",
    "mmap", "munmap", "mprotect", "mremap", "madvise", "brk",
    "futex", "set_robust_list", "get_robust_list", "rseq", "sched_yield", "sched_getaffinity",
    "nanosleep", "clock_nanosleep", "clock_gettime", "clock_getres", "gettimeofday", "time",
    "getpid", "gettid", "getppid", "getuid", "geteuid", "getgid", "getegid", "uname", "sysinfo",
    "getrandom", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "getrlimit",
    "exit", "exit_group",
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's own calls, in the sanitized build only: its thread registry and its
    // report of an error (which ends the worker, a server failure that is tried again).
    "prctl", "sched_getparam", "sched_getscheduler", "mincore", "pipe2", "wait4",
#endif
};

bool Add(scmp_filter_ctx filter, uint32_t action, const char* name, unsigned count = 0,
         scmp_arg_cmp first = {}) {
  const int call = seccomp_syscall_resolve_name(name);
  if (call == __NR_SCMP_ERROR) return true;  // not a system call of this machine
  return (count == 0 ? seccomp_rule_add(filter, action, call, 0)
                     : seccomp_rule_add(filter, action, call, count, first)) == 0;
}

}  // namespace

bool RestrictCalls(std::string& error) {
  // No new process, even where no seccomp filter holds: RLIMIT_NPROC 0, hard and soft.
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) {
    error = std::string("cannot set RLIMIT_NPROC: ") + strerror(errno);
    return false;
  }
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
  if (filter == nullptr) {
    error = "cannot make a seccomp filter";
    return false;
  }
  bool ok = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;  // every thread, not one
  for (const char* name : ALLOWED) ok = ok && Add(filter, SCMP_ACT_ALLOW, name);
  // Threads, but no process: clone only with CLONE_THREAD; clone3 (whose flags a filter cannot
  // read) answers "no such call", so that the C library falls back to clone.
  ok = ok && Add(filter, SCMP_ACT_ALLOW, "clone", 1,
                 SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
  ok = ok && Add(filter, SCMP_ACT_ERRNO(ENOSYS), "clone3");
  // Signals to itself only (abort, a thread's own); a terminal's query only (isatty).
  ok = ok && Add(filter, SCMP_ACT_ALLOW, "tgkill", 1, SCMP_A0(SCMP_CMP_EQ, uint64_t(getpid())));
  ok = ok && Add(filter, SCMP_ACT_ALLOW, "ioctl", 1, SCMP_A1(SCMP_CMP_EQ, TCGETS));
  // Reading its limits, never setting them.
  ok = ok && Add(filter, SCMP_ACT_ALLOW, "prlimit64", 1, SCMP_A2(SCMP_CMP_EQ, 0));
  ok = ok && seccomp_load(filter) == 0;
  seccomp_release(filter);
  if (!ok) error = "cannot apply the seccomp filter";
  return ok;
}

}  // namespace board
