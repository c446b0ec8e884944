// output_file.h -- one output of the runner, written so that a failure never harms its path.
//
// A regular file (or a path not there yet) is written to a temporary file beside it and renamed
// over it only once every byte is written and closed; a read-only file is refused, and a symbolic
// link is replaced by the new file (its target is never written). Standard output ("-"), a FIFO or
// a device (also through a link: /dev/stdout) is written in place: there is nothing to replace. A
// failure is named in one line on standard error, once per output.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
  std::string path;      // as given; "-" is standard output
  std::string what;      // what failed, for the one line: "write failed", ...
  FILE* stream = nullptr;
  std::string tempPath;  // empty when writing in place
  std::string target;    // the path renamed over, from the root
  bool failed = false;
};

// Opens the output. False with error set when it cannot be (a missing folder, a directory, no
// permission); nothing is created or changed then.
bool OutputOpen(OutputFile& out, const std::string& path, const char* what, std::string& error);

// Writes size bytes; after the first failure it reports once and writes nothing more.
bool OutputWrite(OutputFile& out, const void* data, size_t size);

// Marks the output failed with a reason (reported once) so that Finish keeps the old path.
void OutputFail(OutputFile& out, const char* reason);

// Flushes, closes and puts the file in place. False (and reported) when anything failed; the
// temporary file is then removed and the path keeps what it held.
bool OutputFinish(OutputFile& out);
