// libm_check.cpp -- digests of atan2, sin and cos over every argument of libm_domain.h. Built
// natively (glibc's answers) and for the web (the web build's answers); the two must print the
// same lines.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "libm_domain.h"

namespace {

struct Digest {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the results' bits
  long count = 0;
  void Add(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) hash = (hash ^ (bits >> (8 * i) & 0xff)) * 1099511628211ull;
    ++count;
  }
  void Print(const char* name) const { printf("%s %ld %016llx\n", name, count, (unsigned long long)hash); }
};

// Through a volatile pointer, so that no compiler folds or merges the calls.
double (*volatile atan2Call)(double, double) = atan2;
double (*volatile sinCall)(double) = sin;
double (*volatile cosCall)(double) = cos;

}  // namespace

int main() {
  Digest aims, sines, cosines, pairs;
  for (int y = -LIBM_AIM_RANGE; y <= LIBM_AIM_RANGE; ++y)
    for (int x = -LIBM_AIM_RANGE; x <= LIBM_AIM_RANGE; ++x) aims.Add(atan2Call(y, x));
  for (int form = 0; form < LIBM_RADIAN_FORMS; ++form)
    for (int degrees = -LIBM_DEGREE_RANGE; degrees <= LIBM_DEGREE_RANGE; ++degrees) {
      const double x = LibmRadians(degrees, form);
      sines.Add(sinCall(x));
      cosines.Add(cosCall(x));
      // As the compiler may join a sin and a cos of one argument into sincos.
      pairs.Add(sin(x) + cos(x) * 3);
    }
  aims.Print("atan2");
  sines.Print("sin");
  cosines.Print("cos");
  pairs.Print("sin+cos");
  return 0;
}
