// final_dump.cpp -- writing the state at exit in the runner's dump format.
#include "final_dump.h"

#include <cstdio>

#include "base/file_write.h"
#include "dump.h"
#include "platform/frame_observer.h"

bool WriteFinalDump(const std::string& path, std::string& error) {
  std::string line;
  AppendFrameJson(line, LastPresentedFrame(), false, {});
  if (path != "-") return WriteFileAtomically(path, line, error);
  if (fwrite(line.data(), 1, line.size(), stdout) == line.size() && fflush(stdout) == 0) return true;
  error = "cannot write the final state to standard output";
  return false;
}
