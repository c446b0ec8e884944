// settings_text.cpp -- reading settings.ini text and rewriting one of its lines.
#include "settings_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/window/key_names.h"
#include "platform/window/rotation.h"

namespace {

// Reads settings text into a Settings value and lets single lines of it be rewritten in place.
// Parse keeps the lines in lines_, hands each setting to its table row and lays the file's
// bindings over the defaults; afterwards it takes file-bound keys out of other actions' defaults
// and refills actions left empty. settingLines_ maps each setting to its index in lines_, so
// SetLine must keep those indexes right whenever it inserts a line. Text joins lines_ again,
// comments included.
constexpr size_t MAX_REPORTED_LINES = 10;  // further bad lines are counted, not listed
constexpr size_t MAX_BOUND_PER_ACTION = 4;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Blank text returns here because substr with npos as its start would throw.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A '#' at the start or after a space starts a comment (no key is called '#').
std::string WithoutComment(const std::string& line) {
  // A '#' inside a word stays, so "url = x/#top" is kept whole, while "scale = 2 # big" is cut to
  // "scale = 2 " and Parse trims the rest.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, hence the cast for bytes from 0x80
  // up.
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Bytes from 0x80 up pass, so UTF-8 text is accepted; without the unsigned cast a signed char
// would count them as below 0x20. Empty text passes too.
bool LooksLikeSettingsText(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
  });
}

namespace {

// "a\r\n\nb\n" gives "a", "" and "b": empty lines are kept so that indexes match the file's line
// numbers, a final line end adds no extra line, and the '\r' is dropped, so Text writes plain '\n'
// ends.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Reads one text's problems into lines that name it.
class SettingsReporter {
 public:
  // Only references are held, so the label and the problem list must outlive the reporter.
  SettingsReporter(const SettingsLabel& label, std::vector<std::string>& problems)
      : label_(label), problems_(problems) {}
  // The count is written when the reporter goes out of scope at the end of Parse, after the
  // binding passes have reported too. Thirteen bad lines give ten listed ones and "3 more bad
  // lines not listed".
  ~SettingsReporter() {
    if (dropped_ > 0)
      problems_.push_back(label_.whole + std::to_string(dropped_) + " more bad lines not listed");
  }
  void Line(size_t number, const std::string& what) {
    if (listed_ == MAX_REPORTED_LINES) {
      ++dropped_;
      return;
    }
    ++listed_;
    problems_.push_back(label_.line + std::to_string(number) + ": " + what);
  }

 private:
  const SettingsLabel& label_;
  std::vector<std::string>& problems_;
  size_t listed_ = 0;
  size_t dropped_ = 0;
};

namespace {

// One [keys] or [pad] line: the codes it names, each known, free to bind and not bound twice.
struct BindingLine {
  bool keys;  // [keys]; else [pad]
  int action;
  std::vector<int> codes;
};

// Splits value at its commas and appends the codes to binding. On failure problem says why and
// binding.codes may be partly filled, so the caller must not use it.
bool ParseBinding(const std::string& value, BindingLine& binding, std::string& problem) {
  size_t start = 0;
  // With <= an empty value or a trailing comma still yields one empty name, which is then refused;
  // a successful parse therefore has at least one code.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    const std::string name = Trim(value.substr(start, comma - start));
    start = comma + 1;
    const int code = binding.keys ? KeyCodeOfName(name) : PadButtonOfName(name);
    if (name.empty() || code < 0) {
      problem = std::string("unknown ") + (binding.keys ? "key" : "pad button") + " '" + name + "'";
      return false;
    }
    if (binding.keys && KeyIsReserved(code)) {
      problem = "key '" + name + "' is reserved (Escape quits, F7-F10 set volumes, F11 fullscreen)";
      return false;
    }
    // A repeated name is dropped without complaint, so the limit below counts distinct codes only.
    if (std::find(binding.codes.begin(), binding.codes.end(), code) == binding.codes.end())
      binding.codes.push_back(code);
  }
  if (binding.codes.size() > MAX_BOUND_PER_ACTION) {
    problem = "at most " + std::to_string(MAX_BOUND_PER_ACTION) + " keys or buttons per action";
    return false;
  }
  return true;
}

}  // namespace

std::string SettingsText::Text() const {
  std::string text;
  for (const std::string& each : lines_) text += each + "\n";
  return text;
}

void SettingsText::Parse(const std::string& text, const SettingsLabel& label,
                         const BoardCheck& boardCheck, std::vector<std::string>& problems) {
  SettingsReporter report(label, problems);
  lines_ = SplitLines(text);
  std::string section;
  bool knownSection = false;
  InputBindings& bound = settings_.bindings;
  // File bindings are told apart from defaults here: two file lines may not share a key, but a
  // file line may take one from another action's default.
  std::array<std::array<bool, BIND_ACTION_COUNT>, 2> setByFile = {};  // [keys, pad][action]
  std::array<std::array<size_t, BIND_ACTION_COUNT>, 2> bindingLine = {};  // the line that set it

  for (size_t i = 0; i < lines_.size(); ++i) {
    const size_t number = i + 1;
    const std::string line = Trim(WithoutComment(lines_[i]));
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      // "[ Keys ]" becomes "keys". A header without its closing bracket leaves section empty, so
      // the settings under it are each reported as outside a section.
      section = line.back() == ']' ? Lower(Trim(line.substr(1, line.size() - 2))) : "";
      knownSection = IsSettingsSection(section);
      if (!knownSection) report.Line(number, "unknown section " + line);
      continue;
    }
    // The first '=' divides the line, so a value may hold further ones.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      report.Line(number, "not a setting (name = value)");
      continue;
    }
    if (!knownSection) {
      // Settings under a named but unknown section are passed over silently, as the header has
      // been reported already.
      if (section.empty()) report.Line(number, "setting outside a section");
      continue;
    }
    const std::string name = Lower(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    std::string problem;
    bool ok = true;
    const SettingRow* row = FindSetting(section, name);
    if (row == nullptr) {
      report.Line(number, "unknown setting '" + name + "' in [" + section + "]");
      continue;
    }
    if (row->kind == SettingKind::Value) {
      ok = row->parse(*row, value, settings_);
      if (!ok) problem = SettingProblem(*row, value);
    } else if (row->kind == SettingKind::Board) {
      // An empty value skips the check, and so does any value when no check was given. On refusal
      // the check itself fills in problem.
      ok = value.empty() || !boardCheck || boardCheck(name, value, problem);
      if (ok) row->parse(*row, value, settings_);
    } else {
      BindingLine binding{section == std::string("keys"), row->action, {}};
      ok = ParseBinding(value, binding, problem);
      auto& table = binding.keys ? bound.keys : bound.buttons;
      auto& setHere = setByFile[binding.keys ? 0 : 1];
      // Compares with other actions set by earlier lines only, so a second line for the same
      // action simply replaces the first. If one line gives X to one action and a later line gives
      // X to another, the later line is refused and its action keeps what it had. The break leaves
      // the inner loop, and ok being false ends the outer one.
      for (int other = 0; ok && other < BIND_ACTION_COUNT; ++other)
        for (int code : binding.codes)
          if (other != binding.action && setHere[other] &&
              std::find(table[other].begin(), table[other].end(), code) != table[other].end()) {
            ok = false;
            problem = std::string(binding.keys ? "key '" + KeyNameOfCode(code)
                                               : "pad button '" + PadButtonNameOf(code)) +
                      "' is already bound to " + BindingActionName(other);
            break;
          }
      if (ok) {
        table[binding.action] = binding.codes;
        setHere[binding.action] = true;
        bindingLine[binding.keys ? 0 : 1][binding.action] = number;
      }
    }
    // Even a refused value marks the line, so that saving the setting later replaces it.
    settingLines_[section + "." + name] = i;
    if (!ok) report.Line(number, problem);
  }

  // A key the file binds leaves the actions whose defaults it was part of.
  for (int kind = 0; kind < 2; ++kind) {
    // This waits until all lines are read, since a later line may still bind a key. Actions the
    // file set are skipped, so the table being erased from is never one being searched.
    auto& table = kind == 0 ? bound.keys : bound.buttons;
    for (int action = 0; action < BIND_ACTION_COUNT; ++action) {
      if (setByFile[kind][action]) continue;
      std::erase_if(table[action], [&](int code) {
        for (int other = 0; other < BIND_ACTION_COUNT; ++other)
          if (setByFile[kind][other] &&
              std::find(table[other].begin(), table[other].end(), code) != table[other].end())
            return true;
        return false;
      });
    }
  }
  // Must follow the erasing above, which is what can leave an action empty.
  KeepEveryActionBound(setByFile, bindingLine, report);
}

// An action the file's lines took every key (or button) from keeps its default ones, and the line
// that took them gives them back: nothing is ever left that cannot be flown or fired. Defaults
// never share a key, so each action is given its own back at most once.
void SettingsText::KeepEveryActionBound(
    const std::array<std::array<bool, BIND_ACTION_COUNT>, 2>& setByFile,
    const std::array<std::array<size_t, BIND_ACTION_COUNT>, 2>& bindingLine, SettingsReporter& report) {
  const InputBindings defaults = DefaultBindings();
  for (int kind = 0; kind < 2; ++kind) {
    auto& table = kind == 0 ? settings_.bindings.keys : settings_.bindings.buttons;
    const auto& defaultTable = kind == 0 ? defaults.keys : defaults.buttons;
    // Giving a key back can empty the action that held it, so passes repeat until none is empty.
    // If the file binds A to X alone and X was B's only default, B takes X back, A is now empty,
    // and A then gets its own defaults. Every action needs at least one default code, or the loop
    // would not end.
    for (bool changed = true; changed;) {
      changed = false;
      for (int action = 0; action < BIND_ACTION_COUNT; ++action) {
        if (!table[action].empty()) continue;
        changed = true;
        int taker = -1;
        std::string names;
        for (int code : defaultTable[action]) {
          for (int other = 0; other < BIND_ACTION_COUNT; ++other)
            if (std::erase(table[other], code) > 0) taker = other;
          table[action].push_back(code);
          names += (names.empty() ? "" : ", ") + (kind == 0 ? KeyNameOfCode(code) : PadButtonNameOf(code));
        }
        // The line blamed is the action's own if the file set it, else that of the last action a
        // key was taken back from.
        const size_t line = setByFile[kind][action] ? bindingLine[kind][action]
                            : taker >= 0 && setByFile[kind][taker] ? bindingLine[kind][taker]
                                                                   : 0;
        report.Line(line, std::string(BindingActionName(action)) + " keeps its " +
                              (kind == 0 ? "key " : "pad button ") + names + " (it would have none)");
      }
    }
  }
}

// Section and name must be lower case, as Parse stores them. This changes the text only;
// settings() keeps its values.
void SettingsText::SetLine(const std::string& section, const std::string& name,
                           const std::string& value) {
  const std::string line = name + " = " + value;
  auto found = settingLines_.find(section + "." + name);
  if (found != settingLines_.end()) {
    // The whole line is replaced, along with any comment at its end. When a setting appears twice,
    // the index is that of the later line.
    lines_[found->second] = line;
    return;
  }
  auto header = std::find_if(lines_.begin(), lines_.end(), [&](const std::string& text) {
    return Lower(Trim(text)) == "[" + section + "]";
  });
  if (header == lines_.end()) {
    if (lines_.empty()) lines_.push_back("# Varnox settings (see the README for every setting)");
    lines_.push_back("[" + section + "]");
    // push_back may have moved the vector's storage, so the iterator is taken afresh.
    header = lines_.end() - 1;
  }
  const size_t at = size_t(header - lines_.begin()) + 1;
  lines_.insert(lines_.begin() + long(at), line);
  // Lines from the insertion point on have moved down by one: with the header at index 4 the new
  // line is 5 and a setting at 5 becomes 6. The new entry is added after this loop, or it would be
  // shifted as well.
  for (auto& [key, index] : settingLines_)
    if (index >= at) ++index;
  settingLines_[section + "." + name] = at;
}

