// text_observer.h -- lets the shell see the game's texts as they are drawn, so that it can show
// them in another language at presentation; the canvas itself is never changed by it.
#pragma once

struct TextObserver {
  // Before a text is drawn: where, its CP932 bytes (formatted), its colour and size.
  void (*drawing)(int x, int y, const char* text, unsigned colour, int size) = nullptr;
  // The canvas was cleared: the texts seen so far are gone from it.
  void (*cleared)() = nullptr;
};
void SetTextObserver(const TextObserver& observer);
const TextObserver& GetTextObserver();
