// Direction angles of screen vectors and angle normalisation.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/common/src/misc/miscmath.h"

namespace {

// 2e-6 degrees leaves room for the single-precision 2*pi offset, which stays between 1e-6 and 2e-6
// at 45 and 135.
constexpr double kTolerance = 0.000002;

// Screen vectors, with dy pointing down: (0,-5) is 0 degrees, right is 90 and down is 180. Angles
// grow clockwise.
TEST(MiscMathAngle, DiagonalsAndAxes) {
  struct Case {
    int32_t dx;
    int32_t dy;
    double degrees;
  };
  const Case cases[] = {
      {1, -1, 45.0},   {1, 1, 135.0},  {-1, 1, 225.0}, {-1, -1, 315.0},  // one per quadrant
      {0, -5, 0.0},    {5, 0, 90.0},   {0, 5, 180.0},  {-5, 0, 270.0},   // axes
      {1, -3, 18.434948823}, {3, -1, 71.565051177},                      // both branches of a quadrant
      {3, 1, 108.434948823}, {1, 3, 161.565051177},
      {-1, 3, 198.434948823}, {-3, 1, 251.565051177},
      {-3, -1, 288.434948823}, {-1, -3, 341.565051177},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MISCMATH_Angle(c.dx, c.dy), c.degrees, kTolerance) << c.dx << "," << c.dy;
  }
}

TEST(MiscMathAngle, SinglePrecisionTwoPiShowsInTheResults) {
  // The single-precision 2*pi puts 45 slightly above and 135 slightly below the exact value.
  EXPECT_GT(MISCMATH_Angle(1, -1), 45.0000010);
  EXPECT_LT(MISCMATH_Angle(1, 1), 134.9999990);
}

TEST(MiscMathAngle, ZeroVectorIsExactlyZeroAndExtremesStayInRange) {
  // The zero vector gives exactly 0, and every extreme stays in [0, 360).
  EXPECT_EQ(MISCMATH_Angle(0, 0), 0.0);
  const int32_t extremes[] = {INT32_MIN, -1, 1, INT32_MAX};
  for (int32_t dx : extremes) {
    for (int32_t dy : extremes) {
      const double angle = MISCMATH_Angle(dx, dy);
      EXPECT_GE(angle, 0.0) << dx << "," << dy;
      EXPECT_LT(angle, 360.0) << dx << "," << dy;
    }
  }
  EXPECT_NEAR(MISCMATH_Angle(INT32_MIN, INT32_MIN), 315.0, kTolerance);
}

TEST(MiscMathAngle360, NormalisesIntoZeroTo359) {
  struct Case {
    int16_t in;
    int16_t out;
  };
  const Case cases[] = {{0, 0},      {359, 359},  {360, 0},    {720, 0},   {725, 5},    {-90, 270},
                        {-360, 0},   {-361, 359}, {-1, 359},   {-720, 0},  {32767, 7},  {-32768, 352}};
  for (const Case& c : cases) EXPECT_EQ(MISCMATH_Angle360(c.in), c.out) << c.in;
}

}  // namespace
