// The look page's preview and sex selection.
#include "zorbelix_client/client/src/pages/look_parts.h"

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "zorbelix_client/client/src/pages/scroll_bar.h"

namespace {

constexpr uint32_t kLibraryFlags = 9;
constexpr int16_t kPreviewX = 457, kPreviewY = 197;
constexpr int16_t kFeetPicture = 12, kFacePicture = 35;

// The figures of the sex selection: place and pictures.
struct SEX_FIGURE {
  int16_t x, y;
  int16_t first, count;
};
// The man at (480, 12) with 10 pictures from 33; the woman at (600, 12) with 5 pictures from 43.
constexpr SEX_FIGURE kFigures[2] = {{480, 12, 33, 10}, {600, 12, 43, 5}};
// The mark's top lies at 12 + 140 + 22 = 174.
constexpr int16_t kMarkBelow = 22;  // the chosen figure's mark lies under its name
constexpr int16_t kFigureWidth = 90, kFigureHeight = 140;

// Copies picture `index` of the 8-bit library `file` into `copy`; false when it cannot.
bool KeepPicture(const char* file, int16_t index, GFXOBJ16* copy) {
  // The library lives only in this function, so the picture is copied out to outlive it.
  FCFLIB_OSGFXOBJ library;
  if (library.Load8(file, kLibraryFlags) != 0) return false;
  const GFXOBJ16* source = library.Object(index);
  return source && GFXOBJ16_Copy(copy, source) == 0;
}

void DrawPart(const GFXOBJ16* part, GFXOBJ16* canvas) {
  // Null parts and parts without a surface are skipped.
  if (part && part->surface) GFXOBJ16_Draw(part, canvas, GFXOBJ16_TRANSPARENT);
}

}  // namespace

LOOK_PREVIEW::LOOK_PREVIEW() {
  // All four pictures are initialised, so the destructor can clear them whether or not Load ran.
  GFXOBJ16_Init(&feet);
  GFXOBJ16_Init(&manFace);
  GFXOBJ16_Init(&womanFace);
  GFXOBJ16_Init(&canvas);
}

LOOK_PREVIEW::~LOOK_PREVIEW() {
  GFXOBJ16_Clear(&feet);
  GFXOBJ16_Clear(&manFace);
  GFXOBJ16_Clear(&womanFace);
  GFXOBJ16_Clear(&canvas);
}

int16_t LOOK_PREVIEW::Load() {
  // Feet, man's face, woman's face in order; the first failure stops the loading and logs one
  // message.
  if (!KeepPicture("gfx\\stand.bcf", kFeetPicture, &feet) || !KeepPicture("gfx\\mnface.bcf", kFacePicture, &manFace) ||
      !KeepPicture("gfx\\fnface.bcf", kFacePicture, &womanFace)) {
    LOG_Write(nullptr, LOG_ERROR, "WM_PREVIEW: couldn't create templib");
    return -1;
  }
  if (GFXOBJ16_Create(&canvas, kPreviewX, kPreviewY, kScrollPictureWidth, kScrollPictureHeight, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "WM_PREVIEW: couldn't create bitmaps");
    return -1;
  }
  return 0;
}

int16_t LOOK_PREVIEW::Draw(GFXOBJ16* target, int16_t sex, const GFXOBJ16* hair, const GFXOBJ16* armLeft,
                           const GFXOBJ16* armRight, const GFXOBJ16* body) {
  // Without a canvas, when Load has not run or has failed, nothing is drawn.
  if (!canvas.surface) return -1;
  // Cleared every frame, so parts of an earlier choice do not remain.
  GFXOBJ16_FillAll(&canvas, 0);
  // The front view's order: feet, body, right arm, left arm, face, hair.
  DrawPart(&feet, &canvas);
  DrawPart(body, &canvas);
  DrawPart(armRight, &canvas);
  DrawPart(armLeft, &canvas);
  // Any sex other than 2 gets the man's face.
  DrawPart(sex == 2 ? &womanFace : &manFace, &canvas);
  DrawPart(hair, &canvas);
  return GFXOBJ16_Draw(&canvas, target, GFXOBJ16_TRANSPARENT);
}

SEX_SELECTION::SEX_SELECTION(int16_t chosen) : sex(chosen == 2 ? 2 : 1) {}

int16_t SEX_SELECTION::Init(FCFLIB_OSGFXOBJ* library) {
  for (const SEX_FIGURE& figure : kFigures) {
    for (int16_t i = 0; i < figure.count; ++i) {
      // All 15 pictures must exist; on failure menu stays null, and Draw then logs and returns -1.
      if (!library->Object(figure.first + i)) return -1;
    }
  }
  menu = library;
  return 0;
}

bool SEX_SELECTION::Press(int16_t x, int16_t y) {
  for (int16_t i = 0; i < 2; ++i) {
    const SEX_FIGURE& f = kFigures[i];
    if (x > f.x && x < f.x + kFigureWidth && y > f.y && y < f.y + kFigureHeight) {
      // Changing figures restarts the animation, so a man's phase above 4 never indexes the
      // woman's 5 pictures; pressing the chosen figure again keeps its phase.
      if (sex != i + 1) phase = 0;
      sex = static_cast<int16_t>(i + 1);
      return true;
    }
  }
  return false;
}

void SEX_SELECTION::Step() {
  const SEX_FIGURE& chosen = kFigures[sex - 1];
  // Wraps at the chosen figure's count: the woman's phase runs 0..4, then 0 again.
  phase = static_cast<int16_t>((phase + 1) % chosen.count);
}

int16_t SEX_SELECTION::Draw(GFXOBJ16* target, uint16_t markColour) {
  for (int16_t i = 0; i < 2; ++i) {
    const SEX_FIGURE& f = kFigures[i];
    const bool chosen = sex == i + 1;
    // Only the chosen figure uses the phase; the other shows its first picture.
    GFXOBJ16* picture = menu ? menu->Object(f.first + (chosen ? phase : 0)) : nullptr;
    if (!picture) {
      LOG_Write(nullptr, LOG_ERROR, "SEX_Draw: couldn't create bitmap");
      return -1;
    }
    if (chosen) {
      GFXRECT mark;
      // 70 x 4 pixels, 10 in from each side: for the man, at (490, 174).
      GFXRECT_Set(&mark, static_cast<int16_t>(f.x + 10), static_cast<int16_t>(f.y + kFigureHeight + kMarkBelow),
                  kFigureWidth - 20, 4);
      GFXOBJ16_Fill(target, &mark, markColour);
    }
    // The library's picture is moved to the figure's place before each draw.
    picture->x = f.x;
    picture->y = f.y;
    GFXOBJ16_Draw(picture, target, GFXOBJ16_TRANSPARENT);
  }
  return 0;
}
