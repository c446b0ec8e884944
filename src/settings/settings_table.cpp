// settings_table.cpp -- the rows of settings.ini, and how each value is read and written.
#include "settings_table.h"

#include <cctype>
#include <cstdlib>

#include "platform/window/key_names.h"
#include "platform/window/rotation.h"

namespace {

// Describes each entry of settings.ini as a table row with its section, name, bounds and the
// functions that turn its text into a setting and back. MakeTable builds the rows on the first
// call of SettingsTable; lookups, problem messages and the lines to save all come from walking
// that one list. A row is passed to its own functions, so a shared function can find its bounds or
// its action there.
constexpr int MAX_SCALE = 64;
constexpr size_t MAX_NUMBER_DIGITS = 6;

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// Case does not matter. On any other word value keeps what it held.
bool ParseYesNo(const std::string& text, bool& value) {
  const std::string word = Lower(text);
  if (word == "yes" || word == "true" || word == "on" || word == "1") value = true;
  else if (word == "no" || word == "false" || word == "off" || word == "0") value = false;
  else return false;
  return true;
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  // The length is checked first: six characters, a sign included, always fit a long, so strtol
  // cannot overflow.
  if (text.empty() || text.size() > MAX_NUMBER_DIGITS) return false;
  char* end = nullptr;
  const long number = strtol(text.c_str(), &end, 10);
  // end shows where the number stopped, so "12x" is refused for the x. value is set only after
  // this test and otherwise keeps what it held.
  if (*end != '\0' || number < low || number > high) return false;
  value = int(number);
  return true;
}

bool ParseNumberRow(const SettingRow& row, const std::string& text, int& value) {
  return ParseNumber(text, row.low, row.high, value);
}

// Joins the names with ", " in the order of the codes; an empty list gives an empty string. keys
// chooses between key names and pad button names.
std::string BindingNames(const std::vector<int>& codes, bool keys) {
  std::string names;
  for (int code : codes)
    names += (names.empty() ? "" : ", ") + (keys ? KeyNameOfCode(code) : PadButtonNameOf(code));
  return names;
}

using Row = SettingRow;
using K = SettingKind;
using P = PreferenceChange;

// A [board] line: its text as it stands (the program that sends to the board checks it).
template <std::string BoardSettings::*value>
SettingRow BoardRow(const char* name, const char* wants) {
  // The member comes in as a template argument, so the two lambdas capture nothing and can serve
  // as plain function pointers.
  return {"board", name, nullptr, K::Board, 0, 0, wants,
          [](const Row&, const std::string& v, Settings& s) {
            s.board.*value = v;
            return true;
          },
          [](const Row&, const Settings& s) { return s.board.*value; }, false, P::Everything, -1};
}

// The order of the rows shows outside: the options screen and SettingsLinesOf both keep it.
std::vector<SettingRow> MakeTable() {
  std::vector<SettingRow> rows = {
      {"window", "fullscreen", "Fullscreen", K::Value, 0, 0, "yes or no",
       [](const Row&, const std::string& v, Settings& s) { return ParseYesNo(v, s.fullscreen); },
       [](const Row&, const Settings& s) -> std::string { return s.fullscreen ? "yes" : "no"; },
       true, P::Fullscreen, -1},
      {"window", "scale", "Window scale", K::Value, 0, MAX_SCALE, "a whole number",
       [](const Row& r, const std::string& v, Settings& s) { return ParseNumberRow(r, v, s.scale); },
       [](const Row&, const Settings& s) { return std::to_string(s.scale); }, true,
       P::WindowScale, -1},
      {"window", "rotate", "Rotation", K::Value, 0, 0, "0, 90 or 270",
       [](const Row&, const std::string& v, Settings& s) {
         // This row's own bounds are 0 and 0, so that SettingProblem names the three angles
         // without a range; the limits are therefore given here. A number between them, such as
         // 45, is left to RotationIsValid to refuse.
         int degrees = 0;
         const bool ok = ParseNumber(v, ROTATE_NONE, ROTATE_ANTICLOCKWISE, degrees) &&
                         RotationIsValid(degrees);
         s.rotate = ok ? degrees : ROTATE_NONE;  // a bad turn stands the picture upright
         return ok;
       },
       [](const Row&, const Settings& s) { return std::to_string(s.rotate); }, true,
       P::Rotation, -1},
      {"window", "hitbox", "Hit area", K::Value, 0, 0, "on or off",
       [](const Row&, const std::string& v, Settings& s) { return ParseYesNo(v, s.hitbox); },
       [](const Row&, const Settings& s) -> std::string { return s.hitbox ? "on" : "off"; }, true,
       P::Hitbox, -1},
      {"display", "input_delay", nullptr, K::Value, 0, 0, "auto or off",
       [](const Row&, const std::string& v, Settings& s) {
         const std::string word = Lower(v);
         if (word != "auto" && word != "off") return false;
         s.display.delayInput = word == "auto";
         return true;
       },
       [](const Row&, const Settings& s) -> std::string {
         return s.display.delayInput ? "auto" : "off";
       },
       false, P::Everything, -1},
      {"display", "title_hint", nullptr, K::Value, 0, 0, "on or off",
       [](const Row&, const std::string& v, Settings& s) {
         return ParseYesNo(v, s.display.titleHint);
       },
       [](const Row&, const Settings& s) -> std::string {
         return s.display.titleHint ? "on" : "off";
       },
       false, P::Everything, -1},
      {"display", "language", nullptr, K::Value, 0, 0, "auto, en or ja",
       [](const Row&, const std::string& v, Settings& s) {
         const std::string word = Lower(v);
         if (word != "auto" && word != "en" && word != "ja") return false;
         // The test above let only three words through, so what is neither "en" nor "ja" is
         // "auto".
         s.display.language = word == "en" ? LANGUAGE_EN : word == "ja" ? LANGUAGE_JA : LANGUAGE_AUTO;
         return true;
       },
       [](const Row&, const Settings& s) -> std::string {
         return s.display.language == LANGUAGE_EN ? "en"
                : s.display.language == LANGUAGE_JA ? "ja"
                                                    : "auto";
       },
       false, P::Everything, -1},
      {"sound", "music", "Music volume", K::Value, 0, VOLUME_MAX, "a volume",
       [](const Row& r, const std::string& v, Settings& s) {
         return ParseNumberRow(r, v, s.sound.music);
       },
       [](const Row&, const Settings& s) { return std::to_string(s.sound.music); }, true,
       P::MusicVolume, -1},
      {"sound", "effects", "Effects volume", K::Value, 0, VOLUME_MAX, "a volume",
       [](const Row& r, const std::string& v, Settings& s) {
         return ParseNumberRow(r, v, s.sound.effects);
       },
       [](const Row&, const Settings& s) { return std::to_string(s.sound.effects); }, true,
       P::EffectsVolume, -1},
  };
  using Write = std::string (*)(const Row&, const Settings&);
  // The row's action picks the list of codes, so one function writes the rows of all actions;
  // buttonNames does the same for the pad.
  const Write keyNames = [](const Row& r, const Settings& s) {
    return BindingNames(s.bindings.keys[r.action], true);
  };
  const Write buttonNames = [](const Row& r, const Settings& s) {
    return BindingNames(s.bindings.buttons[r.action], false);
  };
  // Adds the key rows of all actions, then the pad rows. The nullptr after the wanted text is the
  // reading function: these rows have none, so code that reads settings must handle K::Binding
  // before it calls one.
  for (bool keys : {true, false})
    for (int action = 0; action < BIND_ACTION_COUNT; ++action)
      rows.push_back({keys ? "keys" : "pad", BindingActionName(action), nullptr, K::Binding, 0, 0,
                      keys ? "key names" : "pad button names", nullptr,
                      keys ? keyNames : buttonNames, true, keys ? P::Keys : P::PadButtons,
                      action});
  rows.push_back(BoardRow<&BoardSettings::url>("url", "a board's address"));
  rows.push_back(BoardRow<&BoardSettings::name>("name", "a player's name"));
  return rows;
}

}  // namespace

const std::vector<SettingRow>& SettingsTable() {
  // Built once, at the first call, and never changed, so references and pointers to its rows stay
  // valid until the program ends.
  static const std::vector<SettingRow> table = MakeTable();
  return table;
}

// Compares exactly, case included, and gives null when no row fits. The pointer leads into the
// lasting table and must not be freed.
const SettingRow* FindSetting(const std::string& section, const std::string& name) {
  for (const SettingRow& row : SettingsTable())
    if (section == row.section && name == row.name) return &row;
  return nullptr;
}

// A section is known only through its rows, so one without a row counts as unknown.
bool IsSettingsSection(const std::string& section) {
  for (const SettingRow& row : SettingsTable())
    if (section == row.section) return true;
  return false;
}

std::string SettingProblem(const SettingRow& row, const std::string& value) {
  std::string wants = row.wants;
  // Rows without a range hold 0 and 0 and skip this part. For scale and the value 99 the whole
  // message is "scale wants a whole number from 0 to 64, not '99'".
  if (row.low < row.high)
    wants += " from " + std::to_string(row.low) + " to " + std::to_string(row.high);
  return std::string(row.name) + " wants " + wants + ", not '" + value + "'";
}

// Gives the lines to save after a change: Keys yields the row of every key action at once,
// Everything yields all rows marked inPlay. The others, such as the board's, are left out even
// then.
std::vector<SettingsChange> SettingsLinesOf(PreferenceChange change, const Settings& settings) {
  std::vector<SettingsChange> lines;
  for (const SettingRow& row : SettingsTable())
    if (row.inPlay && (change == PreferenceChange::Everything || row.change == change))
      lines.push_back({row.section, row.name, row.write(row, settings)});
  return lines;
}
