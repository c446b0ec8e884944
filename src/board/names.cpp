// names.cpp -- checking and folding player names.
#include "names.h"

namespace board {

namespace {

// Plain ASCII ranges, whatever the locale: no byte of a multi-byte UTF-8 character passes.
bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '-' || c == '_' || c == '.';
}

}  // namespace

bool ValidName(std::string_view name, std::string& error) {
  // The length is checked in bytes, which equals characters once the loop below has let only ASCII
  // through.
  if (name.empty() || name.size() > MAX_NAME_LENGTH) {
    error = "a name has 1 to 12 characters";
    return false;
  }
  for (char c : name)
    if (!NameCharacter(c)) {
      error = "a name has only letters, digits, spaces, '-', '_' and '.'";
      return false;
    }
  if (name.front() == ' ' || name.back() == ' ') {
    error = "a name neither starts nor ends with a space";
    return false;
  }
  // A name such as "-._" passes the checks above but folds to nothing, and all such names would
  // collide as one.
  if (FoldName(name).empty()) {
    error = "a name has at least one letter or digit";
    return false;
  }
  return true;
}

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}

std::string FoldName(std::string_view name) {
  std::string fold;
  // NameKey lowers the case first, so 'I' arrives as 'i' and joins '1' and 'l'. "S1D 50" folds to
  // "sldso".
  for (char c : NameKey(name)) {
    if (c == '0') c = 'o';
    if (c == '1' || c == 'i') c = 'l';
    if (c == '5') c = 's';
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) fold += c;
  }
  return fold;
}

}  // namespace board
