// sim_process.h -- running the built varnox-sim from a test and reading what it wrote.
//
//   SimRun run = RunSim({"--frames", "3", "--dump", "-"});
//   for (const std::string& line : SplitLines(run.out)) JsonField(line, "scene");  // "2"
//
// The runner is VARNOX_SIM (set by CMake); it runs in the test's working directory (the repo
// root, so ./data/ resolves). WriteTempFile makes keys files and other inputs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

struct SimRun {
  int status = -1;  // the exit status (0-255), or 128 + signal when killed
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// A path under the test's temporary directory, unique to this process.
inline std::string TempPath(const std::string& name) {
  return testing::TempDir() + "varnox_" + std::to_string(getpid()) + "_" + name;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Writes text to TempPath(name) and returns that path.
inline std::string WriteTempFile(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Runs varnox-sim with these arguments (no shell: pass each argument as it is) and waits for it.
inline SimRun RunSim(const std::vector<std::string>& args) {
  SimRun run;
  const std::string errPath = TempPath("stderr");
  std::vector<char*> argv;
  std::string program = VARNOX_SIM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[65536];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, size_t(got));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  close(pipeFds[0]);
  run.err = ReadFile(errPath);
  unlink(errPath.c_str());
  return run;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The raw text of the first field named key in a JSON line: "5", "1.25", "[]", "[{...}]".
// Top-level variables come before the pools in a dump line, so their first match is theirs.
// Returns "" when the key is missing. Meant for the runner's dumps, whose values hold no strings.
inline std::string JsonField(const std::string& line, const std::string& key) {
  const std::string quoted = "\"" + key + "\": ";
  const size_t start = line.find(quoted);
  if (start == std::string::npos) return "";
  size_t at = start + quoted.size();
  const size_t from = at;
  int depth = 0;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '[' || c == '{') ++depth;
    if (depth == 0 && (c == ',' || c == '}')) break;
    if ((c == ']' || c == '}') && --depth == 0) {
      ++at;
      break;
    }
  }
  return line.substr(from, at - from);
}

// The number of elements of a JSON array's raw text ("[]" has 0, "[1, [2, 3]]" has 2).
inline int JsonArrayCount(const std::string& array) {
  int depth = 0;
  int commas = 0;
  bool empty = true;
  for (char c : array) {
    if (depth == 1 && c != ' ' && c != ']') empty = false;
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    if (c == ',' && depth == 1) ++commas;
  }
  return empty ? 0 : commas + 1;
}
