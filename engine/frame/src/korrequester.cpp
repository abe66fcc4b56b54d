// Requesters: their lists of texts, graphics, bars and buttons, drawing and pointer handling.
#include "engine/frame/src/korrequester.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

// Shared by all requesters. Each one copies it at construction, so a later
// WINDOW_REQUESTER_SetFont does not change requesters already made.
KORFONT_BASE* defaultFont = nullptr;

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Copies `text` (null: empty) into `buffer` of REQUESTER_TEXT_MAX + 1 characters, cutting it.
void CopyCut(char* buffer, const char* text) {
  buffer[0] = '\0';
  // Clearing the first byte makes strncat write from the start. strncat appends at most 199
  // characters plus the terminator, which fills the 200-byte buffer. A 250-character text keeps
  // its first 199.
  if (text) std::strncat(buffer, text, REQUESTER_TEXT_MAX);
}

}  // namespace

void WINDOW_REQUESTER_SetFont(KORFONT_BASE* font) { defaultFont = font; }

struct WINDOW_REQUESTER_BASE::TEXT_RECORD {
  int16_t x, y;
  uint16_t ink;
  char text[REQUESTER_TEXT_MAX + 1];
};

struct WINDOW_REQUESTER_BASE::GRAPHIC_RECORD {
  int16_t x, y;
  const GFXOBJ16* object;
};

struct WINDOW_REQUESTER_BASE::BAR_RECORD {
  int16_t x, y, width, height;
  int16_t value, maximum;
  uint16_t barColour, numberColour;
  int16_t orientation;
};

struct WINDOW_REQUESTER_BASE::BUTTON_RECORD {
  int16_t x, y, width, height;
  int16_t id;
  int16_t pressedPicture, highlightedPicture, normalPicture;
  uint32_t labelColour;
  char label[REQUESTER_TEXT_MAX + 1];
};

template <typename Record>
bool WINDOW_REQUESTER_BASE::RECORD_LIST<Record>::Make() {
  // Room for REQUESTER_CAPACITY (50) pointers. On failure items is null and Full() reports true,
  // so no Add writes through it.
  items = static_cast<Record**>(BL_GETMEM(sizeof(Record*) * REQUESTER_CAPACITY));
  count = 0;
  return items != nullptr;
}

template <typename Record>
void WINDOW_REQUESTER_BASE::RECORD_LIST<Record>::Free() {
  // Only the first count slots hold records. After a failed Make, count is 0 and only the pointer
  // check applies.
  for (int32_t i = 0; i < count; ++i) delete items[i];
  if (items) BL_DebugFreeMem(items);
  items = nullptr;
  count = 0;
}

WINDOW_REQUESTER_BASE::WINDOW_REQUESTER_BASE(GFXOBJ16* drawTarget) : font(defaultFont) {
  SetTarget(drawTarget);
  group = BL_NEW CLICKITEM_CTRL();
  // && stops at the first failure, so later lists may never be made. Their items stay null, which
  // Free and Full handle.
  usable = texts.Make() && bars.Make() && graphics.Make() && buttons.Make() && group;
  if (!usable) Error("WINDOW_REQUESTER_BASE: unable to create objectlists");
}

WINDOW_REQUESTER_BASE::~WINDOW_REQUESTER_BASE() {
  texts.Free();
  bars.Free();
  graphics.Free();
  buttons.Free();
  delete group;
}

int16_t WINDOW_REQUESTER_BASE::AddText(int16_t x, int16_t y, uint16_t ink, const char* text) {
  if (!usable || texts.Full()) return -1;
  // The braces zero the text before CopyCut fills it.
  auto* record = BL_NEW TEXT_RECORD{x, y, ink, {}};
  if (!record) {
    Error("WINDOW_REQUESTER_BASE_AddText: couldn't create new textobject");
    return -1;
  }
  CopyCut(record->text, text);
  texts.items[texts.count++] = record;
  RequestRedraw();
  return 0;
}

int16_t WINDOW_REQUESTER_BASE::AddGFX(int16_t x, int16_t y, const GFXOBJ16* object) {
  if (!usable || !object || graphics.Full()) return -1;
  auto* record = BL_NEW GRAPHIC_RECORD{x, y, object};
  if (!record) {
    Error("WINDOW_REQUESTER_BASE_AddGFX: couldn't create new gfxobject");
    return -1;
  }
  graphics.items[graphics.count++] = record;
  RequestRedraw();
  return 0;
}

int16_t WINDOW_REQUESTER_BASE::AddBar(int16_t x, int16_t y, int16_t width, int16_t height, int16_t orientation,
                                      int16_t value, int16_t maximum, uint16_t barColour, uint16_t numberColour) {
  if (!usable || bars.Full()) return -1;
  // The initialiser follows the field order of BAR_RECORD (value, maximum, colours, orientation),
  // not the parameter order.
  auto* record = BL_NEW BAR_RECORD{x, y, width, height, value, maximum, barColour, numberColour, orientation};
  if (!record) {
    Error("WINDOW_REQUESTER_BASE_AddBar: couldn't create new bar");
    return -1;
  }
  bars.items[bars.count++] = record;
  RequestRedraw();
  return 0;
}

int16_t WINDOW_REQUESTER_BASE::AddButton(int16_t x, int16_t y, int16_t id, int16_t normalPicture,
                                         int16_t highlightedPicture, int16_t pressedPicture, const char* label,
                                         uint32_t labelColour) {
  if (!usable || buttons.Full()) return -1;
  // The normal picture is fetched first because its width and height size both the record and the
  // click item.
  const GFXOBJ16* normal = Library() ? Library()->Object(normalPicture) : nullptr;
  if (!normal) {
    Error("WINDOW_REQUESTER_BASE_AddButton: button picture missing");
    return -1;
  }
  auto* record = BL_NEW BUTTON_RECORD{x, y, normal->width, normal->height, id, pressedPicture, highlightedPicture,
                                      normalPicture, labelColour, {}};
  if (!record) {
    Error("WINDOW_REQUESTER_BASE: could not create button");
    return -1;
  }
  CopyCut(record->label, label);
  auto* item = BL_NEW CLICKITEM_REC{x, y, record->width, record->height, x, y, id,
                                    {normalPicture, -1, highlightedPicture, pressedPicture}, 0, CLICKITEM_TRANSPARENT};
  if (!item) {
    Error("WINDOW_REQUESTER_BASE_AddButton: cannot alloc clickitem");
    delete record;
    return -1;
  }
  const bool made = group->CreateItem(Library(), item) != nullptr;
  // The temporary description is deleted right after CreateItem, whatever the result.
  delete item;
  if (!made) {
    Error("WINDOW_REQUESTER_BASE_AddButton: button picture missing");
    delete record;
    return -1;
  }
  buttons.items[buttons.count++] = record;
  RequestRedraw();
  return 0;
}

GFXRECT WINDOW_REQUESTER_BASE::ButtonRect(int32_t index) const {
  // Any index outside 0 to count - 1 gives an all-zero rectangle.
  if (index < 0 || index >= buttons.count) return GFXRECT{0, 0, 0, 0};
  const BUTTON_RECORD& button = *buttons.items[index];
  return GFXRECT{button.x, button.y, button.width, button.height};
}

void WINDOW_REQUESTER_BASE::Write(int16_t x, int16_t y, uint16_t ink, const char* text) {
  // Skipped without a font or for an empty text. The records always hold a terminated string.
  if (font && text[0] != '\0') font->DrawStringColoured(target, x, y, ink, 0, text, 0);
}

void WINDOW_REQUESTER_BASE::DrawButtonLabel(const BUTTON_RECORD& button) {
  if (!font) return;
  // Centring example: a button at x 10 with width 80 and a label measuring 30 gives x = 10 + 40 -
  // 15 = 35.
  const auto x = static_cast<int16_t>(button.x + button.width / 2 - font->Measure(button.label, 0) / 2);
  const auto y = static_cast<int16_t>(button.y + button.height / 2 - font->Height() / 2);
  Write(x, y, static_cast<uint16_t>(button.labelColour), button.label);
}

void WINDOW_REQUESTER_BASE::DrawBar(const BAR_RECORD& bar) {
  if (bar.orientation != REQUESTER_BAR_VERTICAL && bar.orientation != REQUESTER_BAR_HORIZONTAL) return;
  const int16_t size = bar.orientation == REQUESTER_BAR_VERTICAL ? bar.height : bar.width;
  int32_t length = 0;
  // The fill is computed in double, truncated, then clamped to 0..size. For a height of 40 and a
  // maximum of 4, a value of 3 gives 30, while a value of 6 gives 60, cut to 40.
  if (bar.maximum > 0) length = static_cast<int32_t>(static_cast<double>(size) * bar.value / bar.maximum);
  if (length < 0) length = 0;
  if (length > size) length = size;
  const auto filled = static_cast<int16_t>(length);
  if (bar.orientation == REQUESTER_BAR_VERTICAL) {
    // A vertical bar fills from y - filled up to y, so y is its bottom edge, and its number is
    // centred at y - height / 2.
    FillCut(GFXRECT{bar.x, static_cast<int16_t>(bar.y - filled), bar.width, filled}, bar.barColour);
  } else {
    FillCut(GFXRECT{bar.x, bar.y, filled, bar.height}, bar.barColour);
  }
  if (!font) return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", bar.value);
  const int32_t middleY = bar.orientation == REQUESTER_BAR_VERTICAL ? bar.y - bar.height / 2 : bar.y + bar.height / 2;
  Write(static_cast<int16_t>(bar.x + bar.width / 2 - font->Measure(number, 0) / 2),
        static_cast<int16_t>(middleY - font->Height() / 2), bar.numberColour, number);
}

int16_t WINDOW_REQUESTER_BASE::Draw() {
  // When the window cannot be drawn, nothing else is drawn and the redraw flags stay set.
  if (WINDOW_GFX::Draw() != 0) return -1;
  for (int32_t i = 0; i < graphics.count; ++i) {
    // A copy is drawn so that the caller's object keeps its own position.
    GFXOBJ16 placed = *graphics.items[i]->object;
    placed.x = graphics.items[i]->x;
    placed.y = graphics.items[i]->y;
    GFXOBJ16_Draw(&placed, target, GFXOBJ16_TRANSPARENT);
  }
  for (int32_t i = 0; i < texts.count; ++i) {
    const TEXT_RECORD& text = *texts.items[i];
    Write(text.x, text.y, text.ink, text.text);
  }
  if (group) group->DrawAll(target);
  for (int32_t i = 0; i < buttons.count; ++i) DrawButtonLabel(*buttons.items[i]);
  for (int32_t i = 0; i < bars.count; ++i) DrawBar(*bars.items[i]);
  ClearRedraw();
  return 0;
}

int16_t WINDOW_REQUESTER_BASE::Click(int16_t x, int16_t y) {
  if (!group) return -1;
  // The button under the pointer is found before the pressed buttons are released.
  CLICKITEM* found = group->FindAt(x, y);
  // The loop stops at the first null item. A redraw is requested when any button was pressed
  // before the release.
  for (int32_t i = 0; CLICKITEM* item = group->GetItem(i); ++i) {
    if (item->State() == CLICKITEM_PRESSED) RequestRedraw();
  }
  group->ReleasePressed();
  if (!found) return -1;
  found->SetState(CLICKITEM_PRESSED);
  RequestRedraw();
  return found->Id();
}

void WINDOW_REQUESTER_BASE::Hover(int16_t x, int16_t y) {
  if (!group) return;
  group->ClearHighlights();
  const int16_t result = group->Hover(x, y);
  // A redraw is requested only when the hover answer changes, for example from -1 to a button id.
  if (result != lastHover) RequestRedraw();
  lastHover = result;
}

int16_t WINDOW_REQUESTER_BASE::Step() {
  // Without a button group, or when its update changes nothing, the result is 0 and no redraw is
  // requested.
  if (!group || group->Update() == 0) return 0;
  RequestRedraw();
  return 1;
}
