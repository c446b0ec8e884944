// ship_select.h -- choosing one of the two ships, and the take-off sequence after it.
#pragma once

extern int shipChoice;
extern int selectFading;
extern int selectFadeLevel;
extern int selectBlinkTimer;
extern int selectBlinkPhase;
extern int selectMoveLatch;
extern int selectConfirmLatch;

extern int sortieBgSrcY;
extern int sortieShipY;
extern double sortieSpeed;
extern int sortieConfirmLatch;

void ShipSelectFrame();
void SortieFrame();
