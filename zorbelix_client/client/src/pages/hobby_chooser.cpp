// The hobby controls.
#include "zorbelix_client/client/src/pages/hobby_chooser.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr int kLineLimit = 200;  // a line of "hobbies.ini" holds at most 199 characters
// The arrows' click-item IDs, which Press compares to tell up from down.
constexpr int16_t kArrowUp = 0, kArrowDown = 1;
constexpr int16_t kRowIndent = 6;  // the list rows' text inside the list box

// True when (x, y) lies strictly inside the rectangle.
bool Inside(int16_t x, int16_t y, int16_t left, int16_t top, int16_t width, int16_t height) {
  return x > left && x < left + width && y > top && y < top + height;
}

}  // namespace

bool HOBBY_ReadNames(const char* path, std::vector<std::string>* names) {
  // Opened in binary mode, so a carriage return stays in the line until strcspn cuts it off.
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char line[kLineLimit];
  while (std::fgets(line, sizeof line, file)) {
    const size_t length = std::strlen(line);
    // A line that fit the buffer ends in its line feed; without one, either it was cut at 199
    // characters or it is the file's last line, and the skip loop then just meets EOF.
    const bool whole = length > 0 && line[length - 1] == '\n';
    line[std::strcspn(line, "\r\n")] = '\0';
    // Every line, an empty one included, becomes an entry, so entry n stays line n.
    names->emplace_back(line);
    // A longer line keeps its first 199 characters; the rest is skipped up to its end.
    if (!whole) {
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
  }
  std::fclose(file);
  return true;
}

HOBBY_CHOOSER::HOBBY_CHOOSER(std::vector<std::string> entries, int32_t height, const int16_t* previous)
    : names(std::move(entries)), lineHeight(height > 0 ? height : 1) {
  // With a 16-pixel font, (160 - 2) / 16 = 9 rows; lineHeight is at least 1, so the division is
  // defined.
  rows = (HOBBY_LAYOUT::kListHeight - 2) / lineHeight;
  // The values of `previous` are taken as they stand; Name turns an out-of-range one into an empty
  // name.
  for (int i = 0; i < kHobbyBoxes; ++i) boxes[i] = previous ? previous[i] : static_cast<int16_t>(i);
}

int16_t HOBBY_CHOOSER::CreateArrows(FCFLIB_OSGFXOBJ* menu) {
  const struct {
    int16_t y, width, height, id, first;
  } arrowsAt[] = {{HOBBY_LAYOUT::kUpY, HOBBY_LAYOUT::kArrowWidth, HOBBY_LAYOUT::kArrowHeight, kArrowUp, 48},
                  {HOBBY_LAYOUT::kDownY, HOBBY_LAYOUT::kDownWidth, HOBBY_LAYOUT::kDownHeight, kArrowDown, 51}};
  for (const auto& a : arrowsAt) {
    CLICKITEM_REC record{};
    record.x = record.gfxX = HOBBY_LAYOUT::kArrowX;
    record.y = record.gfxY = a.y;
    record.width = a.width;
    record.height = a.height;
    record.id = a.id;
    record.gfx[CLICKITEM_NORMAL] = a.first;
    // The first extra state gets no picture.
    record.gfx[CLICKITEM_STATE1] = -1;
    record.gfx[CLICKITEM_PRESSED] = static_cast<int16_t>(a.first + 1);
    record.gfx[CLICKITEM_HIGHLIGHTED] = static_cast<int16_t>(a.first + 2);
    record.flags = CLICKITEM_HITRECT | CLICKITEM_TRANSPARENT;
    // A failed item stops creation; an arrow already made stays in the control.
    if (!arrows.CreateItem(menu, &record)) return -1;
  }
  return 0;
}

void HOBBY_CHOOSER::ScrollUp() {
  if (first > 0) --first;
}

void HOBBY_CHOOSER::ScrollDown() {
  // Stops once the last entry is in the last row: 20 names and 9 rows let first reach 11, and with
  // fewer names than rows first stays 0.
  if (first + rows < static_cast<int32_t>(names.size())) ++first;
}

const char* HOBBY_CHOOSER::Name(int32_t entry) const {
  return entry >= 0 && entry < static_cast<int32_t>(names.size()) ? names[entry].c_str() : "";
}

bool HOBBY_CHOOSER::Press(int16_t x, int16_t y) {
  // Arrows are tested first, so they take a press before the boxes and the list.
  if (CLICKITEM* arrow = arrows.FindAt(x, y)) {
    arrow->SetState(CLICKITEM_PRESSED);
    if (arrow->Id() == kArrowUp) {
      ScrollUp();
    } else {
      ScrollDown();
    }
    return true;
  }
  for (int i = 0; i < kHobbyBoxes; ++i) {
    if (Inside(x, y, HOBBY_LAYOUT::kBoxX, HOBBY_LAYOUT::kBoxY[i], HOBBY_LAYOUT::kBoxWidth, HOBBY_LAYOUT::kBoxHeight)) {
      // Selecting a box changes no entry; it only picks the box that a later row press fills.
      selected = i;
      return true;
    }
  }
  if (Inside(x, y, HOBBY_LAYOUT::kListX, HOBBY_LAYOUT::kListY, HOBBY_LAYOUT::kListWidth, HOBBY_LAYOUT::kListHeight)) {
    // Rows count from the list's top: with 16-pixel lines, y = 225 gives (225 - 190) / 16 = row 2.
    const int32_t row = (y - HOBBY_LAYOUT::kListY) / lineHeight;
    const int32_t entry = first + row;
    // row < rows ignores the leftover strip at the list's bottom, and rows past the last name do
    // nothing.
    if (row < rows && entry < static_cast<int32_t>(names.size())) {
      // A hobby stands in one box only.
      for (int i = 0; i < kHobbyBoxes; ++i) {
        // Refused when another box holds the entry; pressing the entry the selected box already
        // holds counts as a change.
        if (i != selected && boxes[i] == entry) return false;
      }
      boxes[selected] = static_cast<int16_t>(entry);
      return true;
    }
  }
  return false;
}

void HOBBY_CHOOSER::Hover(int16_t x, int16_t y) { arrows.Hover(x, y); }

bool HOBBY_CHOOSER::Update() { return arrows.Update() != 0; }

void HOBBY_CHOOSER::Draw(GFXOBJ16* target, FCFLIB_OSGFXOBJ* menu, KORFONT_BASE* font, const PAGE_COLOURS& colours) {
  arrows.DrawAll(target);
  // Without picture 54 the selection mark is left out, but the names are still drawn.
  if (GFXOBJ16* highlight = menu->Object(HOBBY_LAYOUT::kHighlightPicture)) {
    highlight->x = HOBBY_LAYOUT::kBoxX;
    highlight->y = HOBBY_LAYOUT::kBoxY[selected];
    GFXOBJ16_Draw(highlight, target, GFXOBJ16_TRANSPARENT);
  }
  for (int i = 0; i < kHobbyBoxes; ++i) {
    font->DrawStringColoured(target, HOBBY_LAYOUT::kBoxX + HOBBY_LAYOUT::kBoxTextX,
                             static_cast<int16_t>(HOBBY_LAYOUT::kBoxY[i] + HOBBY_LAYOUT::kBoxTextY), colours.text, 0,
                             Name(boxes[i]), 0);
  }
  for (int32_t r = 0; r < rows && first + r < static_cast<int32_t>(names.size()); ++r) {
    const auto y = static_cast<int16_t>(HOBBY_LAYOUT::kListY + r * lineHeight);
    // The selected box's entry gets a filled row behind its name.
    if (first + r == boxes[selected]) {
      GFXRECT row;
      GFXRECT_Set(&row, HOBBY_LAYOUT::kListX, y, HOBBY_LAYOUT::kListWidth, static_cast<int16_t>(lineHeight));
      GFXOBJ16_Fill(target, &row, colours.listRow);
    }
    font->DrawStringColoured(target, HOBBY_LAYOUT::kListX + kRowIndent, y, colours.text, 0, Name(first + r), 0);
  }
}
