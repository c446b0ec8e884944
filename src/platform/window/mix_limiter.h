// mix_limiter.h -- the final sound mix's limiter: however many sounds overlap, no sample reaches
// full scale.
//
// A soft knee, sample by sample: below the knee samples pass untouched; above it they bend towards
// the ceiling and never reach it, so even a mix the mixer already clipped leaves below it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr float LIMITER_KNEE = 0.5f;      // -6 dBFS
constexpr float LIMITER_CEILING = 0.85f;  // -1.4 dBFS

float LimitSample(float sample);  // full scale is 1
void LimitSamples(int16_t* samples, size_t count);
void LimitSamples(float* samples, size_t count);
