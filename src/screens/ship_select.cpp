// ship_select.cpp -- the ship-select screen with its blinking fade, and the sortie.
#include "ship_select.h"

#include "../platform/platform.h"
#include "../shell/game_state.h"
#include "../shell/key_latch.h"

int shipChoice = 0;
int selectFading = 0;
int selectFadeLevel = 0;
int selectBlinkTimer = 0;
int selectBlinkPhase = 0;
int selectMoveLatch = 1;
int selectConfirmLatch = 1;

int sortieBgSrcY = 320;
int sortieShipY = 256;
double sortieSpeed = 0.0;
int sortieConfirmLatch = 1;

void ShipSelectFrame() {}
void SortieFrame() {}
