// mix_limiter.cpp -- the soft-knee limiter of the final sound mix.
#include "mix_limiter.h"

#include <cmath>

float LimitSample(float sample) {
  // The mixer clips its sum at full scale before the limiter sees it; so does the limiter.
  const float size = std::fmin(std::fabs(sample), 1.0f);
  if (size <= LIMITER_KNEE) return sample;
  constexpr float room = LIMITER_CEILING - LIMITER_KNEE;
  return std::copysign(LIMITER_KNEE + room * std::tanh((size - LIMITER_KNEE) / room), sample);
}

void LimitSamples(int16_t* samples, size_t count) {
  constexpr float FULL_SCALE = 32768.0f;
  constexpr int16_t KNEE = int16_t(LIMITER_KNEE * FULL_SCALE);
  for (size_t i = 0; i < count; ++i) {
    if (samples[i] <= KNEE && samples[i] >= -KNEE) continue;
    samples[i] = int16_t(std::lround(LimitSample(samples[i] / FULL_SCALE) * FULL_SCALE));
  }
}

void LimitSamples(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) samples[i] = LimitSample(samples[i]);
}
