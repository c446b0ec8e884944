// app_settings_test.cpp -- settings.ini: what each kind of line does, bad input reported by file
// and line with the rest applied, absurd files refused whole, and in-place saving that never loses
// the previous file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/key_names.h"
#include "programs/varnox/settings.h"

namespace {

// Feeds settings text and files to SettingsFile and checks the values, the problem lines and the
// bytes left on disk. Parsing tests pass text straight to FromText and need no disk; the saving
// tests work in a TempFolder, where Spit lays down a file, Load reads it, Update changes one
// setting and Slurp shows the result. Three more tests hold the documentation and the web page to
// SettingsTable, so a changed default or a new row has to be carried into those texts as well.
// Tests that need a failing disk or rival writers fork children, which report through their exit
// status.
class TempFolder {
 public:
  // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
  // not a string literal.
  TempFolder() {
    char name[] = "/tmp/varnox_settings_XXXXXX";
    path_ = mkdtemp(name);
  }
  // Write permission is given back first: a test may have left the folder at mode 0500, and rm
  // could not remove entries from it then.
  ~TempFolder() { std::system(("chmod -R u+w " + path_ + " && rm -rf " + path_).c_str()); }
  // Builds the path and creates nothing, so a test can also name a file that does not exist yet.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Binary mode keeps line ends and control bytes as they are, so results can be compared byte for
// byte. A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the next statement loads the file.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Builds the expected list of key codes in the order given, which the comparisons check too.
// Without a second name the list has one code.
std::vector<int> Keys(const char* a, const char* b = nullptr) {
  std::vector<int> codes = {KeyCodeOfName(a)};
  if (b != nullptr) codes.push_back(KeyCodeOfName(b));
  return codes;
}

// One text mixes the accepted spellings: section and value names in either case, a CRLF line end,
// spaces missing or doubled around values, and comments after a header or a value.
TEST(Settings, GoodLinesApply) {
  std::vector<std::string> problems;
  const Settings s = SettingsFile::FromText("s.ini",
                                            "# comment\n; also a comment\n\n"
                                            "[Window]  # the window\r\nfullscreen = YES # or no\nscale=2\nrotate = 270\n"
                                            "hitbox = on\n"
                                            "[display]\ninput_delay = Off\n"
                                            "[sound]\n  music = 0  \neffects = 100\n"
                                            "[keys]\nup = w\nfire = J, left shift\npause = Return\nfire2 = ;\n"
                                            "[pad]\nfire = x\n"
                                            "[board]\nurl = https://board.example.org/v/ # ours\nname = A.C E\n",
                                            problems)
                         .settings();
  // The message is evaluated just when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.scale, 2);
  EXPECT_EQ(s.rotate, 270);
  EXPECT_TRUE(s.hitbox);
  EXPECT_FALSE(s.display.delayInput);
  EXPECT_EQ(s.sound.music, 0);
  EXPECT_EQ(s.sound.effects, 100);
  EXPECT_EQ(s.bindings.keys[BIND_UP], Keys("W"));
  EXPECT_EQ(s.bindings.keys[BIND_FIRE], Keys("J", "Left Shift"));
  EXPECT_EQ(s.bindings.keys[BIND_PAUSE], Keys("Return"));
  // A semicolon opens a comment at the start of a line, as in the text's second line, but as a
  // value it is the key of that name.
  EXPECT_EQ(s.bindings.keys[BIND_FIRE2], Keys(";"));
  EXPECT_EQ(s.bindings.keys[BIND_DOWN], Keys("Down"));  // untouched: today's key
  EXPECT_EQ(s.bindings.buttons[BIND_FIRE], std::vector<int>{PadButtonOfName("x")});
  // Binding x to fire leaves fire2 on its default button b, since the two do not clash.
  EXPECT_EQ(s.bindings.buttons[BIND_FIRE2], std::vector<int>{PadButtonOfName("b")});
  // The slashes stay part of the value, while the space and the # comment after it are cut off.
  EXPECT_EQ(s.board.url, "https://board.example.org/v/");
  EXPECT_EQ(s.board.name, "A.C E");
}

// Each bad line gives one problem naming the file and its line, and the good line after it applies.
TEST(Settings, EachBadLineIsReportedAndSkipped) {
  const struct {
    const char* line;
    const char* problem;
  } cases[] = {
      {"[sound]\nmusic = 900", "s.ini:2: music wants a volume from 0 to 100, not '900'"},
      {"[sound]\nmusic = -1", "s.ini:2: music wants a volume"},
      {"[sound]\neffects = loud", "s.ini:2: effects wants a volume"},
      {"[sound]\nmusic = 99999999999999999999", "s.ini:2: music wants a volume"},
      {"[window]\nfullscreen = maybe", "s.ini:2: fullscreen wants yes or no"},
      {"[window]\nscale = 65", "s.ini:2: scale wants a whole number from 0 to 64"},
      {"[window]\nrotate = 180", "s.ini:2: rotate wants 0, 90 or 270, not '180'"},
      {"[display]\ninput_delay = no", "s.ini:2: input_delay wants auto or off, not 'no'"},
      {"[window]\nvsync = on", "s.ini:2: unknown setting 'vsync' in [window]"},
      {"[video]\nscale = 2", "s.ini:1: unknown section [video]"},
      {"[keys]\nup W", "s.ini:2: not a setting (name = value)"},
      {"fullscreen = yes", "s.ini:1: setting outside a section"},
      {"[keys]\nup = Nosuchkey", "s.ini:2: unknown key 'Nosuchkey'"},
      {"[keys]\nup = W,", "s.ini:2: unknown key ''"},
      {"[keys]\nleft = Escape", "s.ini:2: key 'Escape' is reserved"},
      {"[keys]\nleft = F11", "s.ini:2: key 'F11' is reserved"},
      {"[keys]\nup = W\ndown = w", "s.ini:3: key 'W' is already bound to up"},
      {"[keys]\nfire = A, B, C, D, E", "s.ini:2: at most 4 keys"},
      {"[pad]\nfire = trigger", "s.ini:2: unknown pad button 'trigger'"},
      {"[pad]\nfire = a\npause = a", "s.ini:3: pad button 'a' is already bound to fire"},
      {"[board]\nurl = http://board.example.org", "s.ini:2: url must use https:// (plain http only on this machine)"},
      {"[board]\nurl = board.example.org", "s.ini:2: url wants https://HOST[/PATH]"},
      {"[board]\nurl = https://x.org/?a=1", "s.ini:2: url wants https://HOST[/PATH]"},
      {"[board]\nname = ACE!", "s.ini:2: name wants 1 to 12 letters"},
      {"[board]\nname = THIRTEENCHARS", "s.ini:2: name wants 1 to 12 letters"},
  };
  for (const auto& each : cases) {
    std::vector<std::string> problems;
    // The added section opens with its own header, so it applies even where the bad line was an
    // unknown section or stood outside one.
    const std::string text = std::string(each.line) + "\n[sound]\neffects = 40\n";
    const Settings s = SettingsFile::FromText("s.ini", text, problems).settings();
    // Stops the test here on a wrong count, because the next checks index the first problem.
    ASSERT_EQ(problems.size(), 1u) << each.line;
    EXPECT_NE(problems[0].find(each.problem), std::string::npos) << problems[0];
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(problems[0].rfind("varnox: ", 0), 0u);
    EXPECT_EQ(s.sound.effects, 40) << each.line;
    EXPECT_EQ(s.sound.music, VOLUME_MAX) << each.line;  // a refused value keeps the default
  }
}

// The documented example file is today's settings, every line of it good.
TEST(Settings, TheDocumentedExampleIsTheDefaults) {
  // Reads the document from the source tree, so the test follows the text as it stands and keeps
  // no copy of it.
  std::istringstream doc(Slurp(std::string(VARNOX_SOURCE_DIR) + "/docs/formats.md"));
  std::string text, line;
  bool inside = false;
  while (std::getline(doc, line)) {
    // The example is the block that starts at this exact line, four spaces included, and runs to
    // the first empty line. Once set, the flag stays set.
    inside = inside || line == "    [window]";
    // The indent is kept, so the parser has to accept settings and headers with spaces before
    // them.
    if (inside) text += line + "\n";
    if (inside && line.empty()) break;
  }
  // Without this check a reworded first line would leave the text empty, and an empty text
  // compares equal to the defaults without testing anything.
  ASSERT_FALSE(text.empty());
  std::vector<std::string> problems;
  const Settings s = SettingsFile::FromText("formats.md", text, problems).settings();
  EXPECT_TRUE(problems.empty()) << problems.front();
  const Settings defaults;
  EXPECT_EQ(s.fullscreen, defaults.fullscreen);
  EXPECT_EQ(s.scale, defaults.scale);
  EXPECT_EQ(s.rotate, defaults.rotate);
  EXPECT_EQ(s.hitbox, defaults.hitbox);
  EXPECT_EQ(s.display.delayInput, defaults.display.delayInput);
  EXPECT_EQ(s.sound.music, defaults.sound.music);
  EXPECT_EQ(s.bindings.keys, defaults.bindings.keys);
  EXPECT_EQ(s.bindings.buttons, defaults.bindings.buttons);
  EXPECT_EQ(s.board.url, defaults.board.url);  // no board: nothing is sent
  EXPECT_EQ(s.board.name, defaults.board.name);
}

// The documented list is the table: each of its lines one row, in the table's order, showing
// the value the table writes for the default.
TEST(Settings, TheDocumentedListIsTheTable) {
  std::istringstream doc(Slurp(std::string(VARNOX_SOURCE_DIR) + "/docs/formats.md"));
  // Strips spaces at both ends. For a text of nothing but spaces the search gives npos, and npos +
  // 1 wraps to 0, so the result is empty.
  const auto trim = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  std::vector<std::string> documented;
  std::string line, section;
  bool inside = false;
  while (std::getline(doc, line)) {
    inside = inside || line == "    [window]";
    if (!inside) continue;
    if (line.empty()) break;
    // Cuts the comment first; a line without # is kept whole, as find then gives npos.
    line = trim(line.substr(0, line.find('#')));
    if (line.front() == '[') {
      // Drops the two brackets: "[window]" has 8 characters, so 6 are taken from position 1,
      // giving "window".
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t equals = line.find('=');
    // Puts a documented line into the form the table loop below builds, section.name = value, so
    // that spacing in the document does not matter.
    documented.push_back(section + "." + trim(line.substr(0, equals)) + " = " +
                         trim(line.substr(equals + 1)));
  }
  std::vector<std::string> table;
  for (const SettingRow& row : SettingsTable())
    table.push_back(std::string(row.section) + "." + row.name + " = " + row.write(row, Settings{}));
  // Comparing whole vectors catches a missing row, an extra row and a changed order as well as a
  // different default.
  EXPECT_EQ(documented, table);
}

// The page's settings box shows the table's defaults of the sections the page keeps.
TEST(Settings, ThePagesDefaultTextIsTheTables) {
  const std::string script = Slurp(std::string(VARNOX_SOURCE_DIR) + "/web/page.js");
  // The script is searched as plain text and not run, so the declaration has to keep this
  // spelling.
  const size_t start = script.find("var DEFAULT_SETTINGS =");
  ASSERT_NE(start, std::string::npos);
  std::string page;  // the string literals joined, their \n made line ends
  // Collects the single-quoted pieces up to the first semicolon after the declaration. The text
  // inside the quotes must therefore hold no semicolon or single quote of its own.
  for (size_t at = start; at < script.find(';', start); ++at) {
    if (script[at] != '\'') continue;
    const size_t end = script.find('\'', at + 1);
    page += script.substr(at + 1, end - at - 1);
    // Moves to the closing quote; the loop's increment then steps past it, so it is not taken for
    // the opening of another piece.
    at = end;
  }
  // In the script a line end is written as a backslash and an n, two characters, and each pair
  // becomes one real newline. Every pass removes one pair, so the loop ends.
  for (size_t at; (at = page.find("\\n")) != std::string::npos;) page.replace(at, 2, "\n");
  std::string table, section;
  for (const SettingRow& row : SettingsTable()) {
    const std::string here = row.section;
    // Rows of other sections are passed over before the header logic, so they leave no header
    // behind.
    if (here != "sound" && here != "keys" && here != "pad") continue;
    // A header is written when the section differs from the last one kept. The name starts empty,
    // so the first kept row gets its header too; rows of one section must stand together in the
    // table or its header would appear twice.
    if (here != section) table += "[" + here + "]\n";
    section = here;
    table += std::string(row.name) + " = " + row.write(row, Settings{}) + "\n";
  }
  EXPECT_EQ(page, table);
}

// Every change the options screen and the keys report in play saves lines of the table, and
// restoring the defaults saves each of those lines once.
TEST(Settings, EveryChangeInPlaySavesItsLines) {
  const Settings defaults;
  size_t saved = 0;
  // Lists the single changes and leaves out Everything, which is compared with their sum below. A
  // new kind of change has to be added here for the totals to agree.
  for (PreferenceChange change :
       {PreferenceChange::Fullscreen, PreferenceChange::MusicVolume,
        PreferenceChange::EffectsVolume, PreferenceChange::Rotation, PreferenceChange::Hitbox,
        PreferenceChange::WindowScale, PreferenceChange::Keys, PreferenceChange::PadButtons}) {
    const std::vector<SettingsChange> lines = SettingsLinesOf(change, defaults);
    EXPECT_FALSE(lines.empty()) << int(change);
    saved += lines.size();
  }
  // Six of the eight changes save one setting each, and keys and pad buttons save one line per
  // action each, which gives the sum.
  EXPECT_EQ(saved, 6u + 2u * BIND_ACTION_COUNT);
  EXPECT_EQ(SettingsLinesOf(PreferenceChange::Everything, defaults).size(), saved);
}

// The file names Pause for up and says nothing of the pause action, whose defaults include that
// key. The line in the file wins: pause goes on with P alone, and no problem is reported because
// it still has a key.
TEST(Settings, AKeyTakenFromADefaultLeavesIt) {
  std::vector<std::string> problems;
  const Settings s =
      SettingsFile::FromText("s.ini", "[keys]\nup = W, Pause\n", problems).settings();
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.bindings.keys[BIND_UP], Keys("W", "Pause"));
  EXPECT_EQ(s.bindings.keys[BIND_PAUSE], Keys("P"));
  EXPECT_EQ(s.bindings.keys[BIND_DOWN], Keys("Down"));
}

// A file never leaves an action without a key: the action keeps its default, taken back from the
// line that took it, and the notice names that line.
TEST(Settings, NoActionIsLeftKeyless) {
  const struct {
    const char* text;
    BindingAction action;
    std::vector<int> keeps;
    std::vector<int> taker;  // what the taking action is left with
    BindingAction takerAction;
    const char* problem;
  } cases[] = {
      {"[keys]\n\nright = Right, Left\n", BIND_LEFT, Keys("Left"), Keys("Right"), BIND_RIGHT,
       "s.ini:3: left keeps its key Left (it would have none)"},
      {"[keys]\nup = Z\n", BIND_FIRE, Keys("Z"), Keys("Up"), BIND_UP,
       "s.ini:2: fire keeps its key Z (it would have none)"},
      {"[pad]\nfire = b\n", BIND_FIRE2, {PadButtonOfName("b")}, {PadButtonOfName("a")}, BIND_FIRE,
       "s.ini:2: fire2 keeps its pad button b (it would have none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> problems;
    const Settings s = SettingsFile::FromText("s.ini", c.text, problems).settings();
    // The section at the head of the text decides whether the case is checked against the buttons
    // or the keys.
    const bool pad = std::string(c.text).rfind("[pad]", 0) == 0;
    const auto& table = pad ? s.bindings.buttons : s.bindings.keys;
    EXPECT_EQ(table[c.action], c.keeps);
    EXPECT_EQ(table[c.takerAction], c.taker);
    // A case may report more than one problem; the first has to be the one about the action that
    // keeps its default.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    // Both tables are checked for every action in each case, so a repair in one place cannot leave
    // a third action empty unnoticed.
    for (int action = 0; action < BIND_ACTION_COUNT; ++action) {
      EXPECT_FALSE(s.bindings.keys[action].empty()) << action;
      EXPECT_FALSE(s.bindings.buttons[action].empty()) << action;
    }
  }
}

// The list of problems is capped: 10 of the 500 bad lines are reported singly, and an 11th entry
// sums up the other 490.
TEST(Settings, ManyBadLinesAreCountedNotAllListed) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "nonsense\n";
  std::vector<std::string> problems;
  SettingsFile::FromText("s.ini", text, problems);
  ASSERT_EQ(problems.size(), 11u);
  EXPECT_NE(problems.back().find("490 more bad lines"), std::string::npos) << problems.back();
}

// Unreadable or absurd files: the defaults and one line; a missing one: the defaults quietly.
TEST(Settings, AbsurdFilesGiveTheDefaultsAndOneLine) {
  TempFolder folder;
  const std::string path = folder.File("settings.ini");
  std::vector<std::string> problems;
  // Nothing has been created at the path yet, so this is the missing file, which must load without
  // a problem line.
  SettingsFile::Load(path, problems);
  EXPECT_TRUE(problems.empty());

  // The garbage case passes its length, 22: 18 characters of good lines and 4 bytes after them.
  // Without it the string would end at the zero byte and look like a good file. The 100 MB file is
  // made by extending a short one, so its bytes need not be written out.
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"binary garbage", [&] { Spit(path, std::string("[sound]\nmusic = 5\n\0\xff\x01\x02", 22)); }},
      {"100 MB", [&] { Spit(path, "[sound]\nmusic = 5\n"); ASSERT_EQ(truncate(path.c_str(), 100 << 20), 0); }},
      {"a directory", [&] { mkdir(path.c_str(), 0700); }},
      {"unreadable", [&] { Spit(path, "[sound]\nmusic = 5\n"); chmod(path.c_str(), 0); }},
  };
  for (const auto& each : cases) {
    // The case before may have left a directory or a file without permissions at this path, so it
    // is removed whatever it is.
    std::system(("rm -rf " + path).c_str());
    each.make();
    // Root can read a file of mode 0, so the case cannot be set up there and is passed over.
    if (std::string(each.what) == "unreadable" && access(path.c_str(), R_OK) == 0) continue;  // root
    problems.clear();
    const Settings s = SettingsFile::Load(path, problems).settings();
    EXPECT_EQ(problems.size(), 1u) << each.what;
    // Each of the files that can be read starts with a valid music = 5. Finding the default
    // instead shows that a refused file is not applied in part.
    EXPECT_EQ(s.sound.music, VOLUME_MAX) << each.what;
    EXPECT_NE(problems.at(0).find("using the default settings"), std::string::npos) << problems[0];
  }
}

TEST(Settings, SavingReplacesOneLineAndKeepsTheRest) {
  TempFolder folder;
  const std::string path = folder.File("varnox/settings.ini");
  std::vector<std::string> problems;
  SettingsFile file = SettingsFile::Load(path, problems);
  std::string error;
  ASSERT_TRUE(file.Update("window", "fullscreen", "yes", error)) << error;  // makes the folder
  ASSERT_TRUE(file.Update("sound", "music", "70", error)) << error;
  // The same setting is changed a second time to show that the later value is the one read back,
  // while the music line saved in between stays.
  ASSERT_TRUE(file.Update("window", "fullscreen", "no", error)) << error;
  problems.clear();
  const Settings s = SettingsFile::Load(path, problems).settings();
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.sound.music, 70);

  // The line to be replaced holds a value the parser refuses and a space at its end; saving must
  // still find it by its name.
  Spit(path, "# mine\n[sound]\nmusic = 900 \n\n[keys]\nup = W\n");
  SettingsFile edited = SettingsFile::Load(path, problems);
  ASSERT_TRUE(edited.Update("sound", "music", "40", error)) << error;
  // The section has no effects line yet, so a new one goes directly below the header, ahead of
  // music. The comment, the blank line and the [keys] section come through unchanged.
  ASSERT_TRUE(edited.Update("sound", "effects", "30", error)) << error;
  EXPECT_EQ(Slurp(path), "# mine\n[sound]\neffects = 30\nmusic = 40\n\n[keys]\nup = W\n");
}

TEST(Settings, AFolderThatCannotBeWrittenKeepsThePreviousFile) {
  // Root is not held by folder permissions, so the save would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  TempFolder folder;
  const std::string path = folder.File("settings.ini");
  Spit(path, "[sound]\nmusic = 50\n");
  std::vector<std::string> problems;
  SettingsFile file = SettingsFile::Load(path, problems);
  // Taken away after loading: the folder can still be read and entered, but no entry can be made
  // or renamed in it. The settings file keeps its own mode, so the refusal comes from the folder.
  chmod(folder.path().c_str(), 0500);
  std::string error;
  EXPECT_FALSE(file.Update("sound", "music", "60", error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(Slurp(path), "[sound]\nmusic = 50\n");
}

// A full disk, made with a file size limit in a child process (root ignores folder modes).
TEST(Settings, AFullDiskKeepsThePreviousFile) {
  TempFolder folder;
  const std::string path = folder.File("settings.ini");
  Spit(path, "[sound]\nmusic = 5\n");
  std::vector<std::string> problems;
  SettingsFile file = SettingsFile::Load(path, problems);
  // The size limit holds for a whole process and, once lowered, the hard limit cannot be raised
  // again without privilege. A child takes it, and the test process goes on writing freely.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills a process that writes past its limit. Ignored, it lets the
    // write return an error, which the save then has to handle as it would a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // Four bytes, for the soft and the hard limit: less than the 18 bytes of the file in place, so
    // the new text cannot be written in full.
    const rlimit limit = {4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool saved = file.Update("sound", "music", "60", error);
    // Exit status 0 means the save failed with the expected message. _exit leaves at once, so the
    // child does not go on into the parent's checks or remove the shared folder.
    _exit(!saved && error.find("cannot write") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail as it should";
  EXPECT_EQ(Slurp(path), "[sound]\nmusic = 5\n");
  // Counts the folder's entries, hidden ones included, leaving out names that end in .lock.
  // Exactly one may remain, the settings file itself.
  const std::string count = "test $(ls -A " + folder.path() + " | grep -vc '\\.lock$') = 1";
  EXPECT_EQ(std::system(count.c_str()), 0) << "a temporary file was left behind";
}

// A file the game cannot read as settings is kept aside whole before the first change writes a
// new one: the player's bindings and comments are never lost to a volume key.
TEST(Settings, AFileItCannotReadIsKeptAsideBeforeANewOneIsWritten) {
  // Starts with good settings and is padded until it passes the limit by less than one line, so
  // its size is the sole reason to refuse it.
  std::string big = "[keys]\nfire = x\n[window]\nscale = 3\n";
  while (big.size() <= SETTINGS_MAX_BYTES) big += "# the player's notes, kept for years\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"over 64 KiB", big},
      {"a control character", "[sound]\nmusic = 5\x07\n"},
      {"not a regular file", ""},  // a FIFO in its place
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string path = folder.File("settings.ini");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so loading has
    // to turn it down without waiting or the test would hang.
    if (name == "not a regular file") mkfifo(path.c_str(), 0600);
    else Spit(path, text);
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::Load(path, problems);
    ASSERT_EQ(problems.size(), 1u);
    std::string error, notice;
    ASSERT_TRUE(file.Update("sound", "music", "60", error, &notice)) << error;
    EXPECT_NE(notice.find("kept it as " + path + ".damaged-"), std::string::npos) << notice;
    // Takes everything from the path to the end of the notice as the name, so the notice must end
    // with it.
    const std::string aside = notice.substr(notice.find(path + ".damaged-"));
    struct stat info;
    // lstat looks at the entry itself and does not open it, so it works for the FIFO as well.
    ASSERT_EQ(lstat(aside.c_str(), &info), 0) << aside;
    // The FIFO has no text to compare, and reading it would block.
    if (name != "not a regular file") {
      EXPECT_EQ(Slurp(aside), text);
    }
    EXPECT_NE(Slurp(path).find("[sound]\nmusic = 60\n"), std::string::npos) << Slurp(path);
  }
}

// Two games running at once, each changing its own setting: both changes stay, whoever writes last.
TEST(Settings, TwoCopiesChangingSettingsKeepBothChanges) {
  TempFolder folder;
  const std::string path = folder.File("settings.ini");
  Spit(path, "# mine\n[sound]\nmusic = 5\neffects = 5\n");
  std::vector<std::string> problems;
  // Both copies are loaded before either one saves, so each holds values that the other is about
  // to make old.
  SettingsFile first = SettingsFile::Load(path, problems);
  SettingsFile second = SettingsFile::Load(path, problems);
  std::string error;
  ASSERT_TRUE(first.Update("sound", "music", "60", error)) << error;
  // The second copy still remembers music = 5 from its load. It must start from the file as it is
  // now, or this save would undo the 60.
  ASSERT_TRUE(second.Update("sound", "effects", "30", error)) << error;
  ASSERT_TRUE(second.Update("window", "fullscreen", "yes", error)) << error;
  // The [window] section was made by the other copy. The new scale line goes below that header,
  // ahead of fullscreen, which is the order the expected text shows.
  ASSERT_TRUE(first.Update("window", "scale", "2", error)) << error;
  EXPECT_EQ(Slurp(path), "# mine\n[sound]\nmusic = 60\neffects = 30\n[window]\nscale = 2\n"
                         "fullscreen = yes\n");

  // And side by side in two processes, many times over.
  constexpr int CHANGES = 100;
  std::vector<pid_t> children;
  // Both children are started before either is waited for, so their saves can overlap. Each one
  // writes a setting of its own.
  for (const char* name : {"music", "effects"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsFile copy = SettingsFile::Load(path, problems);
      bool ok = true;
      // Runs from 0 to 100 inclusive, 101 saves that all stay within the volume range. The save
      // stands before && ok, so it is still made after an earlier failure, and one failure is
      // enough to make the exit status 1.
      for (int value = 0; value <= CHANGES; ++value)
        ok = copy.Update("sound", name, std::to_string(value), error) && ok;
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  // Both children have to be finished before the file is read, or the values seen might not be the
  // last ones.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Each child's last save wrote 100. A lower value here means that one process wrote back an old
  // copy of the other's line.
  SettingsFile last = SettingsFile::Load(path, problems);
  EXPECT_EQ(last.settings().sound.music, CHANGES);
  EXPECT_EQ(last.settings().sound.effects, CHANGES);
}

}  // namespace
