// sandbox_probe.h -- the tests' look from inside a verify-worker's sandbox. Built twice: the
// board's library has the copy that does nothing, the tests' varnox-board-probe adds the one that
// tries what the sandbox refuses and reports each outcome in its verdicts' reasons.
#pragma once

#include <string>

namespace board {

// "" in the shipped board; else " probe: what=outcome ..." (startFolder: the worker's folder at
// its start, where the test keeps the board's database).
std::string SandboxProbe(const std::string& startFolder);

}  // namespace board
