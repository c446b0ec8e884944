// glibc_results.h -- C library results the game's frames depend on, computed as glibc computes them,
// so that the web build (whose C library is musl) plays the very game of the desktop build.
#pragma once

// glibc's atan2, sin and cos: correctly rounded results from 128-bit precision, except where
// glibc's own differ, which a table made at build time from glibc lists for every argument the
// game gives (tools/web/libm_domain.h).
double GlibcAtan2(double y, double x);
double GlibcSin(double x);
double GlibcCos(double x);
