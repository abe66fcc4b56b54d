// The world objects beside the figures: items lying on the ground (ZORBITEM), signs with one or four
// lines of text (ZORBSIGN) and one-shot effect animations (ZORBANIM). Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "zorbelix_client/client/src/figures/zorbobj.h"

class FCFLIB_OSGFXOBJ;
class GLOB_LOADER;
class KORFONT_BASE;

class ZORBITEM : public ZORBOBJ {
 public:
  // Item `number` of `type` (its picture in the item library) lying on the square of the point (x, y).
  ZORBITEM(int32_t x, int32_t y, int16_t type, int32_t number, GLOB_LOADER* loader);
  ~ZORBITEM() override;

  ZORBOBJ_KIND Kind() const override { return ZORBOBJ_ITEM; }
  int32_t GetID() const override { return number; }
  // The item's picture centred in its square (wherever in the square (x, y) lies), with the colour
  // key; nothing while it is taken. A click anywhere on the picture is thus a click on its square.
  int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) override;
  GFXRECT ScreenRect(int32_t scrollX, int32_t scrollY) const override;

  int16_t Type() const { return type; }
  bool Taken() const { return taken; }
  // Marks the item as picked up by the own figure until the server answers.
  void SetTaken() { taken = true; }
  // The server refused the pick-up: the item lies on the ground again (redrawn at once) and is not
  // offered again before the own figure has stood on another square.
  void Refuse() {
    taken = false;
    refused = true;
    RequestRedraw();
  }
  bool Refused() const { return refused; }
  // The own figure stood elsewhere: the item may be taken again.
  void ClearRefusal() { refused = false; }

 private:
  // The item's picture, or null when the item library lacks it.
  const GFXOBJ16* Picture() const;
  // The picture's rectangle in world pixels: centred in the square, at most a square large.
  GFXRECT WorldRect() const;

  int16_t type;
  int32_t number;
  bool taken = false;
  bool refused = false;
  GLOB_LOADER* loader;
};

constexpr int32_t SIGN_LINES = 4;
constexpr int32_t SIGN_LINE_SIZE = 40;  // 39 characters and the end

class ZORBSIGN : public ZORBOBJ {
 public:
  // A sign with `id` at (x, y): one line (200 x 18) or four lines (200 x 75), written with `font`.
  ZORBSIGN(int32_t x, int32_t y, int16_t id, bool fourLines, KORFONT_BASE* font);
  ~ZORBSIGN() override;

  ZORBOBJ_KIND Kind() const override { return ZORBOBJ_SIGN; }
  int32_t GetID() const override { return id; }
  int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) override;
  GFXRECT ScreenRect(int32_t scrollX, int32_t scrollY) const override;

  // Sets line `index` (0..3), cut to 39 characters, and writes the sign's picture again.
  void SetLine(int32_t index, const char* text);
  const char* Line(int32_t index) const { return lines[index]; }
  bool FourLines() const { return fourLines; }
  // 0, or -1 when the picture could not be made (logged).
  int16_t InitResult() const { return picture.surface != nullptr ? 0 : -1; }

 private:
  // Writes the text into the picture, each line fitted to its width (condensed, or cut with an
  // ellipsis): one line of at most 210 pixels in white on a dark plate centred in the picture, or
  // the lines of at most 142 pixels at 15-pixel steps in the darkest colour on a paper plate at the
  // picture's left edge.
  void Render();

  int16_t id;
  bool fourLines;
  char lines[SIGN_LINES][SIGN_LINE_SIZE] = {};
  GFXOBJ16 picture;
  KORFONT_BASE* font;
};

// Sizes and frame counts of the five effect animations.
struct ZORBANIM_KIND {
  int16_t width, height;
  int32_t framesPerSecond;
  int32_t frames;
};
const ZORBANIM_KIND& ZORBANIM_Kind(int16_t kind);

class ZORBANIM : public ZORBOBJ {
 public:
  // Effect `kind` (0..4) at (x, y) with `depth`, starting at world time `start`; one-shot unless `loop`.
  ZORBANIM(int32_t x, int32_t y, int32_t depth, int16_t kind, uint32_t start, bool loop, GLOB_LOADER* loader);

  ZORBOBJ_KIND Kind() const override { return ZORBOBJ_ANIM; }
  int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) override;
  GFXRECT ScreenRect(int32_t scrollX, int32_t scrollY) const override;
  // Frames = elapsed ms / 1000 x frames per second; past the end it wraps or, one-shot, ends.
  int32_t StepAnimation(uint32_t now) override;

  int32_t Frame() const { return frame; }

 private:
  int16_t kind;
  int32_t frame = 0;
  bool loop;
  uint32_t start;
  FCFLIB_OSGFXOBJ* library;
};
