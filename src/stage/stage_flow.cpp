// stage_flow.cpp -- banner, siren, warning and boss entry.
#include "stage_flow.h"

#include "../actors/objects.h"
#include "../platform/platform.h"
#include "../shell/game_state.h"

int warningRed = 0;

void DrawStageBanner() {}
void TopOfMapStep() {}
