// page_states.cpp -- the scripted mode's saved states through the runner's own (state_session.h).
#include "page_states.h"

#include <cstdio>
#include <string>

#include "backends/web/web_backend.h"
#include "dump/state_session.h"
#include "records/frame_list.h"
#include "version.h"

namespace {

// Turns the page's save-state, load-state and frames parameters into one StateSession, handed to
// PrepareStates before the game runs; FinishStates settles it afterwards. The two state parameters
// are refused outside a scripted run. Failures go through Refuse, which prints the reason and
// returns false, so either function can return its result directly.
constexpr long long FRAMES_MOST = 100000000;

bool Refuse(const std::string& why) {
  fprintf(stderr, "varnox: scripted mode: %s\n", why.c_str());
  return false;
}

}  // namespace

bool StartPageStates() {
  std::string value;
  StateSession session{.version = VARNOX_VERSION};
  const bool save = web::PageParam("save-state", value);
  if (save && !web::Scripted()) return Refuse("save-state= is for a scripted run");
  if (save) {
    long long frame = 0;
    if (!ParseWholeNumber(value, 1, FRAMES_MOST, frame))
      return Refuse("bad frame to save a state at \"" + value + "\"");
    session.saveFrame = int(frame);
    session.savePath = SAVED_STATE_PATH;
  }
  if (web::PageParam("load-state", value)) {
    if (!web::Scripted()) return Refuse("load-state= is for a scripted run");
    session.loadPath = value;
  }
  if (web::PageParam("frames", value)) {
    long long frames = 0;
    // A bad frame count is passed over without a message and leaves session.frames at its default,
    // whereas a bad save-state frame stops the start.
    if (ParseWholeNumber(value, 1, FRAMES_MOST, frames)) session.frames = int(frames);
  }
  std::string error;
  return PrepareStates(session, error) || Refuse(error);
}

bool FinishPageStates() {
  std::string error;
  return FinishStates(error) || Refuse(error);
}
