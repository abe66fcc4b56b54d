// The scrolling message box.
#include "engine/frame/src/textbox.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/objlist.h"
#include "engine/frame/src/textbox_item.h"
#include "engine/gfx/src/gfx/shapes.h"
#include "engine/gfx/src/obj/gfxobj16.h"

namespace {
void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

const char kScrolledBack[] = "\xAB zur\xFC" "ckgebl\xE4ttert - Ende: neueste Zeile \xBB";
const char kNewLines[] = "\xAB neue Zeilen - Ende: neueste Zeile \xBB";
}  // namespace

SIMPLE_TEXTBOX::SIMPLE_TEXTBOX(GFXOBJ16* drawTarget, int16_t x, int16_t y, int16_t width, int16_t height,
                               const STRFMT* lineStyle, int16_t limit, int16_t spacing)
    : box{x, y, width, height}, target(drawTarget), style(lineStyle), lineLimit(limit), lineSpacing(spacing) {
  // The list header comes from BL_GETMEM, is set up by OBJLIST_Init and is freed in the destructor
  // with BL_DebugFreeMem.
  messages = static_cast<OBJLIST*>(BL_GETMEM(sizeof(OBJLIST)));
  if (!messages) {
    Error("SIMPLE_TEXTBOX: Cannot alloc MSG_LIST.");
    return;
  }
  OBJLIST_Init(messages);
  constructed = 1;
}

SIMPLE_TEXTBOX::~SIMPLE_TEXTBOX() {
  // A box whose list allocation failed has nothing to clear or free.
  if (!messages) return;
  DeleteAll();
  BL_DebugFreeMem(messages);
}

void SIMPLE_TEXTBOX::DeleteAll() {
  if (messages) OBJLIST_Clear(messages, 1);
  // The counters and the scroll position reset together, and changed marks the box for drawing
  // again.
  count = 0;
  scrolled = 0;
  newLinesBelow = false;
  changed = 1;
}

void SIMPLE_TEXTBOX::Scroll(int16_t lines) {
  // The scroll position is clamped to 0..count-1. With count 5 and scrolled 3, Scroll(4) gives 4
  // and Scroll(-10) gives 0. Reaching 0 also drops the new-lines marker.
  const int32_t wanted = static_cast<int32_t>(scrolled) + lines;
  const int32_t oldest = count > 0 ? count - 1 : 0;
  scrolled = static_cast<int16_t>(wanted < 0 ? 0 : wanted > oldest ? oldest : wanted);
  if (scrolled == 0) newLinesBelow = false;
  changed = 1;
}

const char* SIMPLE_TEXTBOX::Marker() const {
  // The marker shows only while scrolled back. The text it picks depends on whether lines arrived
  // since the reader scrolled back.
  if (scrolled == 0) return nullptr;
  return newLinesBelow ? kNewLines : kScrolledBack;
}

void SIMPLE_TEXTBOX::Trim() {
  // The oldest lines are dropped while count is at least lineLimit. scrolled is then pulled back
  // within 0..count-1.
  while (count >= lineLimit && messages->first) {
    OBJNODE* oldest = messages->first;
    OBJLIST_Unlink(messages, oldest);
    delete oldest;
    --count;
  }
  if (count > 0 && scrolled > count - 1) scrolled = static_cast<int16_t>(count - 1);
}

int16_t SIMPLE_TEXTBOX::AppendMessage(const char* text, int16_t copy) { return Append(text, copy, style); }

int16_t SIMPLE_TEXTBOX::AppendStyled(const char* text, const STRFMT* lineStyle) {
  // A null style falls back to the box's own style, and the text is always copied.
  return Append(text, 1, lineStyle ? lineStyle : style);
}

int16_t SIMPLE_TEXTBOX::Append(const char* text, int16_t copy, const STRFMT* lineStyle) {
  if (!messages || !text) return -1;
  char* shown = const_cast<char*>(text);
  if (copy) {
    size_t length = std::strlen(text);
    // The buffer has room for length + 2 bytes, and the copy includes the terminator.
    shown = static_cast<char*>(BL_GETMEM(length + 2));
    if (!shown) {
      Error("SIMPLE_TEXTBOX::AppendMessage Cannot alloc TXT.");
      return -1;
    }
    std::memcpy(shown, text, length + 1);
  }
  // The copy flag goes to the item, which then owns the copied text.
  auto* item = BL_NEW TXTONLY_TEXTBOX(shown, lineStyle, copy);
  if (!item || !item->constructed) {
    Error("SIMPLE_TEXTBOX::AppendMessage Cannot alloc ITEM.");
    if (item) {
      delete item;  // frees the copy with it
    } else if (copy) {
      BL_DebugFreeMem(shown);
    }
    return -1;
  }
  OBJLIST_Append(messages, item);
  ++count;
  // A reader who scrolled back keeps the lines they are reading in view.
  if (scrolled > 0) {
    // Trim below may still pull this value back within count-1.
    ++scrolled;
    newLinesBelow = true;
  }
  Trim();
  changed = 1;
  return 0;
}

void SIMPLE_TEXTBOX::ClearLine(GFXOBJ16* on, int16_t atX, int16_t atY, int16_t lineHeight) {
  // The line rectangle is clipped to the target. When it is empty or the lock fails, nothing is
  // cleared.
  GFXRECT area{atX, atY, box.width, lineHeight};
  GFXRECT whole{0, 0, on->width, on->height};
  GFXRECT_Cut(&area, &whole);
  if (area.width <= 0 || area.height <= 0 || GFXOBJ16_Lock(on) != 0) return;
  SHAPES16::FillRect(reinterpret_cast<uint8_t*>(on->pixels), on->pitch, area.x, area.y, area.width, area.height, 0);
  GFXOBJ16_Unlock(on);
}

void SIMPLE_TEXTBOX::Draw() {
  if (!messages || !target) return;
  // Lines are drawn newest first, each older one higher by its height plus lineSpacing. With box y
  // 0, height 100, lines of 12 and spacing 2, lines are drawn at 100, 86, ... down to 2, and then
  // the loop stops.
  int32_t top = box.y + box.height;
  OBJNODE* node = messages->last;
  if (scrolled > 0) {
    // The marker takes the newest line's place; the lines above it start `scrolled` lines back.
    TXTONLY_TEXTBOX marker(const_cast<char*>(Marker()), markerStyle ? markerStyle : style, 0);
    if (marker.constructed) {
      ClearLine(target, box.x, static_cast<int16_t>(top), static_cast<int16_t>(marker.Height()));
      marker.Draw(target, box.x, static_cast<int16_t>(top));
      top -= marker.Height() + lineSpacing;
    }
    // The newest `scrolled` lines are skipped, so drawing resumes at the line the reader scrolled
    // back to.
    for (int16_t skipped = 0; node && skipped < scrolled; ++skipped) node = node->prev;
  }
  for (; node; node = node->prev) {
    auto* item = static_cast<TEXTBOX_ITEM*>(node);
    const int32_t height = item->Height();
    ClearLine(target, box.x, static_cast<int16_t>(top), static_cast<int16_t>(height));
    item->Draw(target, box.x, static_cast<int16_t>(top));
    top -= height + lineSpacing;
    if (top < box.y) break;
  }
  // changed is cleared only after a full draw; a box without a list or a target keeps its flag.
  changed = 0;
}
