// trace.cpp -- the optional log of platform calls.
#include "trace.h"

#include <set>
#include <sstream>
#include <string>

namespace {
FILE* traceOut = nullptr;
bool traceAll = true;
std::set<std::string> traceOnly;
int traceFrame = 0;
}  // namespace

void TraceStart(FILE* out, const char* only) {
  traceOut = out;
  traceOnly.clear();
  traceAll = only == nullptr || *only == '\0';
  if (!traceAll) {
    std::stringstream list(only);
    std::string name;
    while (std::getline(list, name, ','))
      if (!name.empty()) traceOnly.insert(name);
  }
}

void TraceStop() {
  if (traceOut) fflush(traceOut);
  traceOut = nullptr;
}

bool TraceOn(const char* operation) {
  return traceOut && (traceAll || traceOnly.count(operation) > 0);
}

int TraceFrame() { return traceFrame; }
void TraceNextFrame() { ++traceFrame; }

void TraceLine(const char* operation, const char* args) {
  if (!TraceOn(operation)) return;
  if (args && *args)
    fprintf(traceOut, "%d %s %s\n", traceFrame, operation, args);
  else
    fprintf(traceOut, "%d %s\n", traceFrame, operation);
}
