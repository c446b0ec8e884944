// font_location.h -- the font search's answer remembered between runs, with what proves it holds.
//
// Starting fontconfig (parsing its configuration, loading its caches) costs more than the rest of
// the game's start, and its answer depends only on its configuration files, its font folders and a
// few environment variables. So the answer is written down with the state of each of those (the
// stat of every file and folder, present or not, and every variable's value); a later start whose
// witnesses all still match opens the remembered file without fontconfig.
#pragma once

#include <string>
#include <vector>

// The font file and the face in it that the search chose.
struct FontLocation {
  std::string file;
  long index = 0;
};

// The longest text worth reading back: far above a real system's folders.
constexpr size_t FONT_LOCATION_MAX_BYTES = 1 << 20;

// Files and folders whose change may change fontconfig's answer: its configuration files and the
// folders holding them, its font folders and the user's fontconfig folders, present or not.
// Needs fontconfig initialised.
std::vector<std::string> FontconfigWitnesses();

// The remembered answer to search (what was searched for: another search has another answer),
// with the environment's and the font file's and every witness's state. Empty when it cannot be
// written down (a line break in a path or a variable) or would be longer than the maximum.
std::string FontLocationText(const std::string& search, const FontLocation& location,
                             const std::vector<std::string>& witnesses);

// True with the location when text was written for search and nothing it names has changed since.
// A damaged, cut off or foreign text is false.
bool RememberedFontLocation(const std::string& text, const std::string& search,
                            FontLocation* location);
