// output_file.cpp -- one output of the runner, written beside its path and renamed into place.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as any program's new file

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The path from the root: the runner changes its working folder after opening its outputs.
std::string Absolute(const std::string& path) {
  char here[PATH_MAX];
  if (path.empty() || path[0] == '/' || getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// The temporary file sits beside the path given, so the rename stays on one file system. A link
// there is replaced by the new file, as the path names it; the link's target is never touched.
FILE* OpenBeside(OutputFile& out, const struct stat* old, std::string& error) {
  out.target = Absolute(out.path);
  const size_t slash = out.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : out.target.substr(0, slash + 1);
  const std::string name = out.target.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = out.path + ": cannot open for writing: " + strerror(errno);
    return nullptr;
  }
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : (NEW_FILE_MODE & ~CurrentUmask());
  fchmod(fd, mode);
  out.tempPath = pattern;
  FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    error = out.path + ": cannot open for writing: " + strerror(errno);
    close(fd);
    unlink(out.tempPath.c_str());
    out.tempPath.clear();
  }
  return stream;
}

// A file its owner cannot write (no write bit, or no access for this user) is refused, as a shell's
// redirection refuses it; root's access would otherwise replace any file.
bool ReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

void Report(OutputFile& out, const char* reason) {
  if (out.failed) return;
  out.failed = true;
  const char* name = out.path == "-" ? "standard output" : out.path.c_str();
  fprintf(stderr, "varnox-sim: %s: %s: %s\n", name, out.what.c_str(), reason);
}

}  // namespace

bool OutputOpen(OutputFile& out, const std::string& path, const char* what, std::string& error) {
  out = OutputFile{};
  out.path = path;
  out.what = what;
  if (path == "-") {
    out.stream = stdout;
    return true;
  }
  struct stat info, own;
  const bool there = stat(path.c_str(), &info) == 0;
  const bool link = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  if (there && S_ISDIR(info.st_mode) && !link) {
    error = path + ": cannot open for writing: it is a folder";
    return false;
  }
  if (there && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    out.stream = fopen(path.c_str(), "wb");  // a FIFO or a device: O_TRUNC means nothing there
    if (out.stream == nullptr) error = path + ": cannot open for writing: " + strerror(errno);
  } else if (there && !link && ReadOnly(path, info)) {
    error = path + ": cannot open for writing: it is read-only";
  } else {
    out.stream = OpenBeside(out, there && !link ? &info : nullptr, error);
  }
  return out.stream != nullptr;
}

bool OutputWrite(OutputFile& out, const void* data, size_t size) {
  if (out.failed || out.stream == nullptr) return false;
  if (fwrite(data, 1, size, out.stream) == size) return true;
  Report(out, strerror(errno));
  return false;
}

void OutputFail(OutputFile& out, const char* reason) { Report(out, reason); }

bool OutputFinish(OutputFile& out) {
  if (out.stream == nullptr) return !out.failed;
  errno = 0;
  if (fflush(out.stream) != 0 || ferror(out.stream))
    Report(out, errno ? strerror(errno) : "a write did not complete");
  if (out.stream != stdout && fclose(out.stream) != 0) Report(out, strerror(errno));
  out.stream = nullptr;
  if (!out.tempPath.empty()) {
    if (!out.failed && rename(out.tempPath.c_str(), out.target.c_str()) != 0)
      Report(out, strerror(errno));
    if (out.failed) unlink(out.tempPath.c_str());
    out.tempPath.clear();
  }
  return !out.failed;
}
