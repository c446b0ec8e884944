// web_libc.cpp -- the web build's rand and srand: glibc's generator in place of musl's, so a seed
// gives the game the same random numbers as on the desktop.
#include <cstdlib>

#include "web_glibc.h"

extern "C" {

void srand(unsigned seed) { GlibcSrand(seed); }

int rand() { return GlibcRand(); }

}
