// The picture numbers of a figure's components in their libraries for a pose, direction and phase,
// and the order the components are drawn in per direction.
#pragma once
#include <cstdint>

// Figure poses.
enum FIGUR_POSE : int16_t {
  FIGUR_STAND = 0,
  FIGUR_IDLE = 1,
  FIGUR_WALK = 2,
  FIGUR_JUMP = 3,
  FIGUR_GESTURE = 4,
  FIGUR_GIVE = 5,
  FIGUR_HOVER = 6,
  FIGUR_WALK_GESTURE = 7,
};

// Directions: 0 up (back view), 1 right, 2 down (front view), 3 left.
constexpr int16_t FIGUR_DIRECTIONS = 4;

// The libraries a figure's feet come from.
enum FIGUR_FEET_LIBRARY : int16_t { FIGUR_FEET_STAND, FIGUR_FEET_WALK, FIGUR_FEET_JUMP };

// Components in drawing terms.
enum FIGUR_PART : int16_t {
  FIGUR_PART_SHADE,
  FIGUR_PART_FEET,
  FIGUR_PART_ARML,
  FIGUR_PART_ARMR,
  FIGUR_PART_BODY,
  FIGUR_PART_FACE,
  FIGUR_PART_HAIR,
};

struct FIGUR_FEET_PICTURE {
  FIGUR_FEET_LIBRARY library;
  int16_t picture;
};

// Feet: stand 6 d (+ p while idle), walk 13 d + p, jump 10 d + p (10 d + 9 hovering).
FIGUR_FEET_PICTURE FIGUR_FeetPicture(int16_t pose, int16_t direction, int16_t phase);
// Left arm: 13 d + p walking, + 52 jumping, + 61 hovering; otherwise 13 d + 7.
int16_t FIGUR_ArmLeftPicture(int16_t pose, int16_t direction, int16_t phase);
// Right arm: 13 d + p walking, + 52 jumping, + 104 gesturing, + 156 giving, + 61 hovering; else 13 d.
int16_t FIGUR_ArmRightPicture(int16_t pose, int16_t direction, int16_t phase);
// Face: 0 from behind, else blink + 32 d + 2 expression - 31.
int16_t FIGUR_FacePicture(int16_t direction, int16_t expression, int16_t blink);
// Shade: 1 for the side views, else 0.
int16_t FIGUR_ShadePicture(int16_t direction);
// The five components below face and hair in drawing order for a direction (0..3).
const FIGUR_PART* FIGUR_DrawOrder(int16_t direction);
