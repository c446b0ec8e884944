// scores.h -- the best games of each ship: $XDG_DATA_HOME/varnox/scores.tsv, one game a line,
// best first (the file is described in docs/formats.md).
//
// A damaged file never costs the good lines: they are read, the bad ones skipped, and before the
// list is next saved the damaged file is kept aside under a dated name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t BEST_SCORES_KEPT = 10;

struct ScoreEntry {
  int score = 0;
  int ship = 1;       // 1 or 2
  std::string date;   // when the game ended, UTC
  std::string replay; // file name in the replays folder
  int game = 0;       // the game within the replay, from 1; 0 not known
};

struct ScoreTable {
  std::vector<ScoreEntry> entries;  // best first
  bool damaged = false;             // the file on disk has lines that were skipped (or is unreadable)
  std::string problem;              // what is wrong with it, for the one line the player sees
};

// Reads the lines of a scores file; bad lines are skipped and reported in problem.
void ParseScores(std::string_view text, ScoreTable& table);
std::string FormatScores(const std::vector<ScoreEntry>& entries);

// Adds a game and keeps the best BEST_SCORES_KEPT of its ship; an equal score ranks below older
// ones.
void InsertScore(std::vector<ScoreEntry>& entries, const ScoreEntry& entry);

// The entry's place among its ship's lines (from 1), or 0 when it is not among them.
int ShipRank(const std::vector<ScoreEntry>& entries, const ScoreEntry& entry);


// Quit games: older copies of the game kept games quit mid-play among the best scores (at 0
// points when quit early). Such a line is told by the game line of the replay it names, "end
// quit" (a line without a game number is matched to its replay's games by ship and score). A line
// whose replay does not say (gone, unreadable, no such game) is kept unless it is at 0 points:
// those are the quit games no replay vouches for, and a game that scored nothing loses no record.

// Reads path into table. A missing file is an empty list; an unreadable or damaged one sets
// table.damaged and problem. With replaysFolder (where the lines' replays are), quit games are
// left out; the file keeps them until the recording game next saves it.
void LoadScores(const std::string& path, ScoreTable& table, const std::string& replaysFolder = "");

// One change of the scores file.
struct ScoreUpdate {
  const ScoreEntry* entry = nullptr;  // a game to add, or none
  std::string replaysFolder;          // when set: drop the lines whose replay is missing there,
                                      // and quit games
  std::string stamp;                  // for the name a damaged file is kept aside under
};

// Reads the file as it is now, applies the update and writes it back, all under the file's lock
// (xdg_files.h: EditOwnFile), so two games ending together both keep their scores. A damaged file
// is kept aside first (its new name goes into notice) and its good lines are carried on; the file
// is written only when something changed. table gets the list as saved. False with error set
// when it was not saved.
bool UpdateScores(const std::string& path, const ScoreUpdate& update, ScoreTable& table,
                  std::string& notice, std::string& error);

// varnox --scores: the list, or a line saying no game has been played. Returns the exit status.
int PrintScores(FILE* out);
