// MISCMATH: direction angles of screen vectors.
#pragma once
#include <cstdint>

// Compass direction of the screen vector (dx, dy), y growing downward: 0 = up, 90 = right,
// 180 = down, 270 = left, clockwise, in degrees 0 <= a < 360. (0, 0) gives exactly 0.
double MISCMATH_Angle(int32_t dx, int32_t dy);
// Normalises an angle in degrees to 0..359.
int16_t MISCMATH_Angle360(int16_t angle);
