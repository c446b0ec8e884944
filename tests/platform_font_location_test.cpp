// platform_font_location_test.cpp -- the remembered font search holds while its witnesses stay as
// they were, and any change to them, to the environment or to the text itself undoes it.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/desktop/font_location.h"

namespace {

namespace fs = std::filesystem;

const char SEARCH[] = "Some Gothic, lang ja";

// One more second on a file's or folder's modification time, as a touch would give.
void Touch(const fs::path& path) {
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
}

// A font file, a font folder, a configuration file and a file that does not exist yet.
class FontLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::TempDir() + "varnox_font_location_" + std::to_string(getpid());
    fs::remove_all(folder);
    fs::create_directories(folder / "fonts");
    std::ofstream(folder / "fonts" / "gothic.ttf") << "glyphs";
    std::ofstream(folder / "fonts.conf") << "<fontconfig/>";
    font = {(folder / "fonts" / "gothic.ttf").string(), 2};
    witnesses = {(folder / "fonts").string(), (folder / "fonts.conf").string(),
                 (folder / "local.conf").string()};
    unsetenv("FONTCONFIG_FILE");
  }
  void TearDown() override {
    fs::remove_all(folder);
    unsetenv("FONTCONFIG_FILE");
  }
  std::string Text() const { return FontLocationText(SEARCH, font, witnesses); }
  bool Remembered(const std::string& text, const char* search = SEARCH) const {
    FontLocation location;
    return RememberedFontLocation(text, search, &location);
  }

  fs::path folder;
  FontLocation font;
  std::vector<std::string> witnesses;
};

TEST_F(FontLocationTest, AnUnchangedSetupGivesTheRememberedFontBack) {
  FontLocation location;
  ASSERT_TRUE(RememberedFontLocation(Text(), SEARCH, &location));
  EXPECT_EQ(location.file, font.file);
  EXPECT_EQ(location.index, 2);
}

TEST_F(FontLocationTest, AnyChangedWitnessUndoesIt) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"font file touched", [&] { Touch(folder / "fonts" / "gothic.ttf"); }},
      {"font file grown",
       [&] { std::ofstream(folder / "fonts" / "gothic.ttf", std::ios::app) << "!"; }},
      // As when a link the font is found through is pointed at another file.
      {"font file replaced, same size and times",
       [&] {
         const fs::path old = folder / "fonts" / "gothic.ttf", other = folder / "other.ttf";
         const auto folderTime = fs::last_write_time(folder / "fonts");
         std::ofstream(other) << "GLYPHS";
         fs::last_write_time(other, fs::last_write_time(old));
         fs::rename(other, old);
         fs::last_write_time(folder / "fonts", folderTime);
       }},
      {"font file removed", [&] { fs::remove(folder / "fonts" / "gothic.ttf"); }},
      {"font folder gains a font", [&] { std::ofstream(folder / "fonts" / "new.ttf") << "x"; }},
      {"font folder touched", [&] { Touch(folder / "fonts"); }},
      {"configuration file touched", [&] { Touch(folder / "fonts.conf"); }},
      {"a missing configuration file created", [&] { std::ofstream(folder / "local.conf"); }},
      {"FONTCONFIG_FILE set", [] { setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::string text = Text();
    ASSERT_TRUE(Remembered(text));
    c.change();
    EXPECT_FALSE(Remembered(text));
  }
}

TEST_F(FontLocationTest, AnotherSearchOrADamagedTextUndoesIt) {
  const std::string good = Text();
  const size_t fontLine = good.find("\nfont ");
  const size_t firstFile = good.find("\nfile ");
  const auto without = [&](size_t line) {
    return good.substr(0, line) + good.substr(good.find('\n', line + 1));
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut off in its last line", good.substr(0, good.size() - 1)},
      {"cut off after the variables", good.substr(0, fontLine + 1)},
      {"without its font line", without(fontLine)},
      {"without the font file's state", without(firstFile)},
      {"a foreign line", good + "note all fine\n"},
      {"a negative index", std::string(good).replace(fontLine, 7, "\nfont -1")},
      {"another format", "varnox font location 0" + good.substr(good.find(':'))},
  };
  for (const auto& c : cases) EXPECT_FALSE(Remembered(c.text)) << c.name;
  EXPECT_FALSE(Remembered(good, "Other Gothic, lang ja"));
}

TEST_F(FontLocationTest, WhatCannotBeWrittenDownIsNotRemembered) {
  witnesses.push_back((folder / "two\nlines").string());
  EXPECT_EQ(Text(), "");
  witnesses.pop_back();
  setenv("FONTCONFIG_FILE", "a\nb", 1);
  EXPECT_EQ(Text(), "");
}

// The real witnesses hold a user configuration folder that does not exist yet: creating one (to
// add a font or a rule) must undo the remembered answer.
TEST_F(FontLocationTest, CreatingAUserFontconfigFolderUndoesIt) {
  const char* home = getenv("HOME");
  const std::string oldHome = home ? home : "";
  setenv("HOME", folder.c_str(), 1);
  EXPECT_TRUE(FcInit());
  const std::vector<std::string> real = FontconfigWitnesses();
  FcFini();
  const std::string text = FontLocationText(SEARCH, font, real);
  EXPECT_TRUE(Remembered(text));
  fs::create_directories(folder / ".config" / "fontconfig");
  EXPECT_FALSE(Remembered(text));
  if (home) setenv("HOME", oldHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
