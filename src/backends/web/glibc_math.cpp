// glibc_math.cpp -- atan2, sin and cos with glibc's results, for the web build (whose musl
// functions differ from glibc's in the last bit for one aim in seven).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "glibc_results.h"

namespace {

struct Atan2Exception {
  int y, x;
  uint64_t result;
};

struct UnaryException {
  uint64_t argument, result;
};

#include "libm_table.inc"

uint64_t Bits(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(uint64_t bits) {
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

// The table's arguments: whole numbers within its range, +0 only (atan2 tells -0 from +0).
bool WholeInRange(double value) {
  return value >= -AIM_RANGE && value <= AIM_RANGE && value == std::floor(value) &&
         !(value == 0 && std::signbit(value));
}

// Looks x up in a table sorted by argument bits (ending with a sentinel); false when absent.
template <size_t N>
bool Listed(const UnaryException (&table)[N], double x, double& result) {
  const uint64_t key = Bits(x);
  const auto* found = std::lower_bound(
      table, table + N - 1, key, [](const UnaryException& e, uint64_t k) { return e.argument < k; });
  if (found == table + N - 1 || found->argument != key) return false;
  result = FromBits(found->result);
  return true;
}

}  // namespace

double GlibcAtan2(double y, double x) {
  if (WholeInRange(y) && WholeInRange(x)) {
    constexpr size_t count = sizeof ATAN2_EXCEPTIONS / sizeof ATAN2_EXCEPTIONS[0] - 1;
    const Atan2Exception key{int(y), int(x), 0};
    const auto* found = std::lower_bound(
        ATAN2_EXCEPTIONS, ATAN2_EXCEPTIONS + count, key, [](const Atan2Exception& a, const Atan2Exception& b) {
          return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
    if (found != ATAN2_EXCEPTIONS + count && found->y == key.y && found->x == key.x)
      return FromBits(found->result);
  }
  return double(atan2l(static_cast<long double>(y), static_cast<long double>(x)));
}

double GlibcSin(double x) {
  double listed;
  return Listed(SIN_EXCEPTIONS, x, listed) ? listed : double(sinl(static_cast<long double>(x)));
}

double GlibcCos(double x) {
  double listed;
  return Listed(COS_EXCEPTIONS, x, listed) ? listed : double(cosl(static_cast<long double>(x)));
}
