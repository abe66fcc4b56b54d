#include "zorbelix_client/client/src/figures/zorbitems.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "zorbelix_client/client/src/figures/globloader.h"

namespace {

constexpr int16_t kItemSize = 48;
constexpr int32_t kSquare = 64;
constexpr int16_t kSignWidth = 200;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kDarkest = 0x0821;

// Copies `picture` at (x, y) onto `target` with the colour key, cut to the target.
int16_t Put(const GFXOBJ16* picture, int32_t x, int32_t y, GFXOBJ16* target) {
  if (picture == nullptr) return 0;
  const GFXRECT area{0, 0, target->width, target->height};
  return GFXOBJ16_DrawPart(picture, 0, 0, picture->width, picture->height, static_cast<int16_t>(x),
                           static_cast<int16_t>(y), &area, target, GFXOBJ16_TRANSPARENT);
}

// The longest start of `text` whose glyphs fit `pixels`.
std::string CutToWidth(const KORFONT_BASE* font, const char* text, int32_t pixels) {
  std::string cut;
  int32_t width = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    width += font->CharWidth(static_cast<uint8_t>(*c));
    if (width > pixels) break;
    cut += *c;
  }
  return cut;
}

}  // namespace

ZORBITEM::ZORBITEM(int32_t itemX, int32_t itemY, int16_t type, int32_t number, GLOB_LOADER* loader)
    : type(type), number(number), loader(loader) {
  x = itemX;
  y = itemY;
  depth = 0;
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Item: Item generated!");
}

ZORBITEM::~ZORBITEM() { LOG_Write(nullptr, LOG_INFO, "Zorbelix Item: Item destroyed!"); }

const GFXOBJ16* ZORBITEM::Picture() const {
  return loader->Items() != nullptr ? loader->Items()->Object(type) : nullptr;
}

GFXRECT ZORBITEM::WorldRect() const {
  const GFXOBJ16* picture = Picture();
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
  if (taken || picture == nullptr) return 0;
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
  if (GFXOBJ16_Create(&picture, 0, 0, kSignWidth, fourLines ? 75 : 18, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix ZORBSIGN: Alloc SIGN gfx failed!");
  }
}

ZORBSIGN::~ZORBSIGN() { GFXOBJ16_Clear(&picture); }

void ZORBSIGN::SetLine(int32_t index, const char* text) {
  if (index < 0 || index >= SIGN_LINES) return;
  std::snprintf(lines[index], SIGN_LINE_SIZE, "%s", text != nullptr ? text : "");
  Render();
  RequestRedraw();
}

void ZORBSIGN::Render() {
  if (picture.surface == nullptr || font == nullptr) return;
  GFXOBJ16_FillAll(&picture, 0);
  if (!fourLines) {
    font->DrawStringColoured(&picture, 0, 0, kWhite, 0, CutToWidth(font, lines[0], 210).c_str(), 0);
    return;
  }
  for (int32_t i = 0; i < SIGN_LINES; ++i) {
    if (lines[i][0] == '\0') continue;
    font->DrawStringColoured(&picture, 0, static_cast<int16_t>(15 * i), kDarkest, 0,
                             CutToWidth(font, lines[i], 142).c_str(), 0);
  }
}

int16_t ZORBSIGN::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  ClearRedraw();
  if (picture.surface == nullptr) return -1;
  return Put(&picture, x - scrollX, y - scrollY, target);
}

GFXRECT ZORBSIGN::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  return {static_cast<int16_t>(x - scrollX), static_cast<int16_t>(y - scrollY), kSignWidth,
          static_cast<int16_t>(fourLines ? 75 : 18)};
}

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
  if (library == nullptr) return 0;
  return Put(library->Object(frame), x - scrollX, y - scrollY, target);
}

GFXRECT ZORBANIM::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  const ZORBANIM_KIND& info = ZORBANIM_Kind(kind);
  return {static_cast<int16_t>(x - scrollX), static_cast<int16_t>(y - scrollY), info.width, info.height};
}
