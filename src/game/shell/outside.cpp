// outside.cpp -- the game's state as its watchers sample it.
#include "outside.h"

#include "game/screens/result.h"

SceneSample SampleGame() { return {scene, score, shipType, resultTotal}; }
