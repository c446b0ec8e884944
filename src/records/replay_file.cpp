// replay_file.cpp -- writing and strictly reading replay files.
#include "replay_file.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/file_write.h"
#include "base/regular_file.h"
#include "frame_list.h"

namespace {

// Turns a Replay into its text form and reads that form back strictly. Reading is one pass: a
// LineCursor hands out the magic line, then the header lines, then the spans up to the end line,
// while each step fills the caller's Replay or sets the shared error string and stops. The order
// matters, because the spans are checked against the frame count that the header gave. The two
// loaders fetch a file's text first and put its path in front of a replay's parse error.
constexpr std::string_view MAGIC = "# varnox replay ";
constexpr std::string_view END_LINE = "# end";
constexpr size_t MAX_ERROR_TEXT = 160;

struct EndName {
  GameEnd end;
  const char* name;
};
constexpr EndName END_NAMES[] = {
    {GameEnd::GameOver, "game-over"}, {GameEnd::Cleared, "cleared"}, {GameEnd::Quit, "quit"}};

// A message about a file's contents shows printable ASCII only, on one line, not too long.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, MAX_ERROR_TEXT)) out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
  if (text.size() > MAX_ERROR_TEXT) out += "...";
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

// Walks a text line by line, holding no list of them, so a replay costs no more memory than its
// text whatever its lines; a line past MAX_LINE_BYTES stops the walk as an error.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}

  // The next line, without its line end; false at the end of the text.
  bool Next(std::string_view& line) {
    // Stopping on an empty rest means that a text ending in a newline gives no extra empty line
    // after it.
    if (rest_.empty()) return false;
    const size_t newline = rest_.find('\n');
    line = rest_.substr(0, newline);
    // Without a newline find gives npos, and substr then takes all that is left as the last line.
    cutShort_ = newline == std::string_view::npos;
    rest_.remove_prefix(cutShort_ ? rest_.size() : newline + 1);
    // Drops one carriage return, so that a file with Windows line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  size_t number() const { return number_; }  // the last line given, from 1
  bool cutShort() const { return cutShort_; }  // it ends the text without a newline

 private:
  std::string_view rest_;
  size_t number_ = 0;
  bool cutShort_ = false;
};

constexpr size_t MAX_LINE_BYTES = 1024;  // a span or header line is a few dozen bytes

// Splits at white space through a stream, so several spaces or tabs count as one gap and no word
// comes out empty.
std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Looks the name up exactly, case included, in the table that GameEndName writes from; end stays
// untouched when nothing fits.
bool ParseEnd(std::string_view name, GameEnd& end) {
  for (const EndName& known : END_NAMES)
    if (name == known.name) {
      end = known.end;
      return true;
    }
  return false;
}

// "# game I ship S score X frames A-B end E", then the ship's name in brackets (for people; a
// file without it reads the same).
bool ParseGameLine(const std::vector<std::string>& words, size_t index, ReplayGame& game) {
  long long number = 0, ship = 0, score = 0;
  FrameSpan span{};
  // The '#' is already gone, so words[0] is the key itself: "game 1 ship 2 score 500 frames 1-90
  // end quit" is ten words, with the labels at 2, 4, 6 and 8. An eleventh word can only be the
  // bracketed name.
  if (words.size() < 10 || words.size() > 11 || words[2] != "ship" || words[4] != "score" || words[6] != "frames" ||
      words[8] != "end")
    return false;
  // index is the number of games read before this one, so the lines must count 1, 2, 3 without a
  // gap or a repeat.
  if (!ParseWholeNumber(words[1], 1, INT32_MAX, number) || size_t(number) != index + 1) return false;
  if (!ParseWholeNumber(words[3], 1, 2, ship) || !ParseWholeNumber(words[5], 0, INT32_MAX, score))
    return false;
  if (!ParseFrameSpan(words[7], span) || !ParseEnd(words[9], game.end)) return false;
  // A name that contradicts the number is refused: ship 2 must not say (TYPE-A).
  if (words.size() == 11 && words[10] != "(" + std::string(ShipName(int(ship))) + ")") return false;
  game.ship = int(ship);
  game.score = int(score);
  game.firstFrame = span.from;
  game.lastFrame = span.to;
  return true;
}

// One flag for each header key that may stand only once. Game lines have none, since they repeat.
struct HeaderSeen {
  bool version = false, date = false, seed = false, frames = false, practice = false, ticket = false;
};

// One "# key value" line of the header. False with error set.
bool ParseHeaderLine(std::string_view line, Replay& replay, HeaderSeen& seen, std::string& error) {
  // Only the '#' is cut off, so "#seed 5" reads like "# seed 5". The check for no words must come
  // before words[0] is used.
  const std::vector<std::string> words = Words(line.substr(1));
  if (words.empty()) {
    error = "empty header line";
    return false;
  }
  const std::string& key = words[0];
  long long number = 0;
  // Points at the key's flag, or is null for a game line and an unknown key, so one test refuses
  // repeats of all the others.
  bool* once = key == "version" ? &seen.version
               : key == "date"  ? &seen.date
               : key == "seed"  ? &seen.seed
               : key == "frames" ? &seen.frames
               : key == "practice" ? &seen.practice
               : key == "ticket" ? &seen.ticket
                                 : nullptr;
  if (once != nullptr && *once) {
    error = "a second \"" + key + "\" line";
    return false;
  }
  if (once != nullptr) *once = true;
  bool ok = true;
  if (key == "version" || key == "date") {
    // Shown to the player as they are: printable ASCII only.
    ok = words.size() == 2 && Printable(words[1]) == words[1];
    (key == "version" ? replay.gameVersion : replay.date) = ok ? words[1] : "";
  } else if (key == "seed") {
    ok = words.size() == 2 && ParseWholeNumber(words[1], 0, UINT32_MAX, number);
    // The bound of UINT32_MAX above keeps this cast from losing digits.
    replay.seed = uint32_t(number);
  } else if (key == "frames") {
    ok = words.size() == 2 && ParseWholeNumber(words[1], 1, INT32_MAX, number);
    // A well-formed count past the bound gets its own message instead of the general one at the
    // end.
    if (ok && number > MAX_RECORDED_FRAMES) {
      error = "frames " + words[1] + " is more than a replay holds (" +
              std::to_string(MAX_RECORDED_FRAMES) + ", 24 hours)";
      return false;
    }
    replay.frames = int(number);
  } else if (key == "practice") {
    // A bare "practice" line is refused; FormatReplay leaves the line out when there is nothing to
    // list.
    ok = words.size() >= 2;
    for (size_t i = 1; i < words.size() && ok; ++i) {
      // The search covers only the words before this one, so finding it there means a repeat. In
      // "practice slow boss slow" the word at 3 is found at 1, and the line is bad.
      ok = IsPracticeFeature(words[i]) &&
           std::find(words.begin() + 1, words.begin() + long(i), words[i]) == words.begin() + long(i);
      replay.practice.push_back(words[i]);
    }
  } else if (key == "ticket") {
    // Starts from 1 because 0 stands for an open session, for which no ticket line is written.
    ok = words.size() == 2 && ParseWholeNumber(words[1], 1, INT64_MAX, number);
    replay.ticket = number;
  } else if (key == "game") {
    ReplayGame game;
    ok = ParseGameLine(words, replay.games.size(), game);
    replay.games.push_back(game);
  } else {
    error = "unknown header line " + Quoted(line);
    return false;
  }
  if (!ok) error = "bad header line " + Quoted(line);
  return ok;
}

// Names the first required line that is absent, or gives an empty string when all four are there.
// Practice, ticket and game lines are optional and not looked at.
std::string MissingHeader(const HeaderSeen& seen) {
  for (const auto& [present, name] : {std::pair{seen.version, "version"}, {seen.date, "date"},
                                      {seen.seed, "seed"}, {seen.frames, "frames"}})
    if (!present) return std::string("the header has no \"") + name + "\" line";
  return "";
}

// One span of the body, after the previous one and inside the recording.
bool AddSpan(std::string_view line, Replay& replay, std::string& error) {
  std::vector<KeySpan> parsed;
  if (!ParseKeysLine(line, parsed, error)) {
    // The message comes from the keys parser and may carry text of the line, so it is made
    // printable here.
    error = Printable(error);
    return false;
  }
  if (parsed.empty()) return true;  // a comment
  const FrameSpan frames = parsed[0].frames;
  // Before the first span this is 0, which lets it begin at frame 1. After a span 5-9 the next may
  // begin at 10 but not at 9, so the list stays sorted and free of overlaps.
  const int previousEnd = replay.spans.empty() ? 0 : replay.spans.back().to;
  if (frames.from <= previousEnd) {
    error = "span " + Quoted(line) + " is out of order (the spans before it reach frame " +
            std::to_string(previousEnd) + ")";
    return false;
  }
  if (frames.to > replay.frames) {
    error = "span " + Quoted(line) + " goes past the recording's " +
            std::to_string(replay.frames) + " frames";
    return false;
  }
  uint8_t keys = 0;
  // The keys of a line are joined into one mask, so a key named twice counts once.
  for (int code : parsed[0].keys) keys |= KeyBit(code);
  replay.spans.push_back({frames.from, frames.to, keys});
  return true;
}

// Runs when the header is complete rather than at each game line, because a game line may stand
// before the "# frames" line that it is measured against.
bool CheckGames(const Replay& replay, std::string& error) {
  for (const ReplayGame& game : replay.games)
    if (game.lastFrame > replay.frames) {
      error = "a game line reaches frame " + std::to_string(game.lastFrame) + " of " +
              std::to_string(replay.frames);
      return false;
    }
  return true;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of failing.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// An error on a last line without its newline most likely comes from a file cut short.
std::string AtLine(const LineCursor& lines, const std::string& error) {
  std::string out = "line " + std::to_string(lines.number()) + ": " + error;
  if (lines.cutShort()) out += " (cut short?)";
  return out;
}

// ParseReplay asks this before it parses a line, as LineCursor itself sets no limit. The message
// gives sizes only and leaves the long text out.
bool TooLong(std::string_view line, const LineCursor& lines, std::string& error) {
  if (line.size() <= MAX_LINE_BYTES) return false;
  error = "line " + std::to_string(lines.number()) + " is longer than " +
          std::to_string(MAX_LINE_BYTES) + " bytes";
  return true;
}

}  // namespace

// An ending without a row in END_NAMES is written as "quit", so a new GameEnd value needs its row
// there to survive being written and read.
const char* GameEndName(GameEnd end) {
  for (const EndName& known : END_NAMES)
    if (known.end == end) return known.name;
  return "quit";
}

bool ReplayUsed(const Replay& replay, std::string_view feature) {
  for (const std::string& used : replay.practice)
    if (used == feature) return true;
  return false;
}

bool IsPracticeFeature(std::string_view name) {
  for (const char* known : PRACTICE_FEATURES)
    if (name == known) return true;
  return false;
}

// Any number but 2 gives the first name; ParseGameLine lets only 1 and 2 through before asking.
const char* ShipName(int ship) { return ship == 2 ? "TYPE-B" : "TYPE-A"; }

// Writes without checking, so the caller must keep the reader's rules: gameVersion and date must
// each be a single word of printable ASCII, or ParseHeaderLine refuses the line. A change of
// layout here needs the same change in the parsing functions above.
std::string FormatReplay(const Replay& replay) {
  std::string out;
  char line[160];
  // The length is passed along because a string_view does not promise a closing zero byte.
  snprintf(line, sizeof line, "%.*s%d\n", int(MAGIC.size()), MAGIC.data(), REPLAY_FORMAT);
  out += line;
  out += "# version " + replay.gameVersion + "\n";
  out += "# date " + replay.date + "\n";
  out += "# seed " + std::to_string(replay.seed) + "\n";
  if (replay.ticket > 0) out += "# ticket " + std::to_string(replay.ticket) + "\n";
  out += "# frames " + std::to_string(replay.frames) + "\n";
  if (!replay.practice.empty()) {
    out += "# practice";
    for (const std::string& feature : replay.practice) out += " " + feature;
    out += "\n";
  }
  for (size_t i = 0; i < replay.games.size(); ++i) {
    const ReplayGame& game = replay.games[i];
    // Even with a 20-digit game number and 11-character ints this line takes 117 characters, so
    // the buffer does not cut it.
    snprintf(line, sizeof line, "# game %zu ship %d score %d frames %d-%d end %s (%s)\n", i + 1,
             game.ship, game.score, game.firstFrame, game.lastFrame, GameEndName(game.end),
             ShipName(game.ship));
    out += line;
  }
  for (const KeyMaskSpan& span : replay.spans) {
    out += std::to_string(span.from);
    // A span of one frame is written as "7", a longer one as "7-9".
    if (span.to != span.from) out += "-" + std::to_string(span.to);
    // A space goes before the first key and a '+' before each later one. The keys follow the order
    // of their bits, so equal masks give equal text.
    char separator = ' ';
    for (int bit = 0; bit < RECORDED_KEY_COUNT; ++bit) {
      if ((span.keys & (1u << bit)) == 0) continue;
      out += separator;
      out += KeyNameOfBit(bit);
      separator = '+';
    }
    out += '\n';
  }
  out += std::string(END_LINE) + "\n";
  return out;
}

// Starts from an empty Replay, so nothing of an earlier read remains. After a failure it may hold
// whatever was read up to the error; use it only when the result is true.
bool ParseReplay(std::string_view text, Replay& replay, std::string& error) {
  replay = Replay{};
  LineCursor lines(text);
  std::string_view line;
  if (!lines.Next(line) || !StartsWith(line, MAGIC)) {
    error = "not a replay: its first line is not \"" + std::string(MAGIC) +
            std::to_string(REPLAY_FORMAT) + "\"";
    return false;
  }
  if (TooLong(line, lines, error)) return false;
  long long format = 0;
  if (!ParseWholeNumber(line.substr(MAGIC.size()), 1, INT32_MAX, format)) {
    error = "line 1: bad format number " + Quoted(line.substr(MAGIC.size()));
    return false;
  }
  // The number is at least 1 and REPLAY_FORMAT is 1, so a mismatch can only be a higher one, as
  // the message says. Raising REPLAY_FORMAT would end that.
  if (format != REPLAY_FORMAT) {
    error = "replay format " + std::to_string(format) + " is newer than this game reads (" +
            std::to_string(REPLAY_FORMAT) + ")";
    return false;
  }
  HeaderSeen seen;
  bool more = lines.Next(line);
  // The end line begins with '#' as well, so it needs its own test here. The line that stops this
  // loop is not used up: the span loop below starts with it.
  for (; more && StartsWith(line, "#") && line != END_LINE; more = lines.Next(line)) {
    if (TooLong(line, lines, error)) return false;
    if (!ParseHeaderLine(line, replay, seen, error)) {
      error = AtLine(lines, error);
      return false;
    }
  }
  if (std::string missing = MissingHeader(seen); !missing.empty()) {
    error = missing;
    return false;
  }
  if (!CheckGames(replay, error)) return false;
  // Spans come in order inside the recording, so there are never more of them than its frames.
  for (; more && line != END_LINE; more = lines.Next(line)) {
    if (TooLong(line, lines, error)) return false;
    if (!AddSpan(line, replay, error)) {
      error = AtLine(lines, error);
      return false;
    }
  }
  // The span loop stops either at the end line, with more still true, or at the end of the text.
  if (!more) {
    error = "the file ends before its \"# end\" line (cut short?)";
    return false;
  }
  // Blank lines may follow the end line; anything else is an error.
  while (lines.Next(line))
    if (!line.empty()) {
      error = "line " + std::to_string(lines.number()) + ": text after \"# end\"";
      return false;
    }
  return true;
}

bool LoadReplayFile(const std::string& path, Replay& replay, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, MAX_REPLAY_BYTES, text, error)) return false;
  if (!ParseReplay(text, replay, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool LoadKeysOrReplay(const std::string& path, KeysInput& input, std::string& error) {
  input = KeysInput{};
  std::string text;
  if (!ReadRegularFile(path, MAX_REPLAY_BYTES, text, error)) return false;
  // The first bytes alone decide. A text that begins like a replay but fails to parse is reported
  // as a bad replay and not tried as a keys file.
  if (StartsWith(text, MAGIC)) {
    input.isReplay = true;
    if (ParseReplay(text, input.replay, error)) return true;
    error = path + ": " + error;
    return false;
  }
  // Reads the file a second time from its path; the text above served only to tell the two kinds
  // apart.
  if (LoadKeysFile(path, input.spans, error)) return true;
  error = Printable(error);
  return false;
}
