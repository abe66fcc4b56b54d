/*
 * Draws the layer objects that are not figures: items from the loader's item library, signs whose
 * text is rendered into their own picture, and effect animations from an effect library. Each
 * constructor sets the inherited position and depth. Each Draw clears the redraw request and
 * copies with the colour key, cut to the target, and ScreenRect gives the matching rectangle
 * shifted by the scroll. A sign renders its text on each SetLine, so its Draw only copies the
 * picture. An animation counts frames from its own start time in StepAnimation, which ends a
 * one-shot animation on its last frame.
 */
#include "zorbelix_client/client/src/figures/zorbitems.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfont_fit.h"
#include "zorbelix_client/client/src/figures/globloader.h"

namespace {

// Size used when the library lacks the item's picture.
constexpr int16_t kItemSize = 48;
constexpr int32_t kSquare = 64;
constexpr int16_t kSignWidth = 200;
// Four-line signs put their lines at y 1, 16, 31 and 46.
constexpr int16_t kOneLineHeight = 18, kFourLineHeight = 75, kLineStep = 15;
constexpr int32_t kOneLineWidth = 210, kFourLineWidth = 142;
// Sign texts stand on plates, so that they read on any ground: white on a dark plate (one line),
// the darkest colour on a paper plate (four lines), each with a frame.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kDarkest = 0x0821;
constexpr uint16_t kDarkPlate = 0x3125, kDarkFrame = 0x8A88;   // (52, 36, 44) framed in (140, 80, 64)
constexpr uint16_t kPaperPlate = 0xFFDD, kPaperFrame = 0x6267;  // (255, 248, 232) framed in (96, 76, 56)
// Space between the text and each side of its plate.
constexpr int16_t kPlatePadding = 4;

// A plate of `rect` in `fill` with a one-pixel frame in `frame`; its corners stay transparent.
void DrawPlate(GFXOBJ16* picture, const GFXRECT& rect, uint16_t fill, uint16_t frame) {
  // The edges leave out the corner pixels: a 10 x 5 plate gets an 8 x 3 inside, 8 x 1 top and
  // bottom and 1 x 3 sides.
  const GFXRECT edges[] = {{static_cast<int16_t>(rect.x + 1), rect.y, static_cast<int16_t>(rect.width - 2), 1},
                           {static_cast<int16_t>(rect.x + 1), static_cast<int16_t>(rect.y + rect.height - 1),
                            static_cast<int16_t>(rect.width - 2), 1},
                           {rect.x, static_cast<int16_t>(rect.y + 1), 1, static_cast<int16_t>(rect.height - 2)},
                           {static_cast<int16_t>(rect.x + rect.width - 1), static_cast<int16_t>(rect.y + 1), 1,
                            static_cast<int16_t>(rect.height - 2)}};
  const GFXRECT inner{static_cast<int16_t>(rect.x + 1), static_cast<int16_t>(rect.y + 1),
                      static_cast<int16_t>(rect.width - 2), static_cast<int16_t>(rect.height - 2)};
  GFXOBJ16_Fill(picture, &inner, fill);
  for (const GFXRECT& edge : edges) GFXOBJ16_Fill(picture, &edge, frame);
}

// Copies `picture` at (x, y) onto `target` with the colour key, cut to the target.
int16_t Put(const GFXOBJ16* picture, int32_t x, int32_t y, GFXOBJ16* target) {
  // A missing picture draws nothing and still reports 0.
  if (picture == nullptr) return 0;
  const GFXRECT area{0, 0, target->width, target->height};
  return GFXOBJ16_DrawPart(picture, 0, 0, picture->width, picture->height, static_cast<int16_t>(x),
                           static_cast<int16_t>(y), &area, target, GFXOBJ16_TRANSPARENT);
}


}  // namespace

ZORBITEM::ZORBITEM(int32_t itemX, int32_t itemY, int16_t type, int32_t number, GLOB_LOADER* loader)
    : type(type), number(number), loader(loader) {
  x = itemX;
  y = itemY;
  // Items take depth 0 whatever their y; signs take 1.
  depth = 0;
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Item: Item generated!");
}

ZORBITEM::~ZORBITEM() { LOG_Write(nullptr, LOG_INFO, "Zorbelix Item: Item destroyed!"); }

const GFXOBJ16* ZORBITEM::Picture() const {
  return loader->Items() != nullptr ? loader->Items()->Object(type) : nullptr;
}

// Example: x 130 lies in the square from 128, and a 40 x 30 picture gives (140, top + 17, 40, 30).
// For x -10, (-73) / 64 = -1 gives -64, where -10 / 64 would give 0.
GFXRECT ZORBITEM::WorldRect() const {
  const GFXOBJ16* picture = Picture();
  // Each side is capped at one square, 64; a missing picture counts as 48.
  const auto width = static_cast<int16_t>(std::min<int32_t>(picture ? picture->width : kItemSize, kSquare));
  const auto height = static_cast<int16_t>(std::min<int32_t>(picture ? picture->height : kItemSize, kSquare));
  // Floor division, so that a point left of or above the layer still names its own square.
  const int32_t left = (x >= 0 ? x : x - (kSquare - 1)) / kSquare * kSquare;
  const int32_t top = (y >= 0 ? y : y - (kSquare - 1)) / kSquare * kSquare;
  return {static_cast<int16_t>(left + (kSquare - width) / 2), static_cast<int16_t>(top + (kSquare - height) / 2), width,
          height};
}

int16_t ZORBITEM::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  ClearRedraw();
  const GFXOBJ16* picture = Picture();
  // The redraw request is cleared even when nothing is drawn.
  if (taken || picture == nullptr) return 0;
  // The rectangle is at most 64 wide, so a picture 80 wide is drawn from its x 8 for 64 pixels.
  const GFXRECT rect = WorldRect();
  const GFXRECT area{0, 0, target->width, target->height};
  // A picture larger than a square shows its middle part.
  return GFXOBJ16_DrawPart(picture, static_cast<int16_t>((picture->width - rect.width) / 2),
                           static_cast<int16_t>((picture->height - rect.height) / 2), rect.width, rect.height,
                           static_cast<int16_t>(rect.x - scrollX), static_cast<int16_t>(rect.y - scrollY), &area, target,
                           GFXOBJ16_TRANSPARENT);
}

GFXRECT ZORBITEM::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  const GFXRECT rect = WorldRect();
  return {static_cast<int16_t>(rect.x - scrollX), static_cast<int16_t>(rect.y - scrollY), rect.width, rect.height};
}

ZORBSIGN::ZORBSIGN(int32_t signX, int32_t signY, int16_t id, bool fourLines, KORFONT_BASE* font)
    : id(id), fourLines(fourLines), font(font) {
  x = signX;
  y = signY;
  depth = 1;
  GFXOBJ16_Init(&picture);
  // On failure the surface stays null: InitResult gives -1, Render does nothing and Draw returns
  // -1.
  if (GFXOBJ16_Create(&picture, 0, 0, kSignWidth, fourLines ? kFourLineHeight : kOneLineHeight, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix ZORBSIGN: Alloc SIGN gfx failed!");
  }
}

ZORBSIGN::~ZORBSIGN() { GFXOBJ16_Clear(&picture); }

// An index outside 0..3 is ignored; null text writes an empty line; snprintf cuts longer text to
// 39 characters.
void ZORBSIGN::SetLine(int32_t index, const char* text) {
  if (index < 0 || index >= SIGN_LINES) return;
  std::snprintf(lines[index], SIGN_LINE_SIZE, "%s", text != nullptr ? text : "");
  Render();
  RequestRedraw();
}

void ZORBSIGN::Render() {
  if (picture.surface == nullptr || font == nullptr) return;
  // Clearing the whole picture first means shorter new text leaves nothing of the old.
  GFXOBJ16_FillAll(&picture, 0);
  if (!fourLines) {
    // One line: centred on the picture, whose middle stands over the signboard.
    const KORFONT_FIT fit = KORFONT_Fit(*font, lines[0], std::min<int32_t>(kOneLineWidth, kSignWidth - 2 * kPlatePadding));
    if (fit.text.empty()) return;
    // Example: text 100 wide gives a 108-wide plate at x 46.
    const auto plateWidth = static_cast<int16_t>(fit.width + 2 * kPlatePadding);
    const auto plateX = static_cast<int16_t>((kSignWidth - plateWidth) / 2);
    DrawPlate(&picture, {plateX, 0, plateWidth, kOneLineHeight}, kDarkPlate, kDarkFrame);
    font->DrawStringColoured(&picture, static_cast<int16_t>(plateX + kPlatePadding), 1, kWhite, 0, fit.text.c_str(),
                             fit.spacing);
    return;
  }
  KORFONT_FIT fits[SIGN_LINES];
  int32_t widest = 0, last = -1;
  for (int32_t i = 0; i < SIGN_LINES; ++i) {
    fits[i] = KORFONT_Fit(*font, lines[i], kFourLineWidth);
    widest = std::max(widest, fits[i].width);
    if (!fits[i].text.empty()) last = i;
  }
  // All lines empty: the picture stays cleared, with no plate.
  if (last < 0) return;
  DrawPlate(&picture,
            {0, 0, static_cast<int16_t>(widest + 2 * kPlatePadding),
             static_cast<int16_t>(std::min<int32_t>(kLineStep * (last + 1) + 3, kFourLineHeight))},
            kPaperPlate, kPaperFrame);
  for (int32_t i = 0; i <= last; ++i) {
    if (fits[i].text.empty()) continue;
    font->DrawStringColoured(&picture, kPlatePadding, static_cast<int16_t>(kLineStep * i + 1), kDarkest, 0,
                             fits[i].text.c_str(), fits[i].spacing);
  }
}

int16_t ZORBSIGN::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  ClearRedraw();
  if (picture.surface == nullptr) return -1;
  return Put(&picture, x - scrollX, y - scrollY, target);
}

// The rectangle is the whole picture, not just the plate.
GFXRECT ZORBSIGN::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  return {static_cast<int16_t>(x - scrollX), static_cast<int16_t>(y - scrollY), kSignWidth,
          fourLines ? kFourLineHeight : kOneLineHeight};
}

// A kind outside 0..4 uses the first entry; fields are width, height, frames per second and frame
// count.
const ZORBANIM_KIND& ZORBANIM_Kind(int16_t kind) {
  static const ZORBANIM_KIND kKinds[5] = {
      {64, 64, 10, 13}, {82, 54, 10, 20}, {64, 77, 10, 16}, {100, 75, 10, 20}, {100, 100, 10, 14}};
  return kKinds[kind >= 0 && kind < 5 ? kind : 0];
}

ZORBANIM::ZORBANIM(int32_t animX, int32_t animY, int32_t animDepth, int16_t kind, uint32_t start, bool loop,
                   GLOB_LOADER* loader)
    : kind(kind), loop(loop), start(start), library(loader->Effect(kind)) {
  x = animX;
  y = animY;
  depth = animDepth;
}

// Example: kind 0 at 10 frames per second, 250 ms after start gives 2 frames; start moves 200 ms
// on, carrying 50 ms. A looping animation wraps modulo the count; a one-shot one holds its last
// frame, calls End and returns without a redraw request.
int32_t ZORBANIM::StepAnimation(uint32_t now) {
  const ZORBANIM_KIND& info = ZORBANIM_Kind(kind);
  const int32_t frames = static_cast<int32_t>(static_cast<int64_t>(now - start) * info.framesPerSecond / 1000);
  if (frames < 1) return 0;
  start += static_cast<uint32_t>(frames * 1000 / info.framesPerSecond);
  frame += frames;
  if (frame >= info.frames) {
    if (!loop) {
      frame = info.frames - 1;
      End();
      return 1;
    }
    frame %= info.frames;
  }
  RequestRedraw();
  return 1;
}

int16_t ZORBANIM::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  ClearRedraw();
  // Without a library nothing is drawn; a missing frame picture draws nothing through Put.
  if (library == nullptr) return 0;
  return Put(library->Object(frame), x - scrollX, y - scrollY, target);
}

// The size comes from the kind table, not from the frame's picture.
GFXRECT ZORBANIM::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  const ZORBANIM_KIND& info = ZORBANIM_Kind(kind);
  return {static_cast<int16_t>(x - scrollX), static_cast<int16_t>(y - scrollY), info.width, info.height};
}
