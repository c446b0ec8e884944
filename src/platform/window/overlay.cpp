// overlay.cpp -- composing the hit area, the pause screen, notices and the banner over a copy of
// the frame.
#include "overlay.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "front_end.h"
#include "front_menu.h"
#include "hitbox.h"
#include "options_screen.h"
#include "select_hint.h"
#include "translation.h"
#include "overlay_text.h"
#include "platform/canvas.h"
#include "platform/font.h"

namespace {

// Builds the picture to present by copying the game's frame into one static buffer and drawing
// layers over it, or hands back the frame itself when there is nothing to add. The setters only
// record state; OverlayCompose reads it and is given the clock that decides when notices and notes
// end. OverlayPostNotice and OverlaySetPauseDetail write under a mutex to separate fields that
// TakePosted collects at the next composition. The other setters take no lock, so they belong on
// the composing thread.
constexpr int TITLE_SIZE = OVERLAY_TITLE_SIZE;
constexpr int LINE_SIZE = OVERLAY_LINE_SIZE;
constexpr int BOX_PADDING = OVERLAY_BOX_PADDING;
constexpr int PAUSED_TITLE_Y = 96;  // above the stage banner the game shows at the start of play
constexpr int PAUSED_LINE_GAP = 8;
constexpr int NOTICE_BOTTOM_GAP = 40;
constexpr int NOTES_TOP = 24;  // under the score line

bool paused = false;
std::string pauseHint;
std::vector<std::string> practiceHint;
std::string pauseDetail;
std::string notice;
uint32_t noticeUntil = 0;
std::string pauseOptionsHint;
std::string pauseQuestion;
std::string banner;
std::vector<std::string> notes;
uint32_t notesDuration = 0;
uint32_t notesUntil = 0;
bool notesStarted = false;
// OverlayCompose returns a pointer to this buffer, so its contents last only until the next
// composition.
uint32_t composed[CANVAS_WIDTH * CANVAS_HEIGHT];

// A notice and a pause detail set from another thread (the board's sender, the saves), taken up
// at the next composition.
std::mutex postedMutex;
std::string postedNotice;
uint32_t postedDuration = 0;
bool posted = false;
std::string postedDetail;
bool detailPosted = false;

// Holds the lock just long enough to move the strings out. A posted notice is timed from this
// composition, not from the post, and a second post before it replaces the first.
void TakePosted(uint32_t nowMs) {
  std::lock_guard lock(postedMutex);
  if (detailPosted) pauseDetail = std::move(postedDetail);
  detailPosted = false;
  if (!posted) return;
  posted = false;
  notice = std::move(postedNotice);
  noticeUntil = nowMs + postedDuration;
}

void DrawPauseScreen() {
  // The front menu comes before OverlayDim and returns, so it draws on the undimmed copy; the
  // options screen relies on the dimming done here.
  if (FrontMenuIsOpen()) {
    DrawFrontMenu(composed);
    return;
  }
  OverlayDim(composed);
  if (OptionsScreenOpen()) {
    DrawOptionsScreen(composed);
    return;
  }
  OverlayDrawCentred(composed, "PAUSED", PAUSED_TITLE_Y, TITLE_SIZE);
  int y = PAUSED_TITLE_Y + TITLE_SIZE + PAUSED_LINE_GAP;
  // A pending question takes the place of the hints and the practice lines until it is set to
  // empty.
  if (!pauseQuestion.empty()) {
    for (const std::string& line : OverlayWrap(pauseQuestion, CANVAS_WIDTH - 4 * BOX_PADDING, LINE_SIZE)) {
      OverlayDrawCentred(composed, line, y, LINE_SIZE, OVERLAY_MARK_COLOUR);
      y += LINE_SIZE + PAUSED_LINE_GAP;
    }
    return;
  }
  for (const std::string* line : {&pauseHint, &pauseDetail, &pauseOptionsHint}) {
    // An empty line takes no height, so the lines after it move up.
    if (line->empty()) continue;
    OverlayDrawCentred(composed, *line, y, LINE_SIZE);
    y += LINE_SIZE + PAUSED_LINE_GAP;
  }
  for (const std::string& line : practiceHint) {
    OverlayDrawCentred(composed, line, y, LINE_SIZE);
    y += LINE_SIZE + PAUSED_LINE_GAP;
  }
}

// The notes of the start-up (a settings file's problems), wrapped, in one dark box.
void DrawNotes() {
  // Wrapped first, because the box must be drawn before the text and its height depends on the
  // number of wrapped lines.
  std::vector<std::string> lines;
  for (const std::string& note : notes)
    for (std::string& line : OverlayWrap(note, CANVAS_WIDTH - 4 * BOX_PADDING, LINE_SIZE))
      lines.push_back(std::move(line));
  const int lineHeight = LINE_SIZE + 2;
  OverlayDarkenBox(composed, BOX_PADDING, NOTES_TOP - BOX_PADDING, CANVAS_WIDTH - 2 * BOX_PADDING,
                   int(lines.size()) * lineHeight + 2 * BOX_PADDING);
  int y = NOTES_TOP;
  for (const std::string& line : lines) {
    OverlayDrawText(composed, line, 2 * BOX_PADDING, y, LINE_SIZE);
    y += lineHeight;
  }
}

}  // namespace

void OverlaySetPaused(bool on) { paused = on; }

void OverlaySetPauseHint(const char* hint) { pauseHint = hint != nullptr ? hint : ""; }
void OverlaySetPracticeHint(std::vector<std::string> lines) { practiceHint = std::move(lines); }
void OverlaySetPauseDetail(const char* detail) {
  std::lock_guard lock(postedMutex);
  postedDetail = detail != nullptr ? detail : "";
  // The flag, not the text, marks a change, so posting an empty detail clears the old one.
  detailPosted = true;
}

void OverlayNotice(const char* text, uint32_t nowMs) {
  notice = text != nullptr ? text : "";
  noticeUntil = nowMs + OVERLAY_NOTICE_MS;
}

void OverlaySetPauseOptionsHint(const char* hint) {
  pauseOptionsHint = hint != nullptr ? hint : "";
}

void OverlaySetPauseQuestion(const char* question) {
  pauseQuestion = question != nullptr ? question : "";
}

void OverlaySetNotes(std::vector<std::string> lines, uint32_t durationMs) {
  notes = std::move(lines);
  notesDuration = durationMs;
  // The time starts at the first composition that sees the notes, so a slow start-up does not use
  // it up.
  notesStarted = false;
}

void OverlayHideNotes() { notes.clear(); }

void OverlaySetBanner(const char* text) { banner = text != nullptr ? text : ""; }

void OverlayPostNotice(const char* text, uint32_t durationMs) {
  std::lock_guard lock(postedMutex);
  postedNotice = text != nullptr ? text : "";
  postedDuration = durationMs;
  posted = true;
}

const uint32_t* OverlayCompose(const uint32_t* frame, uint32_t nowMs) {
  TakePosted(nowMs);
  // The signed difference survives the wrap of the millisecond counter: an end of 16 seen at
  // 4294967280 gives 32, so the notice still shows.
  const bool showNotice = !notice.empty() && int32_t(noticeUntil - nowMs) > 0;
  HitArea hitArea{};
  const bool showHitArea = HitAreaToDraw(hitArea);
  if (!notes.empty() && !notesStarted) {
    notesStarted = true;
    notesUntil = nowMs + notesDuration;
  }
  if (!notes.empty() && int32_t(notesUntil - nowMs) <= 0) notes.clear();
  // Without a font no text layer is drawn, but the hit area, which needs none, still can be.
  const bool texts = FontReady() && (paused || showNotice || !banner.empty() || !notes.empty() ||
                                     FrontEndShowing());
  const bool translated = FontReady() && GameTextsInEnglish();
  const std::string selectHint =
      FontReady() && FrontEndPhase() == GamePhase::ShipSelect ? SelectHintLine() : "";
  if (!texts && !showHitArea && !translated && selectHint.empty()) return frame;
  // Reads the full CANVAS_WIDTH x CANVAS_HEIGHT pixels, so frame must hold that many.
  std::memcpy(composed, frame, sizeof composed);
  // Later layers cover earlier ones: these three come before the pause screen so that its dimming
  // falls on them too.
  if (translated) DrawTranslations(composed);
  if (!selectHint.empty()) DrawSelectHint(composed, selectHint);
  if (showHitArea) DrawHitArea(composed, hitArea);
  if (!texts) return composed;
  if (paused)
    DrawPauseScreen();
  else if (FrontEndShowing())
    DrawFrontEnd(composed);
  if (!notes.empty()) DrawNotes();
  // At the bottom edge: the top holds the game's lives and score, which a replay's viewer wants.
  // A screen of the shell's has its hint there: the banner then waits.
  const bool screenShown = paused && (OptionsScreenOpen() || FrontMenuIsOpen());
  if (!banner.empty() && !screenShown)
    OverlayDrawBoxedLine(composed, banner, BOX_PADDING + 1, CANVAS_HEIGHT - LINE_SIZE - BOX_PADDING - 1);
  // Drawn last, so a notice stays readable over the pause screen and the notes.
  if (showNotice)
    OverlayDrawBoxedLine(composed, notice, -1, CANVAS_HEIGHT - NOTICE_BOTTOM_GAP);
  return composed;
}
