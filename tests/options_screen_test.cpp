// options_screen_test.cpp -- the options screen's model: keys set by pressing them are swapped,
// never bound twice; Escape cancels; the reserved keys are refused; values change on the spot and
// each change is reported for saving; the defaults come back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/window/key_names.h"
#include "platform/window/options_screen.h"
#include "platform/window/preferences.h"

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
