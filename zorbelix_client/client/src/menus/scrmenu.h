// SCRMENU: a sliding screen panel of the chat client. The panel is a picture (composed from its own
// graphics library) that slides in from one screen edge and back: only its shown part (the first or
// last "shown" rows or columns, depending on the edge) is copied to the screen, with the colour key.
// A panel rests at its start size (folded) or at a larger size (unfolded); moves halve the remaining
// distance once per frame. Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"

class FCFLIB_OSGFXOBJ;
class KORSND;

// The screen edge a panel slides from.
enum SCRMENU_SLIDE : int16_t {
  SCRMENU_SLIDE_DOWN = 0,        // down from the top edge: the last rows shown at (x, y)
  SCRMENU_SLIDE_FROM_RIGHT = 1,  // in from the right edge: the first columns shown at (x - shown, y)
  SCRMENU_SLIDE_UP = 2,          // up from the bottom edge: the first rows shown at (x, y - shown)
  SCRMENU_SLIDE_FROM_LEFT = 3,   // in from the left edge: the last columns shown at (x, y)
};

// Where a panel lives and how far it slides.
struct SCRMENU_PLACE {
  int16_t x, y, width, height;
  SCRMENU_SLIDE slide;
  int16_t startSize;  // shown size at creation: the folded panel
  int16_t otherSize;  // shown size of the unfolded panel
};

class SCRMENU {
 public:
  // A folded panel at `place` without its library; the composed picture is made by Load.
  explicit SCRMENU(const SCRMENU_PLACE& place);
  virtual ~SCRMENU();
  SCRMENU(const SCRMENU&) = delete;
  SCRMENU& operator=(const SCRMENU&) = delete;

  // Loads the panel's library of 16-bit entries from `fileName` (flags 9) and makes the panel's
  // picture. 0, or -1 after logging "ZORBELIX Scrmenu: Cannot alloc facemenu library." or
  // "ZORBELIX Scrmenu: Cannot load facemenu library." (level 16); success logs
  // "ZORBELIX Scrmenu: Object MENU library loaded.".
  int16_t Load(const char* fileName);

  // Starts sliding towards `size` shown pixels (cut to 0..full size).
  void MoveTo(int16_t size);
  // Slides to the unfolded size / back to the start size.
  void Open() { MoveTo(place.otherSize); }
  void Close() { MoveTo(place.startSize); }
  // Once per frame while moving: the shown size moves by half the remaining distance (truncated),
  // the whole distance when that half is 0; reaching the target ends the move in the same step.
  void Step();

  bool Moving() const { return moving; }
  // True while the panel rests (or ends its move) beyond its start size.
  bool IsOpen() const { return open; }
  int16_t Shown() const { return shown; }
  int16_t Target() const { return target; }
  const SCRMENU_PLACE& Place() const { return place; }
  virtual bool NeedsRedraw() const { return redraw; }
  void RequestRedraw() { redraw = true; }
  // The screen rectangle the shown part covers (width or height 0 when nothing is shown).
  GFXRECT ShownRect() const;
  // True when (x, y) lies on a solid (not colour-key) pixel of the shown part: only there does the
  // panel take a click.
  bool Covers(int16_t x, int16_t y) const;
  // Plays the panel's sounds through `sound` (not owned; null: silent).
  void SetSound(KORSND* sound) { this->sound = sound; }

  // Composes the panel and copies its shown part to `screen` with the colour key; clears the redraw
  // flag. Nothing without a loaded library.
  void Draw(GFXOBJ16* screen);
  // Columns and rows of the panel picture hidden behind the edge it slides from, before the shown part.
  int16_t HiddenColumns() const;
  int16_t HiddenRows() const;
  // The composed picture of the last draw (full size).
  const GFXOBJ16& Picture() const { return picture; }

 protected:
  // Draws the whole panel into `canvas` (full size, cleared to the colour key before); the default
  // draws picture 0 of the library.
  virtual void Compose(GFXOBJ16* canvas);
  // Picture `index` of the library, or null.
  GFXOBJ16* LibraryPicture(int32_t index) const;
  // Copies `source` whole onto `canvas` at (atX, atY), with the colour key unless `opaque`.
  static void Paste(const GFXOBJ16* source, GFXOBJ16* canvas, int16_t atX, int16_t atY, bool opaque = false);
  // Called when a move has ended, after the open flag was set.
  virtual void MoveEnded() {}
  // True when the panel's background has a solid pixel at (px, py) of the panel picture; the
  // default asks picture 0.
  virtual bool Solid(int16_t px, int16_t py) const;
  // True when `picture` has a pixel other than the colour key at (px, py).
  static bool Opaque(GFXOBJ16* picture, int16_t px, int16_t py);
  // Plays sound effect `effect` when a sound control is set.
  void Play(int16_t effect) const;

 private:
  SCRMENU_PLACE place;
  int16_t shown;
  int16_t target;
  bool moving = false;
  bool open = false;
  bool redraw = true;
  FCFLIB_OSGFXOBJ* library = nullptr;  // owned
  KORSND* sound = nullptr;
  GFXOBJ16 picture;                    // the composed panel, owned
};
