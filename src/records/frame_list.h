// frame_list.h -- frame spans such as "5" or "10-20", and lists of them such as "5,10-20".
#pragma once

#include <string_view>
#include <vector>

struct FrameSpan {
  int from;
  int to;  // inclusive; equal to from for a single frame
};

// Reads "FROM" or "FROM-TO" (whole numbers, 1 <= FROM <= TO). False when the text is not one.
bool ParseFrameSpan(std::string_view text, FrameSpan& span);

// Reads a comma-separated list of spans; false on an empty list or any bad entry.
bool ParseFrameList(std::string_view text, std::vector<FrameSpan>& spans);

bool SpansCover(const std::vector<FrameSpan>& spans, int frame);

// A whole number from all of text, within [low, high].
bool ParseWholeNumber(std::string_view text, long long low, long long high, long long& value);
