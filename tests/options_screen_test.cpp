// options_screen_test.cpp -- the options screen's model: keys set by pressing them are swapped,
// never bound twice; Escape cancels; the reserved keys are refused; values change on the spot and
// each change is reported for saving; the defaults come back whole; each line is a row of the
// settings table, and changing it changes what that row saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/preferences.h"
#include "settings/options_lines.h"
#include "settings/settings_table.h"

namespace {

std::vector<PreferenceChange> reported;

class OptionsScreen : public testing::Test {
 protected:
  void SetUp() override {
    SetInputBindings(DefaultBindings());
    SetSoundPreferences(SoundPreferences{});
    SetWindowPreferences(WindowPreferences{});
    reported.clear();
    SetPreferenceChangeHandler([](PreferenceChange change) { reported.push_back(change); });
    OptionsScreenSetHooks(OptionsHooks{});
    OptionsScreenSetLines(DesktopOptionsLines());
    OptionsScreenShow();
  }
  void TearDown() override {
    OptionsScreenHide();
    SetPreferenceChangeHandler(nullptr);
    SetInputBindings(DefaultBindings());
    SetSoundPreferences(SoundPreferences{});
    SetWindowPreferences(WindowPreferences{});
  }
  static void Press(std::initializer_list<OptionsInput> inputs) {
    for (OptionsInput input : inputs) OptionsScreenInput(input);
  }
  // Down to the key line of an action (the key lines follow the six settings).
  static void ToKeyLine(int action) {
    for (int i = 0; i < 6 + action; ++i) OptionsScreenInput(OptionsInput::Down);
  }
  static int Key(const char* name) { return KeyCodeOfName(name); }
};

}  // namespace

TEST(BindSwapping, AKeyBoundElsewhereIsSwappedNeverDuplicated) {
  const struct {
    int action;
    const char* key;
    int other;
    std::vector<int> otherGets;
  } cases[] = {
      {BIND_LEFT, "Right", BIND_RIGHT, {KeyCodeOfName("Left")}},  // the two swap
      {BIND_FIRE, "W", BIND_UP, {KeyCodeOfName("Up")}},          // a free key: nothing else moves
      {BIND_UP, "Pause", BIND_PAUSE, {KeyCodeOfName("Up"), KeyCodeOfName("P")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    InputBindings bindings = DefaultBindings();
    BindSwapping(bindings.keys, c.action, KeyCodeOfName(c.key));
    EXPECT_EQ(bindings.keys[c.action], std::vector<int>{KeyCodeOfName(c.key)});
    EXPECT_EQ(bindings.keys[c.other], c.otherGets);
    std::vector<int> all;
    for (const auto& keys : bindings.keys) {
      EXPECT_FALSE(keys.empty());
      all.insert(all.end(), keys.begin(), keys.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a key bound twice";
  }
}

TEST_F(OptionsScreen, AKeyIsSetByPressingItAndEscapeCancels) {
  ToKeyLine(BIND_FIRE);
  Press({OptionsInput::Confirm});
  ASSERT_TRUE(OptionsScreenWantsKey());
  OptionsScreenCaptureKey(KEYCODE_F9);  // keeps its own job: refused, still waiting
  EXPECT_TRUE(OptionsScreenWantsKey());
  OptionsScreenCaptureKey(Key("Space"));
  EXPECT_FALSE(OptionsScreenWantsKey());
  EXPECT_EQ(GetInputBindings().keys[BIND_FIRE], std::vector<int>{Key("Space")});
  EXPECT_EQ(GetInputBindings().keys[BIND_FIRE2], std::vector<int>{Key("Z")});
  EXPECT_EQ(reported, std::vector<PreferenceChange>{PreferenceChange::Keys});

  Press({OptionsInput::Confirm});
  OptionsScreenCaptureKey(KEYCODE_ESCAPE);
  EXPECT_FALSE(OptionsScreenWantsKey());
  EXPECT_TRUE(OptionsScreenOpen());
  EXPECT_EQ(GetInputBindings().keys[BIND_FIRE], std::vector<int>{Key("Space")});
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(OptionsScreen, APadButtonIsSetByPressingIt) {
  ToKeyLine(BIND_ACTION_COUNT + BIND_PAUSE);  // the pad lines follow the key lines
  Press({OptionsInput::Confirm});
  EXPECT_FALSE(OptionsScreenWantsKey());
  ASSERT_TRUE(OptionsScreenWantsButton());
  OptionsScreenCaptureButton(PadButtonOfName("a"));
  EXPECT_EQ(GetInputBindings().buttons[BIND_PAUSE], std::vector<int>{PadButtonOfName("a")});
  EXPECT_EQ(GetInputBindings().buttons[BIND_FIRE], std::vector<int>{PadButtonOfName("start")});
  EXPECT_EQ(reported, std::vector<PreferenceChange>{PreferenceChange::PadButtons});
}

TEST_F(OptionsScreen, ValuesChangeOnTheSpotAndTheDefaultsComeBack) {
  Press({OptionsInput::Left, OptionsInput::Left});  // music
  Press({OptionsInput::Down, OptionsInput::Left});  // effects
  Press({OptionsInput::Down, OptionsInput::Down, OptionsInput::Down, OptionsInput::Down,
         OptionsInput::Confirm});  // the hit area
  EXPECT_EQ(GetSoundPreferences().music, 80);
  EXPECT_EQ(GetSoundPreferences().effects, 90);
  EXPECT_TRUE(GetWindowPreferences().hitbox);
  EXPECT_EQ(reported, (std::vector<PreferenceChange>{
                          PreferenceChange::MusicVolume, PreferenceChange::MusicVolume,
                          PreferenceChange::EffectsVolume, PreferenceChange::Hitbox}));
  Press({OptionsInput::Up, OptionsInput::Up, OptionsInput::Up, OptionsInput::Up, OptionsInput::Up,
         OptionsInput::Up, OptionsInput::Up});  // round the top to "Back", then "Restore defaults"
  Press({OptionsInput::Confirm});
  EXPECT_EQ(GetSoundPreferences().music, VOLUME_MAX);
  EXPECT_FALSE(GetWindowPreferences().hitbox);
  EXPECT_EQ(reported.back(), PreferenceChange::Everything);
  Press({OptionsInput::Down, OptionsInput::Confirm});  // "Back"
  EXPECT_FALSE(OptionsScreenOpen());
}

// The settings as the platform holds them now, as the program saves them.
Settings Now() {
  Settings now;
  now.fullscreen = GetWindowPreferences().fullscreen == 1;
  now.scale = GetWindowPreferences().scale;
  now.rotate = GetWindowPreferences().rotate;
  now.hitbox = GetWindowPreferences().hitbox;
  now.sound = GetSoundPreferences();
  now.bindings = GetInputBindings();
  return now;
}

// Walking the screen from the top, each line changes (right, then fire) the table's row of the
// same position, reports that row's change, and the lines that change saves hold the new value.
TEST_F(OptionsScreen, EachLineChangesTheTableRowItIsMadeOf) {
  OptionsHooks hooks;  // as the window's backend does: change, then report
  hooks.toggleFullscreen = [] {
    WindowPreferences window = GetWindowPreferences();
    window.fullscreen = window.fullscreen == 1 ? 0 : 1;
    SetWindowPreferences(window);
    ReportPreferenceChange(PreferenceChange::Fullscreen);
  };
  hooks.setRotation = [](int degrees) {
    WindowPreferences window = GetWindowPreferences();
    window.rotate = degrees;
    SetWindowPreferences(window);
    ReportPreferenceChange(PreferenceChange::Rotation);
  };
  hooks.largestScale = [] { return 3; };
  OptionsScreenSetHooks(hooks);
  SetSoundPreferences({50, 50});  // room to go either way
  SetWindowPreferences({0, 1, 0, false});

  std::vector<const SettingRow*> rows;
  for (const char* section : {"sound", "window", "keys", "pad"})
    for (const SettingRow& row : SettingsTable())
      if (row.inPlay && row.section == std::string(section)) rows.push_back(&row);
  ASSERT_EQ(rows.size(), DesktopOptionsLines().size());
  for (const SettingRow* row : rows) {
    SCOPED_TRACE(std::string(row->section) + "." + row->name);
    const std::string before = row->write(*row, Now());
    reported.clear();
    Press({OptionsInput::Right});
    if (reported.empty()) Press({OptionsInput::Confirm});
    if (OptionsScreenWantsKey()) OptionsScreenCaptureKey(Key(row->action == BIND_UP ? "W" : "Up"));
    if (OptionsScreenWantsButton())
      OptionsScreenCaptureButton(PadButtonOfName(row->action == BIND_FIRE ? "x" : "a"));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), row->change);
    const std::string after = row->write(*row, Now());
    EXPECT_NE(after, before);
    bool saved = false;
    for (const SettingsChange& line : SettingsLinesOf(row->change, Now()))
      saved |= line.section == row->section && line.name == row->name && line.value == after;
    EXPECT_TRUE(saved);
    Press({OptionsInput::Down});
  }
  reported.clear();
  Press({OptionsInput::Confirm});  // "Restore defaults" follows the table's lines
  EXPECT_EQ(reported.back(), PreferenceChange::Everything);
}
