// main.cpp -- the game's entry point.
#include "main_loop.h"

int main() { return RunGame(); }
