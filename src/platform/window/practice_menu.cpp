// practice_menu.cpp -- the Practice page. Each choice starts a practice session of its own (the
// game anew, as after a game over), so that its replay is marked practice from its first frame.
#include "practice_menu.h"

#include <string>

#include "front_end_hooks.h"

namespace {

// Builds the Practice page as a list of rows, top to bottom. The four choices carry an action that
// goes through StartPractice to FrontEndLaunch; the other rows have a null action and only inform.
// The slot rows are filled from the front end's hooks each time the page is built, so they show
// the slots as they were at that moment.
constexpr uint32_t HEADING_COLOUR = 0x90b0ff;
constexpr uint32_t INFO_COLOUR = 0xc8d8ff;
constexpr int FRAMES_PER_SECOND = 60;

void StartPractice(int ship, bool boss) {
  NextLaunch launch;
  launch.kind = NextLaunch::Play;
  launch.ship = ship;
  launch.practice = true;
  launch.boss = boss;
  FrontEndLaunch(launch);
}

std::string SlotLine(int slot, int frame) {
  std::string line = "  " + std::to_string(slot + 1) + ": ";
  // Frame 0 stands for an empty slot, so no time is worked out for it.
  if (frame == 0) return line + "empty";
  // Whole seconds only: frame 3900 gives 65, shown as 1:05, with the zero added by hand below.
  const int seconds = frame / FRAMES_PER_SECOND;
  const std::string secs = std::to_string(seconds % 60);
  return line + "frame " + std::to_string(frame) + " (" + std::to_string(seconds / 60) + ":" +
         (secs.size() < 2 ? "0" : "") + secs + ")";
}

}  // namespace

MenuPage PracticeMenuPage() {
  MenuPage page;
  page.heading = "PRACTICE";
  page.hint = "Fire: choose   Esc: back";
  page.rows.push_back({"Practice the stage, TYPE-A", [] { StartPractice(1, false); }});
  page.rows.push_back({"Practice the stage, TYPE-B", [] { StartPractice(2, false); }});
  page.rows.push_back({"Practice the boss, TYPE-A", [] { StartPractice(1, true); }});
  page.rows.push_back({"Practice the boss, TYPE-B", [] { StartPractice(2, true); }});
  page.rows.push_back({"  From its arrival, 5 ships", nullptr, INFO_COLOUR});
  page.rows.push_back({"Slots (this practice's)", nullptr, HEADING_COLOUR});
  const FrontEndHooks& hooks = FrontEndGetHooks();
  // Without the hook the list is empty and the heading stands with no slot rows under it.
  const std::vector<int> slots = hooks.practiceSlots ? hooks.practiceSlots() : std::vector<int>{};
  for (size_t slot = 0; slot < slots.size(); ++slot)
    page.rows.push_back({SlotLine(int(slot), slots[slot]), nullptr});
  page.rows.push_back({"Keys in practice", nullptr, HEADING_COLOUR});
  const char* keys[] = {
      "  Shift+F1-F3 save, F1-F3 load",
      "  Backspace held: rewind 60 s",
      "  F4: speed 1/2, 1/4, 1/1",
      "  . in pause: one frame",
      "  Enter in a replay: fly on",
  };
  for (const char* line : keys) page.rows.push_back({line, nullptr});
  page.rows.push_back({"Practice is never a score.", nullptr, INFO_COLOUR});
  return page;
}
