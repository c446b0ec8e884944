// libc.cpp -- the web build's atan2, sin and cos: glibc's results in place of musl's, so a seed
// and a keys file play the very game of the desktop build (rand is the platform's, game_rand).
#include <cmath>
#include <cstdlib>

#include "glibc_results.h"

extern "C" {

double atan2(double y, double x) { return GlibcAtan2(y, x); }
double sin(double x) { return GlibcSin(x); }
double cos(double x) { return GlibcCos(x); }

// The compiler may join a sin and a cos of one argument into one call of this.
void sincos(double x, double* s, double* c) {
  *s = GlibcSin(x);
  *c = GlibcCos(x);
}

}
