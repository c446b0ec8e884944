// worker_sandbox.h -- what a verify-worker may still do once it holds a stranger's replay: read
// the game's data and the fonts, compute, and write its verdict to the pipe it was given.
//
// In two steps, around the worker's own preparations, so that its threads start inside the first
// and nothing it reads from the replay runs outside the second:
//   1. Landlock (where the kernel has it): reading only beneath the data and font folders, no
//      file changed, made or run; no TCP (ABI 4); no signal to, and no abstract socket of,
//      a process outside (ABI 6).
//   2. RLIMIT_NPROC of 0 and a seccomp allow-list on every thread: the system calls a re-play
//      needs, threads but no new process, no socket, no exec.
// The environment is empty already (the board starts the worker with none).
#pragma once

#include <string>

namespace board {

// Step 1, before the worker starts any thread. False with error set when the kernel refused a
// sandbox it offers (a kernel without Landlock is no error: step 2 still holds).
bool RestrictFiles(const std::string& dataFolder, std::string& error);

// Step 2, once the worker's threads are up. False with error set when it could not be applied.
bool RestrictCalls(std::string& error);

}  // namespace board
