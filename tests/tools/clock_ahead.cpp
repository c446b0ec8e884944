// clock_ahead.cpp -- a preloaded library that sets the wall clock of the process it is loaded
// into VARNOX_CLOCK_AHEAD seconds ahead (time, gettimeofday, clock_gettime's real-time clocks),
// so that a test can run a board server whose clock disagrees with the database's.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {

time_t Ahead() {
  static const time_t ahead = [] {
    const char* text = getenv("VARNOX_CLOCK_AHEAD");
    return text ? time_t(atoll(text)) : time_t(0);
  }();
  return ahead;
}

using ClockGettime = int (*)(clockid_t, timespec*);

ClockGettime RealClockGettime() {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

bool RealTime(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE || clock == CLOCK_TAI;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) {
  const int result = RealClockGettime()(clock, now);
  if (result == 0 && RealTime(clock)) now->tv_sec += Ahead();
  return result;
}

int gettimeofday(timeval* now, void*) {
  timespec real{};
  const int result = clock_gettime(CLOCK_REALTIME, &real);
  if (result == 0) {
    now->tv_sec = real.tv_sec;
    now->tv_usec = suseconds_t(real.tv_nsec / 1000);
  }
  return result;
}

time_t time(time_t* out) {
  timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  if (out) *out = real.tv_sec;
  return real.tv_sec;
}

}  // extern "C"
