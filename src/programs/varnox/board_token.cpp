// board_token.cpp -- reading, writing and setting aside the board token file.
#include "board_token.h"

#include <ctime>

#include "board_address.h"
#include "programs/common/xdg_files.h"
#include "replay_folder.h"

namespace board_client {

namespace {

// Turns the token file into a list of records and back, and edits it as one step. A url line opens
// a record, and the next url line or the end of the text closes it, when Record::Whole checks that
// it is complete. EditBoardTokens parses the file found, passes the list to the caller's change,
// trims it to the newest BOARD_TOKENS_KEPT and formats it again for EditOwnFile.
constexpr char HEADER[] = "# varnox score board token: keep this file private";
// Measured on the whole line, key and space included, so a token line has room for a value of 506
// characters.
constexpr size_t MAX_FIELD_LENGTH = 512;

bool Fails(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

std::string FormatBoardTokens(const std::vector<BoardToken>& tokens) {
  std::string text = std::string(HEADER) + "\n";
  for (const BoardToken& token : tokens) {
    text += "url " + token.url + "\nname " + token.name + "\n";
    // Either "taken yes" or the player and token pair is written, never both, as Record::Whole
    // demands when the file is read back.
    if (token.nameTaken)
      text += "taken yes\n";
    else
      text += "player " + std::to_string(token.player) + "\ntoken " + token.token + "\n";
  }
  return text;
}

namespace {

// One record's lines, from its url line on; false with error set when one is bad or repeated.
struct Record {
  BoardToken token;
  bool seenName = false, seenPlayer = false, seenToken = false;

  // A known key with a bad value, a key seen before and an unknown key all fall through to the
  // last branch. The seen flags are what catch a repeat.
  bool Take(const std::string& key, const std::string& value, std::string& error) {
    std::string problem;
    if (key == "name" && !seenName && CheckBoardName(value, problem)) {
      token.name = value;
      seenName = true;
    } else if (key == "player" && !seenPlayer && !value.empty() && value.size() <= 18 &&
               value.find_first_not_of("0123456789") == std::string::npos && value[0] != '0') {
      // At most 18 digits got here, so the largest value, 999999999999999999, is below INT64_MAX
      // and stoll cannot overflow. The first digit is not 0, which rules out player 0 and padded
      // numbers.
      token.player = std::stoll(value);
      seenPlayer = true;
    } else if (key == "token" && !seenToken && !value.empty() &&
               value.find_first_of(" \t\r") == std::string::npos) {
      token.token = value;
      seenToken = true;
    } else if (key == "taken" && value == "yes" && !token.nameTaken) {
      token.nameTaken = true;
    } else {
      // The key comes from the file and can be hundreds of characters long, so the message shows
      // 20 at most.
      return Fails(error, "a bad or repeated '" + key.substr(0, 20) + "' line");
    }
    return true;
  }

  bool Whole(std::string& error) const {
    if (!seenName) return Fails(error, "a board without a name");
    // A taken name must have neither player nor token; any other record needs both, so a player
    // line alone is refused.
    if (token.nameTaken ? (seenPlayer || seenToken) : !(seenPlayer && seenToken))
      return Fails(error, "neither a token nor a taken name");
    return true;
  }
};

}  // namespace

bool ParseBoardTokens(const std::string& text, std::vector<BoardToken>& tokens,
                      std::string& error) {
  // On failure tokens may hold the records read before the bad line, so callers must not use them.
  tokens.clear();
  if (text.rfind(std::string(HEADER) + "\n", 0) != 0) return Fails(error, "no token file header");
  if (text.back() != '\n') return Fails(error, "cut short");
  Record record;
  bool inRecord = false;
  // sizeof counts the ending null, which makes up for the newline after the header: start is the
  // first character of the second line. The text ends in a newline, so each find in the loop
  // succeeds.
  for (size_t start = sizeof HEADER; start < text.size();) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos || line.size() > MAX_FIELD_LENGTH)
      return Fails(error, "a line that is not 'key value'");
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    std::string problem;
    if (key == "url") {
      // The record before is checked and stored before the new one replaces it. The count is
      // tested after that, so a 33rd url line meets 32 stored records and fails.
      if (inRecord && !record.Whole(error)) return false;
      if (inRecord) tokens.push_back(record.token);
      if (!CheckBoardUrl(value, problem) || tokens.size() == BOARD_TOKENS_KEPT)
        return Fails(error, "a bad url line");
      record = Record{};
      record.token.url = value;
      inRecord = true;
    } else if (!inRecord) {
      return Fails(error, "a line before the first url");
    } else if (!record.Take(key, value, error)) {
      return false;
    }
  }
  if (inRecord && !record.Whole(error)) return false;
  // The last record has no url line after it to store it. A file of the header alone gives an
  // empty list and true.
  if (inRecord) tokens.push_back(record.token);
  return true;
}

bool EditBoardTokens(const std::function<bool(bool read, std::vector<BoardToken>& tokens)>& change,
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
        std::vector<BoardToken> tokens;
        std::string why = found.problem;
        const bool read = found.readable && ParseBoardTokens(found.text, tokens, why);
        if (!read) tokens.clear();
        edit.write = change(read, tokens);
        edit.keepAside = found.present && !read;
        edit.problem = path + " is damaged (" + why + ")";
        // Done after change, which may have added a record. The front goes first: of 33 records
        // the first is dropped. A longer list would be refused by ParseBoardTokens at the next
        // read.
        if (tokens.size() > BOARD_TOKENS_KEPT)
          tokens.erase(tokens.begin(), tokens.end() - long(BOARD_TOKENS_KEPT));
        edit.text = FormatBoardTokens(tokens);
        return edit;
      },
      notice, error);
}

}  // namespace board_client
