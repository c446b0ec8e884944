// web_glibc.h -- C library results the game's frames depend on, computed as glibc computes them,
// so that the web build (whose C library is musl) plays the very game of the desktop build.
#pragma once

// glibc's srand and rand: the additive feedback generator of random(3), TYPE_3, 31 words.
void GlibcSrand(unsigned seed);
int GlibcRand();
