// The look page's preview figure and sex selection.
#pragma once
#include <cstdint>

#include "engine/gfx/src/obj/gfxobj16.h"

class FCFLIB_OSGFXOBJ;

// LOOK_PREVIEW: the chosen figure composed in a 230 x 172 picture at (457, 197): the standing feet
// (picture 12 of "gfx\stand.bcf"), body, right and left arm, the face (picture 35 of
// "gfx\mnface.bcf" or "gfx\fnface.bcf" by sex) and the hair.
class LOOK_PREVIEW {
 public:
  LOOK_PREVIEW();
  ~LOOK_PREVIEW();
  LOOK_PREVIEW(const LOOK_PREVIEW&) = delete;
  LOOK_PREVIEW& operator=(const LOOK_PREVIEW&) = delete;

  // Keeps the three pictures and makes the drawing picture. 0, or -1 (logged "WM_PREVIEW: couldn't
  // create templib" when a library or picture is missing, "WM_PREVIEW: couldn't create bitmaps"
  // when a picture cannot be made).
  int16_t Load();
  // Draws the figure of the given parts (any may be null) for `sex` (1 man, 2 woman).
  int16_t Draw(GFXOBJ16* target, int16_t sex, const GFXOBJ16* hair, const GFXOBJ16* armLeft,
               const GFXOBJ16* armRight, const GFXOBJ16* body);

 private:
  GFXOBJ16 feet, manFace, womanFace;  // owned copies
  GFXOBJ16 canvas;                    // the drawing picture
};

// SEX_SELECTION: two figures of the menu library, a man (pictures 33..42) and a woman (43..47).
// The chosen one is animated one step per frame, starting again after its last picture; the other
// shows its first picture. A press on a figure chooses it.
class SEX_SELECTION {
 public:
  // Man chosen unless `sex` is 2.
  explicit SEX_SELECTION(int16_t sex);
  // Checks that the menu library holds the figures; 0, or -1.
  int16_t Init(FCFLIB_OSGFXOBJ* menu);
  // Chooses the figure under (x, y); true when one was hit.
  bool Press(int16_t x, int16_t y);
  // One animation step of the chosen figure.
  void Step();
  // Draws both figures and a ground mark under the chosen one. 0, or -1 (logged "SEX_Draw:
  // couldn't create bitmap") when a picture is missing.
  int16_t Draw(GFXOBJ16* target, uint16_t markColour);
  int16_t Sex() const { return sex; }

 private:
  FCFLIB_OSGFXOBJ* menu = nullptr;
  int16_t sex;
  int16_t phase = 0;
};
