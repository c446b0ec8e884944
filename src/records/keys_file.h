// keys_file.h -- the scripted keys of a run: lines "FROM[-TO] KEY[+KEY...]", frames from 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame_list.h"
#include "platform/key_record.h"

struct KeySpan {
  FrameSpan frames;
  std::vector<int> keys;  // the game's keys (GameKey), as KeyDown asks them
};

// Reads one line of a keys file (comments and blank lines give no span). On a malformed line
// returns false with the reason in error.
bool ParseKeysLine(std::string_view line, std::vector<KeySpan>& spans, std::string& error);

// Reads the text of a whole keys file. On failure error starts with the line's number: "3: ...".
bool ParseKeysText(std::string_view text, std::vector<KeySpan>& spans, std::string& error);

// Reads a whole keys file, only when it is a regular file. On failure error names the file and
// the line.
bool LoadKeysFile(const std::string& path, std::vector<KeySpan>& spans, std::string& error);

// A key is down in a frame when any span covers that frame with it. This reading looks at every
// span, which suits a few; a whole file is played through the index below.
bool KeyHeldInFrame(const std::vector<KeySpan>& spans, int frame, int key);

// The same spans as one sorted list of spans that do not overlap, each with the mask of the keys
// held in it (key_record.h), which MaskSpansHold answers by a binary search. Built once, when the
// file is read.
std::vector<KeyMaskSpan> IndexKeySpans(const std::vector<KeySpan>& spans);
