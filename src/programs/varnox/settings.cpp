// settings.cpp -- the desktop's settings.ini: read from the config folder, updated in place.
#include "settings.h"

#include <ctime>

#include "base/file_write.h"
#include "base/regular_file.h"
#include "board_address.h"
#include "programs/common/xdg_files.h"
#include "replay_folder.h"

SettingsFile SettingsFile::Load(const std::string& path, std::vector<std::string>& problems) {
  SettingsFile file;
  file.path_ = path;
  std::string text, error;
  bool missing = false;
  if (!ReadRegularFile(path, SETTINGS_MAX_BYTES, text, error, &missing)) {
    if (!missing) problems.push_back("varnox: " + error + "; using the default settings");
    return file;
  }
  return FromText(path, text, problems);
}

SettingsFile SettingsFile::FromText(const std::string& path, const std::string& text,
                                    std::vector<std::string>& problems) {
  SettingsFile file;
  file.path_ = path;
  if (!LooksLikeSettingsText(text)) {
    problems.push_back("varnox: " + path + ": not a text file; using the default settings");
    return file;
  }
  file.Parse(text, problems);
  return file;
}

// The desktop names the file in each problem and checks the [board] values as its client does.
void SettingsFile::Parse(const std::string& text, std::vector<std::string>& problems) {
  const SettingsLabel label{"varnox: " + path_ + ":", "varnox: " + path_ + ": "};
  text_.Parse(text, label, [](const std::string& name, const std::string& value,
                              std::string& problem) {
    return name == "url" ? board_client::CheckBoardUrl(value, problem)
                         : board_client::CheckBoardName(value, problem);
  }, problems);
  settings_ = text_.settings();
}

bool SettingsFile::Update(const std::string& section, const std::string& name,
                          const std::string& value, std::string& error, std::string* notice) {
  return Update({{section, name, value}}, error, notice);
}

bool SettingsFile::Update(const std::vector<SettingsChange>& changes, std::string& error,
                          std::string* notice) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::string keptAside;
  const bool saved = EditOwnFile(path_, SETTINGS_MAX_BYTES, FileStamp(now), [&](const FoundFile& found) {
    // The file as it is now: another copy of the game may have changed another setting since.
    SettingsFile current;
    current.path_ = path_;
    FileChange change;
    std::vector<std::string> problems;  // its bad lines were reported when it was read
    if (found.readable && LooksLikeSettingsText(found.text)) {
      current.Parse(found.text, problems);
    } else if (found.present) {
      change.keepAside = true;
      change.problem = found.readable ? path_ + ": not a text file" : found.problem;
    }
    for (const SettingsChange& each : changes)
      current.text_.SetLine(each.section, each.name, each.value);
    change.text = current.text_.Text();
    text_ = std::move(current.text_);  // the settings in use stay those read at start-up
    return change;
  }, keptAside, error);
  if (notice != nullptr) *notice = keptAside;
  return saved;
}
