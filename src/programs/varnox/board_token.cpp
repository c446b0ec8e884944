// board_token.cpp -- reading, writing and setting aside the board token file.
#include "board_token.h"

#include <ctime>

#include "board_address.h"
#include "programs/common/xdg_files.h"
#include "replay_folder.h"

namespace {

constexpr char HEADER[] = "# varnox score board token: keep this file private";
constexpr size_t MAX_FIELD_LENGTH = 512;

bool Fails(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

std::string FormatBoardToken(const BoardToken& token) {
  std::string text = std::string(HEADER) + "\nurl " + token.url + "\nname " + token.name + "\n";
  if (token.nameTaken) return text + "taken yes\n";
  return text + "player " + std::to_string(token.player) + "\ntoken " + token.token + "\n";
}

bool ParseBoardToken(const std::string& text, BoardToken& token, std::string& error) {
  token = BoardToken{};
  if (text.rfind(std::string(HEADER) + "\n", 0) != 0) return Fails(error, "no token file header");
  if (text.back() != '\n') return Fails(error, "cut short");
  bool seenUrl = false, seenName = false, seenPlayer = false, seenToken = false;
  size_t start = sizeof HEADER;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos || line.size() > MAX_FIELD_LENGTH)
      return Fails(error, "a line that is not 'key value'");
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    std::string problem;
    if (key == "url" && !seenUrl && CheckBoardUrl(value, problem)) {
      token.url = value;
      seenUrl = true;
    } else if (key == "name" && !seenName && CheckBoardName(value, problem)) {
      token.name = value;
      seenName = true;
    } else if (key == "player" && !seenPlayer && !value.empty() && value.size() <= 18 &&
               value.find_first_not_of("0123456789") == std::string::npos && value[0] != '0') {
      token.player = std::stoll(value);
      seenPlayer = true;
    } else if (key == "token" && !seenToken && !value.empty() &&
               value.find_first_of(" \t\r") == std::string::npos) {
      token.token = value;
      seenToken = true;
    } else if (key == "taken" && value == "yes" && !token.nameTaken) {
      token.nameTaken = true;
    } else {
      return Fails(error, "a bad or repeated '" + key.substr(0, 20) + "' line");
    }
  }
  if (!seenUrl || !seenName) return Fails(error, "no url or name");
  if (token.nameTaken ? (seenPlayer || seenToken) : !(seenPlayer && seenToken))
    return Fails(error, "neither a token nor a taken name");
  return true;
}

std::string BoardTokenPath() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? "" : folder + "/board-token";
}

bool EditBoardToken(const std::function<bool(bool read, BoardToken& token)>& change,
                    std::string& notice, std::string& error) {
  const std::string path = BoardTokenPath();
  if (path.empty()) {
    error = "no home folder (neither XDG_CONFIG_HOME nor HOME is set) to keep a token in";
    return false;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return EditOwnFile(
      path, BOARD_TOKEN_MAX_BYTES, FileStamp(now),
      [&](const FoundFile& found) {
        FileChange edit;
        BoardToken token;
        std::string why = found.problem;
        const bool read = found.readable && ParseBoardToken(found.text, token, why);
        edit.write = change(read, token);
        edit.keepAside = found.present && !read;
        edit.problem = path + " is damaged (" + why + ")";
        edit.text = FormatBoardToken(token);
        return edit;
      },
      notice, error);
}
