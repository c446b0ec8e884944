// options_lines.cpp -- from the settings table's in-play rows to the options screen's lines.
#include "options_lines.h"

#include <cctype>

#include "settings_table.h"

namespace {

// Builds option lines by walking the settings table once for each section asked for. The lines
// thus follow the caller's order of sections and, inside a section, the table's order. Rows not
// marked inPlay are left out.
std::string Upper(std::string text) {
  for (char& c : text) c = char(toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string LabelOf(const SettingRow& row) {
  // Binding rows have no label in the table, so theirs joins the device and the action's name.
  if (row.kind == SettingKind::Binding)
    return std::string(row.change == PreferenceChange::Keys ? "Key " : "Pad ") + Upper(row.name);
  return row.label != nullptr ? row.label : row.name;
}

}  // namespace

std::vector<OptionsLine> OptionsLinesOf(const std::vector<std::string>& sections) {
  std::vector<OptionsLine> lines;
  for (const std::string& section : sections)
    for (const SettingRow& row : SettingsTable())
      if (row.inPlay && section == row.section)
        lines.push_back({LabelOf(row), row.change, row.action, row.low, row.high});
  return lines;
}

std::vector<OptionsLine> DesktopOptionsLines() {
  return OptionsLinesOf({"sound", "window", "keys", "pad"});
}
