// stage_flow.h -- the stage banner, the warning at the top of the map and the boss's entry.
#pragma once

// Red of the "WARNING" text; outlives a game, so the next warning goes on from it.
extern int warningRed;

void DrawStageBanner();  // step 2 of UpdateStage
void TopOfMapStep();     // step 4 of UpdateStage, each update that finds the top reached
