/*
 * Maps a figure's pose, direction d and phase p to picture numbers by fixed arithmetic, each
 * direction owning a block of pictures in its library. It also gives, per direction, the order the
 * lower components are drawn in.
 */
#include "zorbelix_client/client/src/figures/figurpics.h"

namespace {

int16_t Pic(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

FIGUR_FEET_PICTURE FIGUR_FeetPicture(int16_t pose, int16_t d, int16_t p) {
  switch (pose) {
    case FIGUR_IDLE:
      // Example: idle facing right (d 1) in phase 3 gives stand picture 9.
      return {FIGUR_FEET_STAND, Pic(6 * d + p)};
    case FIGUR_WALK:
    case FIGUR_WALK_GESTURE:
      return {FIGUR_FEET_WALK, Pic(13 * d + p)};
    case FIGUR_JUMP:
      return {FIGUR_FEET_JUMP, Pic(10 * d + p)};
    case FIGUR_HOVER:
      return {FIGUR_FEET_JUMP, Pic(10 * d + 9)};
    default:
      // Stand, gesture and give show the first standing picture of the direction.
      return {FIGUR_FEET_STAND, Pic(6 * d)};
  }
}

int16_t FIGUR_ArmLeftPicture(int16_t pose, int16_t d, int16_t p) {
  switch (pose) {
    case FIGUR_WALK:
    case FIGUR_WALK_GESTURE:
      return Pic(13 * d + p);
    case FIGUR_JUMP:
      return Pic(13 * d + p + 52);
    case FIGUR_HOVER:
      return Pic(13 * d + p + 61);
    default:
      // The arm hangs still: d 2 gives picture 33.
      return Pic(13 * d + 7);
  }
}

int16_t FIGUR_ArmRightPicture(int16_t pose, int16_t d, int16_t p) {
  switch (pose) {
    case FIGUR_WALK:
      return Pic(13 * d + p);
    case FIGUR_JUMP:
      return Pic(13 * d + p + 52);
    case FIGUR_GESTURE:
    case FIGUR_WALK_GESTURE:
      return Pic(13 * d + p + 104);
    case FIGUR_GIVE:
      return Pic(13 * d + p + 156);
    case FIGUR_HOVER:
      return Pic(13 * d + p + 61);
    default:
      return Pic(13 * d);
  }
}

int16_t FIGUR_FacePicture(int16_t d, int16_t expression, int16_t blink) {
  // Example: d 2, expression 2, blink 1 gives 1 + 64 + 4 - 31 = 38; d 1, expression 0, open eyes
  // gives 1.
  return d == 0 ? 0 : Pic(blink + 32 * d + 2 * expression - 31);
}

int16_t FIGUR_ShadePicture(int16_t d) { return d == 1 || d == 3 ? 1 : 0; }

const FIGUR_PART* FIGUR_DrawOrder(int16_t d) {
  static const FIGUR_PART kOrders[FIGUR_DIRECTIONS][5] = {
      {FIGUR_PART_SHADE, FIGUR_PART_FEET, FIGUR_PART_ARMR, FIGUR_PART_ARML, FIGUR_PART_BODY},
      {FIGUR_PART_SHADE, FIGUR_PART_FEET, FIGUR_PART_ARML, FIGUR_PART_BODY, FIGUR_PART_ARMR},
      {FIGUR_PART_SHADE, FIGUR_PART_FEET, FIGUR_PART_BODY, FIGUR_PART_ARMR, FIGUR_PART_ARML},
      {FIGUR_PART_SHADE, FIGUR_PART_FEET, FIGUR_PART_ARMR, FIGUR_PART_BODY, FIGUR_PART_ARML},
  };
  // A direction outside 0..3 uses the front view's order. Per the table, facing up both arms go
  // under the body and facing down both go over it.
  return kOrders[d >= 0 && d < FIGUR_DIRECTIONS ? d : 2];
}
