// Direction angles from arc tangents, with 2*pi taken at single precision as the engine always has.
#include "engine/common/src/misc/miscmath.h"

#include <cmath>

namespace {

// 2*pi as the single-precision value 6.2831855; results differ from exact degrees by about 1e-6.
constexpr double kTwoPi = static_cast<double>(6.2831855f);

// Degrees of the arc tangent of `ratio`.
double AtanDegrees(double ratio) { return std::atan(ratio) * 360.0 / kTwoPi; }

}  // namespace

double MISCMATH_Angle(int32_t dx, int32_t dy) {
  // Work in 64 bits so that negating the most negative 32-bit value stays defined.
  const int64_t x = dx;
  const int64_t y = dy;
  if (x == 0) return y <= 0 ? 0.0 : 180.0;
  if (y == 0) return x < 0 ? 270.0 : 90.0;
  const double fx = static_cast<double>(x);
  const double fy = static_cast<double>(y);
  if (x > 0 && y < 0) return x < -y ? AtanDegrees(fx / -fy) : 90.0 - AtanDegrees(-fy / fx);
  if (x > 0) return x < y ? 180.0 - AtanDegrees(fx / fy) : 90.0 + AtanDegrees(fy / fx);
  if (y > 0) return -x >= y ? 270.0 - AtanDegrees(fy / -fx) : 180.0 + AtanDegrees(-fx / fy);
  return -x < -y ? 360.0 - AtanDegrees(-fx / -fy) : 270.0 + AtanDegrees(-fy / -fx);
}

int16_t MISCMATH_Angle360(int16_t angle) {
  const int32_t value = angle;
  if (value >= 0) return static_cast<int16_t>(value % 360);
  const int32_t remainder = -value % 360;
  return static_cast<int16_t>(remainder == 0 ? 0 : 360 - remainder);
}
