// Text-only message items.
#include "engine/frame/src/textbox_item.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/kortxt.h"
#include "engine/gfx/src/txt/strfmt.h"

// When the KORTXT cannot be allocated, `constructed` stays 0 and `line` stays null. Height then
// answers 0 and Draw draws nothing, because both check `line`.
TXTONLY_TEXTBOX::TXTONLY_TEXTBOX(char* shown, const STRFMT* lineStyle, int16_t owns)
    : style(lineStyle), text(shown), ownsText(owns) {
  line = BL_NEW KORTXT();
  if (!line) {
    LOG_Write(nullptr, LOG_ERROR, "TXTONLY_TEXTBOX: Cannot alloc KORTXT.");
    return;
  }
  line->Attach(text);
  constructed = 1;
}

TXTONLY_TEXTBOX::~TXTONLY_TEXTBOX() {
  delete line;
  // The text is freed only when the item owns it. Text passed with `ownsText` 0 stays the caller's
  // and must outlive the item.
  if (ownsText && text) BL_DebugFreeMem(text);
}

int32_t TXTONLY_TEXTBOX::Height() const { return line ? line->Measure(style->GetFont()).height : 0; }

void TXTONLY_TEXTBOX::Draw(GFXOBJ16* target, int16_t x, int16_t y) {
  if (!line) return;
  line->SetPosition(x, y);
  line->Draw(style, target);
}
