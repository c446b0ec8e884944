// boss_arrival.h -- the game moved to the boss's arrival, for practising the boss: a game just
// begun (its ship, its five lives, no score yet) with the view at the top of the map.
#pragma once

// In play: the view at the top of the map, where the warning sounds and the boss comes down;
// every flier and ground gun of the stage gone (released already, as the view has passed them),
// with their shots. False, changing nothing, when no game is in play.
bool MoveToBossArrival();
