// settings_text.cpp -- reading the page's settings text, and rewriting one of its lines.
#include "settings_text.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/window/key_names.h"
#include "platform/window/rotation.h"
#include "records/frame_list.h"

namespace {

// Reads an ini text line by line into settings that begin at their defaults, and rewrites one
// setting inside such a text. Both jobs go through Lines and ReadLine and carry the section from
// one line to the next, so they agree on what a line means. Parsing applies good lines as it meets
// them and reports bad ones by number. Bindings need a last pass, because a key bound in the text
// may still sit among another action's defaults.
constexpr size_t MAX_BOUND_PER_ACTION = 4;
// Kept in the order of the BIND_ numbers: ActionOfName returns the index found here, and the
// binding tables are indexed with it.
constexpr std::array<const char*, BIND_ACTION_COUNT> ACTION_NAMES = {
    "up", "down", "left", "right", "fire", "fire2", "pause"};

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, so a non-ASCII byte has to pass
  // through unsigned char first.
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// A '#' at the start or after a space starts a comment (no key is called '#').
std::string WithoutComment(const std::string& line) {
  // "music = 50 # loud" is cut to "music = 50 ", and the caller trims the space left over; "a#b"
  // stays whole.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final newline adds no extra line, but blank lines in between are kept, so index + 1 is the
  // line number a problem reports.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A "name = value" line of a section: its name, or "" for a header, a comment or a blank.
struct Line {
  std::string section;  // the section it is in, lower case
  std::string name;
  std::string value;
  bool header = false;
  bool malformed = false;
};

Line ReadLine(const std::string& raw, const std::string& section) {
  Line line;
  line.section = section;
  const std::string text = Trim(WithoutComment(raw));
  if (text.empty() || text[0] == ';') return line;
  if (text.front() == '[') {
    line.header = true;
    // A header without its closing bracket gives the section "", so named settings below it are
    // reported as outside a section until the next good header.
    line.section = text.back() == ']' ? Lower(Trim(text.substr(1, text.size() - 2))) : "";
    return line;
  }
  // Only the first '=' splits the line; further ones belong to the value.
  const size_t equals = text.find('=');
  line.malformed = equals == std::string::npos;
  if (!line.malformed) {
    line.name = Lower(Trim(text.substr(0, equals)));
    line.value = Trim(text.substr(equals + 1));
  }
  return line;
}

// One binding line's codes, each known, free to bind and named once; "" or why not.
std::string ParseCodes(const std::string& value, bool keys, std::vector<int>& codes) {
  size_t start = 0;
  // The <= lets the loop see an empty last piece. "a," has size 2: after the comma start is 2, the
  // name is "" and the line is refused, as is an empty value.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    const std::string name = Trim(value.substr(start, comma - start));
    start = comma + 1;
    const int code = keys ? KeyCodeOfName(name) : PadButtonOfName(name);
    if (name.empty() || code < 0) return std::string("unknown ") + (keys ? "key" : "pad button") +
                                         " '" + name + "'";
    if (keys && KeyIsReserved(code))
      return "key '" + name + "' is reserved (Escape pauses, F7-F10 set volumes, F11 fullscreen)";
    // A repeated name is dropped here, so it does not count towards the limit checked below.
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  if (codes.size() > MAX_BOUND_PER_ACTION)
    return "at most " + std::to_string(MAX_BOUND_PER_ACTION) + " keys or buttons per action";
  return "";
}

int ActionOfName(const std::string& name) {
  for (int i = 0; i < BIND_ACTION_COUNT; ++i)
    if (name == ACTION_NAMES[i]) return i;
  return -1;
}

}  // namespace

// Problems are appended without clearing the list. A refused line leaves the earlier value
// standing, and an empty text gives the defaults with no problem.
PageSettings ParsePageSettings(const std::string& text, std::vector<std::string>& problems) {
  PageSettings settings;
  // Marks the actions whose line was accepted, as against those still on their defaults; the clash
  // check and the last pass both rely on it.
  std::array<std::array<bool, BIND_ACTION_COUNT>, 2> setHere = {};  // [keys, pad][action]
  std::string section;
  const std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line line = ReadLine(lines[i], section);
    section = line.section;
    const std::string at = "line " + std::to_string(i + 1) + ": ";
    if (section == "window" && line.name == "rotate") {
      long long degrees = 0;
      // The range is checked before the cast, so int(degrees) cannot lose digits; RotationIsValid
      // then chooses within that range.
      if (ParseWholeNumber(line.value, 0, ROTATE_ANTICLOCKWISE, degrees) &&
          RotationIsValid(int(degrees)))
        settings.rotate = int(degrees);
      else
        problems.push_back(at + "rotate wants 0, 90 or 270, not '" + line.value + "'");
      continue;
    }
    const bool ours = section == "sound" || section == "keys" || section == "pad";
    // Other sections are skipped whole, malformed lines included. Before the first header the
    // section is "", which is let through so that the check below can report it.
    if (line.header || (!ours && !section.empty()) || (line.name.empty() && !line.malformed))
      continue;
    if (line.malformed || section.empty()) {
      problems.push_back(at + (line.malformed ? "not a setting (name = value)"
                                              : "setting outside a section"));
      continue;
    }
    if (section == "sound" && (line.name == "music" || line.name == "effects")) {
      long long level = 0;
      if (!ParseWholeNumber(line.value, 0, VOLUME_MAX, level)) {
        problems.push_back(at + line.name + " wants a volume from 0 to " +
                           std::to_string(VOLUME_MAX) + ", not '" + line.value + "'");
        continue;
      }
      (line.name == "music" ? settings.sound.music : settings.sound.effects) = int(level);
      continue;
    }
    const int action = ActionOfName(line.name);
    // The two volumes were dealt with above, so whatever else reaches this point in [sound] is
    // unknown, even a name that is an action.
    if (section == "sound" || action < 0) {
      problems.push_back(at + "unknown setting '" + line.name + "' in [" + section + "]");
      continue;
    }
    const bool keys = section == "keys";
    std::vector<int> codes;
    std::string problem = ParseCodes(line.value, keys, codes);
    auto& table = keys ? settings.bindings.keys : settings.bindings.buttons;
    auto& set = setHere[keys ? 0 : 1];
    // Just the actions the text has set can clash; a key from another action's defaults may be
    // taken. Of two lines wanting the same key the earlier wins and the later is refused whole.
    // Naming the same action again is no clash: its new codes replace the old ones.
    for (int other = 0; problem.empty() && other < BIND_ACTION_COUNT; ++other)
      for (int code : codes)
        if (other != action && set[other] && std::count(table[other].begin(), table[other].end(), code))
          problem = std::string(keys ? "key '" + KeyNameOfCode(code)
                                     : "pad button '" + PadButtonNameOf(code)) +
                    "' is already bound to " + ACTION_NAMES[other];
    if (!problem.empty()) {
      problems.push_back(at + problem);
      continue;
    }
    table[action] = codes;
    set[action] = true;
  }
  // A key the text binds leaves the actions whose defaults it was part of.
  for (int kind = 0; kind < 2; ++kind) {
    auto& table = kind == 0 ? settings.bindings.keys : settings.bindings.buttons;
    for (int action = 0; action < BIND_ACTION_COUNT; ++action) {
      // Actions set by the text are already kept apart by the clash check. This waits until the
      // whole text is read, since a later line may still set an action. An untouched action can
      // lose all its defaults and end with an empty list.
      if (setHere[kind][action]) continue;
      std::erase_if(table[action], [&](int code) {
        for (int other = 0; other < BIND_ACTION_COUNT; ++other)
          if (setHere[kind][other] && std::count(table[other].begin(), table[other].end(), code))
            return true;
        return false;
      });
    }
  }
  return settings;
}

// Section and name must be given in lower case, because they are compared with what ReadLine has
// lowered. The value is written as it comes, without a check.
std::string SetPageSetting(const std::string& text, const std::string& section,
                           const std::string& name, const std::string& value) {
  std::vector<std::string> lines = Lines(text);
  const std::string setting = name + " = " + value;
  std::string current;
  long header = -1;  // the section's first header line
  bool replaced = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line line = ReadLine(lines[i], current);
    current = line.section;
    if (line.header && current == section && header < 0) header = long(i);
    if (!line.header && current == section && line.name == name) {
      // The loop goes on after a match so that duplicates change too: parsing lets a later volume
      // line win, and an old one left below would undo the change.
      lines[i] = setting;
      replaced = true;
    }
  }
  if (replaced) {
  } else if (header < 0) {
    lines.push_back("[" + section + "]");
    lines.push_back(setting);
  } else {
    // Goes directly under the section's first header, which is inside the section whatever
    // follows: a header at index 2 puts the setting at index 3.
    lines.insert(lines.begin() + header + 1, setting);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

