// libc.cpp -- the web build's rand, srand, atan2, sin and cos: glibc's results in place of
// musl's, so a seed and a keys file play the very game of the desktop build.
#include <cmath>
#include <cstdlib>

#include "glibc_results.h"

extern "C" {

void srand(unsigned seed) { GlibcSrand(seed); }
int rand() { return GlibcRand(); }

double atan2(double y, double x) { return GlibcAtan2(y, x); }
double sin(double x) { return GlibcSin(x); }
double cos(double x) { return GlibcCos(x); }

// The compiler may join a sin and a cos of one argument into one call of this.
void sincos(double x, double* s, double* c) {
  *s = GlibcSin(x);
  *c = GlibcCos(x);
}

}
