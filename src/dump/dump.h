// dump.h -- one frame of the game's state as a line of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Appends {"frame": N, every named variable, the live slots of the five pools} and a newline.
// withMap adds "chip" and "spawn": the map's cells row by row from row 0.
// only: the names of the variables and pools to write; empty writes all of them.
void AppendFrameJson(std::string& out, int frame, bool withMap,
                     const std::vector<std::string>& only);

// Where a queued frame's text goes, on the writer thread, in pieces.
using DumpSink = void (*)(void* context, const char* text, size_t size);

// The same line made on the writer thread (record_pipe): the frame's state is copied now and its
// text handed to sink(context, ...) there, after everything queued before it.
void QueueFrameJson(int frame, bool withMap, const std::vector<std::string>& only, DumpSink sink,
                    void* context);

// A variable or pool of the dump has this name.
bool IsDumpName(const std::string& name);
