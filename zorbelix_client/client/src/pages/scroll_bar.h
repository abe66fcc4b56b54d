// SCROLL_BAR: the look page's chooser of one body part. It keeps one picture of every library of a
// part folder ("0.bcf", "1.bcf", ... while they exist, 8-bit entries), shows the picture of the
// chosen library number in a 230 x 172 picture at its position and moves the number with two
// arrow buttons of 20 x 20 pixels (back: pictures 27, 28, 29; forward: 30, 31, 32). Forward stops
// below N - A (N the number of "*.bcf" files in the folder, A the reserve of "gfx\data.bin") and
// below the number of kept pictures; back stops at 0.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/gfxobj16.h"

class FCFLIB_OSGFXOBJ;

// Size of the picture a scroll bar draws in.
inline constexpr int16_t kScrollPictureWidth = 230, kScrollPictureHeight = 172;

// Reads the reserve A: key "a" of section "data" of `path` ("gfx\data.bin"), decimal. False when
// the file cannot be opened.
bool SCROLLBAR_ReadReserve(const char* path, int32_t* reserve);

// Where a scroll bar lies: its picture and its two arrows.
struct SCROLL_BAR_PLACE {
  int16_t x, y;              // the 230 x 172 picture
  int16_t backX, forwardX;   // the arrows
  int16_t arrowY;
};

class SCROLL_BAR {
 public:
  explicit SCROLL_BAR(SCROLL_BAR_PLACE place);
  // Frees the kept pictures.
  ~SCROLL_BAR();
  SCROLL_BAR(const SCROLL_BAR&) = delete;
  SCROLL_BAR& operator=(const SCROLL_BAR&) = delete;

  // Counts the "*.bcf" files of `folder` and keeps picture `picture` of each library "%d.bcf" from
  // 0 on while the file exists; `reserve` is A. 0, or -1 when a library cannot be loaded or lacks
  // the picture.
  int16_t Load(const char* folder, int16_t picture, int32_t reserve);
  // Adds the two arrow buttons from the menu library. 0, or -1 (logged "SCROLL_BAR_Init: couldn't
  // create CLICKITEM_CTRL").
  int16_t CreateArrows(FCFLIB_OSGFXOBJ* menu);
  // A left-button press at (x, y): an arrow moves the position. True when it hit an arrow.
  bool Press(int16_t x, int16_t y);
  // The pointer moved to (x, y).
  void Hover(int16_t x, int16_t y);
  // Once per frame: the arrows' release and highlight; true when they must be drawn again.
  bool Update();
  // One library forward or back within the limits above.
  void Forward();
  void Back();
  // Takes a position from an earlier pass when it lies within the limits.
  void SetPosition(int16_t value);
  int16_t Position() const { return position; }
  int32_t FileCount() const { return files; }
  int32_t KeptCount() const { return static_cast<int32_t>(pictures.size()); }
  // The kept picture of the current position, or null.
  const GFXOBJ16* Current() const;
  // Draws the arrows and the current picture (transparent, at its place in the 230 x 172
  // picture). 0, or -1 (logged "WM_SCROLLBAR: DrawItems: couldn't create draw-bitmap") when the
  // drawing picture cannot be made.
  int16_t Draw(GFXOBJ16* target);

 private:
  // True when `value` is a position the arrows can reach.
  bool Reachable(int32_t value) const;

  SCROLL_BAR_PLACE place;
  std::vector<GFXOBJ16> pictures;  // owned copies
  int32_t files = 0;
  int32_t reserve = 0;
  int16_t position = 0;
  GFXOBJ16 canvas;                 // the 230 x 172 drawing picture, made at the first draw
  CLICKITEM_CTRL arrows;
};
