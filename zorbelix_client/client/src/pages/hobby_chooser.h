// HOBBY_CHOOSER: the hobby controls shared by the hobby page and the hobby window: the names of
// "hobbies.ini" (entry n is line n counted from 0), a list box at (440, 190) of 170 x 160 pixels
// showing (160 - 2) / line height rows from the first shown entry, two list arrows (up at
// (444, 130), pictures 48, 49, 50; down at (444, 362), pictures 51, 52, 53; 162 x 50 each) and four item boxes of
// 230 x 50 pixels at x 143, y 130, 202, 277 and 350, each holding one entry number; one box is
// selected. A press inside a box selects it; a press on a list row puts that row's entry into the
// selected box; the arrows move the first shown entry by one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/src/obj/clickit.h"
#include "zorbelix_client/client/src/pages/page_kit.h"

class KORFONT_BASE;
struct GFXOBJ16;

inline constexpr int kHobbyBoxes = 4;

// Where the controls lie.
struct HOBBY_LAYOUT {
  static constexpr int16_t kListX = 440, kListY = 190, kListWidth = 170, kListHeight = 160;
  static constexpr int16_t kBoxX = 143, kBoxWidth = 230, kBoxHeight = 50;
  static constexpr int16_t kBoxY[kHobbyBoxes] = {130, 202, 277, 350};
  static constexpr int16_t kBoxTextX = 17, kBoxTextY = 19;  // the entry's name inside a box
  // The up arrow is hit on its picture only: a larger area would cover the list's first rows. The
  // down arrow takes its whole 151 x 140 area below the list, which covers nothing else.
  static constexpr int16_t kArrowX = 444, kUpY = 130, kDownY = 362, kArrowWidth = 162, kArrowHeight = 50;
  static constexpr int16_t kDownWidth = 151, kDownHeight = 140;
  static constexpr int16_t kHighlightPicture = 54;
};

// Reads "hobbies.ini" at `path` line by line (at most 199 characters a line, carriage return and
// line feed removed). False when the file cannot be opened (the list stays empty).
bool HOBBY_ReadNames(const char* path, std::vector<std::string>* names);

class HOBBY_CHOOSER {
 public:
  // Boxes hold the entries 0, 1, 2, 3, or the four values of `previous` when given; box 0 is
  // selected; the list rows follow from `lineHeight` (at least 1).
  HOBBY_CHOOSER(std::vector<std::string> names, int32_t lineHeight, const int16_t* previous);

  // Adds the two list arrows from the menu library. 0, or -1 when a picture is missing.
  int16_t CreateArrows(FCFLIB_OSGFXOBJ* menu);
  // A left-button press at (x, y): arrows, boxes and list rows as described above; a row whose
  // entry stands in another box already is refused. True when something changed.
  bool Press(int16_t x, int16_t y);
  // The pointer moved to (x, y): highlights the arrow under it.
  void Hover(int16_t x, int16_t y);
  // Once per frame: the arrows' release and highlight; true when they must be drawn again.
  bool Update();
  // Moves the first shown entry back by one (not below 0).
  void ScrollUp();
  // Moves it forward by one while first + rows stays within the entries.
  void ScrollDown();
  // Draws the arrows, the selected box's highlight (picture 54), the box names and the list rows.
  void Draw(GFXOBJ16* target, FCFLIB_OSGFXOBJ* menu, KORFONT_BASE* font, const PAGE_COLOURS& colours);

  int32_t Rows() const { return rows; }
  int32_t First() const { return first; }
  int Selected() const { return selected; }
  int16_t Box(int index) const { return boxes[index]; }
  const int16_t* Boxes() const { return boxes; }
  const std::vector<std::string>& Names() const { return names; }
  // The name of entry `entry`, or "" outside the list.
  const char* Name(int32_t entry) const;

 private:
  std::vector<std::string> names;
  int32_t lineHeight;
  int32_t rows;
  int32_t first = 0;
  int selected = 0;
  int16_t boxes[kHobbyBoxes];
  CLICKITEM_CTRL arrows;
};
