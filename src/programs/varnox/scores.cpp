// scores.cpp -- reading, ranking and saving the best scores.
#include "scores.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <map>
#include <optional>

#include "base/file_write.h"
#include "base/regular_file.h"
#include "programs/common/xdg_files.h"
#include "records/frame_list.h"
#include "records/replay_file.h"

namespace {

// Keeps the best games as tab-separated lines, sorted by score across both ships but capped for
// each ship. ParseScores passes good lines through InsertScore, so order and cap hold however the
// file was arranged. LoadScores only reads, while UpdateScores reads, filters, inserts and formats
// inside one EditOwnFile callback. Both drop quit games through IsQuitGame, which looks replays up
// in a ReplayGames cache that lasts for one pass.
constexpr size_t MAX_SCORES_BYTES = 1 << 20;
// Starts with '#', so ParseScores skips it when the file is read back.
constexpr char HEADER[] = "# varnox best scores: score, ship, date, replay, game\n";
constexpr long long MAX_GAME_NUMBER = 1000000;

// Empty fields count: two tabs in a row give an empty field between them. The views point into the
// caller's text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Refusing control characters also refuses tab and newline, so an accepted field can be written
// back without splitting its line.
bool Printable(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7f) return false;
  return true;
}

bool ParseEntry(std::string_view line, ScoreEntry& entry) {
  const std::vector<std::string_view> fields = Fields(line);
  long long score = 0, ship = 0, game = 0;
  // Four fields is a line without a game number, which leaves game at 0. The replay name is later
  // appended to the folder's path, hence no slash.
  if (fields.size() < 4 || fields.size() > 5 || !ParseWholeNumber(fields[0], 0, INT32_MAX, score) ||
      !ParseWholeNumber(fields[1], 1, 2, ship) || !Printable(fields[2]) || !Printable(fields[3]) ||
      fields[3].find('/') != std::string_view::npos)
    return false;
  if (fields.size() == 5 && !ParseWholeNumber(fields[4], 1, MAX_GAME_NUMBER, game)) return false;
  entry = {int(score), int(ship), std::string(fields[2]), std::string(fields[3]), int(game)};
  return true;
}

}  // namespace

void ParseScores(std::string_view text, ScoreTable& table) {
  int number = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline uses up the rest of the text, which ends the loop.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    ScoreEntry entry;
    if (ParseEntry(line, entry)) {
      InsertScore(table.entries, entry);
    } else if (!table.damaged) {
      // Only the first bad line is described; later ones are skipped silently. The number counts
      // blank and comment lines too, so it matches what an editor shows.
      table.damaged = true;
      table.problem = "line " + std::to_string(number) + " is not score, ship, date, replay";
    }
  }
}

std::string FormatScores(const std::vector<ScoreEntry>& entries) {
  std::string out = HEADER;
  for (const ScoreEntry& entry : entries)
    out += std::to_string(entry.score) + "\t" + std::to_string(entry.ship) + "\t" + entry.date +
           "\t" + entry.replay + (entry.game > 0 ? "\t" + std::to_string(entry.game) : "") + "\n";
  return out;
}

void InsertScore(std::vector<ScoreEntry>& entries, const ScoreEntry& entry) {
  // Steps past equal scores: 500 added to 900, 500, 300 lands third.
  auto at = entries.begin();
  while (at != entries.end() && at->score >= entry.score) ++at;
  entries.insert(at, entry);
  size_t kept = 0;
  // The count rises only on lines of this ship, from the best down, so its eleventh line goes,
  // which may be the one just added. The other ship's lines are untouched.
  std::erase_if(entries, [&](const ScoreEntry& line) {
    return line.ship == entry.ship && ++kept > BEST_SCORES_KEPT;
  });
}

// The date is not compared. An entry that InsertScore cut at once gets 0.
int ShipRank(const std::vector<ScoreEntry>& entries, const ScoreEntry& entry) {
  int rank = 0;
  for (const ScoreEntry& line : entries) {
    if (line.ship != entry.ship) continue;
    ++rank;
    if (line.replay == entry.replay && line.game == entry.game && line.score == entry.score)
      return rank;
  }
  return 0;
}

namespace {

// Each replay read once for all the lines naming it (a session's games share one).
class ReplayGames {
 public:
  explicit ReplayGames(std::string folder) : folder_(std::move(folder)) {}
  // The games of the replay named, or null when it cannot be read.
  const std::vector<ReplayGame>* Of(const std::string& name) {
    auto found = read_.find(name);
    if (found == read_.end()) {
      Replay replay;
      std::string error;
      std::optional<std::vector<ReplayGame>> games;
      if (LoadReplayFile(folder_ + "/" + name, replay, error)) games = std::move(replay.games);
      // A failed read is stored as an empty optional, so an unreadable replay is not tried again
      // for the next line naming it.
      found = read_.emplace(name, std::move(games)).first;
    }
    // Map nodes do not move, so the pointer stays good while other replays are added, as long as
    // this object lives.
    return found->second ? &*found->second : nullptr;
  }

 private:
  std::string folder_;
  std::map<std::string, std::optional<std::vector<ReplayGame>>> read_;
};

bool IsQuitGame(const ScoreEntry& entry, ReplayGames& replays) {
  const std::vector<ReplayGame>* read = replays.Of(entry.replay);
  std::vector<const ReplayGame*> games;
  if (read != nullptr && entry.game > 0 && size_t(entry.game) <= read->size())
    games.push_back(&(*read)[size_t(entry.game) - 1]);
  // Without a game number several games can match by ship and score, and all of them are
  // collected.
  if (read != nullptr && entry.game == 0)
    for (const ReplayGame& game : *read)
      if (game.ship == entry.ship && game.score == entry.score) games.push_back(&game);
  // Must come before all_of, which is true for an empty list and would drop every line whose
  // replay says nothing.
  if (games.empty()) return entry.score == 0;
  // One matching game that ended another way is enough to keep the line.
  return std::all_of(games.begin(), games.end(),
                     [](const ReplayGame* game) { return game->end == GameEnd::Quit; });
}

}  // namespace

void LoadScores(const std::string& path, ScoreTable& table, const std::string& replaysFolder) {
  table = ScoreTable{};
  std::string text, error;
  bool missing = false;
  if (ReadRegularFile(path, MAX_SCORES_BYTES, text, error, &missing)) {
    ParseScores(text, table);
    if (table.damaged) table.problem = path + ": " + table.problem;
  } else if (!missing) {
    table.damaged = true;
    table.problem = error;
  }
  if (replaysFolder.empty()) return;
  ReplayGames replays(replaysFolder);
  std::erase_if(table.entries, [&](const ScoreEntry& entry) { return IsQuitGame(entry, replays); });
}

bool UpdateScores(const std::string& path, const ScoreUpdate& update, ScoreTable& table,
                  std::string& notice, std::string& error) {
  return EditOwnFile(path, MAX_SCORES_BYTES, update.stamp, [&](const FoundFile& found) {
    table = ScoreTable{};
    if (found.readable) {
      ParseScores(found.text, table);
      if (table.damaged) table.problem = path + ": " + table.problem;
    } else if (found.present) {
      table.damaged = true;
      table.problem = found.problem;
    }
    FileChange change;
    // Copied now because table.damaged is cleared before the callback returns. Damage alone also
    // forces a write, so the good lines are saved again.
    change.keepAside = table.damaged;
    change.problem = table.problem;
    change.write = table.damaged;
    if (!update.replaysFolder.empty()) {
      const size_t before = table.entries.size();
      ReplayGames replays(update.replaysFolder);
      std::erase_if(table.entries, [&](const ScoreEntry& entry) {
        // Only ENOENT counts as gone; after another access failure IsQuitGame decides. errno has
        // to be read straight after access.
        return (access((update.replaysFolder + "/" + entry.replay).c_str(), F_OK) != 0 &&
                errno == ENOENT) ||
               IsQuitGame(entry, replays);
      });
      change.write = change.write || table.entries.size() != before;
    }
    // Added after the filter, so the new game is not tested against the replays folder in this
    // update.
    if (update.entry != nullptr) {
      InsertScore(table.entries, *update.entry);
      change.write = true;
    }
    change.text = FormatScores(table.entries);
    // The caller gets the list as it is to be saved, which no longer has the bad lines; problem
    // keeps its text.
    table.damaged = false;
    return change;
  }, notice, error);
}

int PrintScores(FILE* out) {
  const std::string path = ScoresPath();
  if (path.empty()) {
    fprintf(stderr, "varnox: no home folder (neither XDG_DATA_HOME nor HOME is set)\n");
    return 1;
  }
  ScoreTable table;
  LoadScores(path, table, ReplaysFolder());
  if (table.damaged) fprintf(stderr, "varnox: %s (skipped)\n", table.problem.c_str());
  if (table.entries.empty()) {
    fprintf(out, "No games played yet (%s).\n", path.c_str());
    return 0;
  }
  const std::string replays = ReplaysFolder() + "/";
  fprintf(out, "Best scores (%s)\n", path.c_str());
  fprintf(out, "%4s  %9s  %-6s  %-20s  %4s  %s\n", "rank", "score", "ship", "date", "game",
          "replay");
  int rank = 0;
  // This rank runs over both ships together, unlike ShipRank's.
  for (const ScoreEntry& entry : table.entries) {
    const std::string game = entry.game > 0 ? std::to_string(entry.game) : "-";
    fprintf(out, "%4d  %9d  %-6s  %-20s  %4s  %s%s\n", ++rank, entry.score, ShipName(entry.ship),
            entry.date.c_str(), game.c_str(), replays.c_str(), entry.replay.c_str());
  }
  return 0;
}
