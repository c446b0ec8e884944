// libm_domain.h -- the arguments the game gives atan2, sin and cos, as far as the web build's
// glibc-exact tables cover them: aims between whole-pixel positions, and whole-degree angles
// turned to radians the two ways the game does it.
#pragma once

// atan2 (dy, dx) for whole dx and dy within this range: the screen and a margin around it.
constexpr int LIBM_AIM_RANGE = 640;

// sin and cos of whole degrees within this range, in either of the game's conversions.
constexpr int LIBM_DEGREE_RANGE = 36000;
constexpr int LIBM_RADIAN_FORMS = 2;

// The game's two conversions: angle * 3.14159265 / 180 (shots) and angle * 0.0174532925
// (sparks, the sway of fliers), evaluated as the game's code evaluates them.
inline double LibmRadians(int degrees, int form) {
  return form == 0 ? degrees * 3.14159265 / 180 : degrees * 0.0174532925;
}
