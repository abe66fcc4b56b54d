// The simple requester: building, drawing and the modal loop.
#include "engine/frame/src/simplereq.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/winsys.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr const char* kLibraryFile = "smpreq.bcf";
constexpr const char* kConfigFile = "smpreq.ini";
constexpr uint32_t kGraphicLoadFlags = 9;
constexpr uint16_t kTextInk = 0xFFFF;
// Vertical places of the texts.
constexpr int32_t kTitleTop = 19;
constexpr int32_t kLineRaise = 10;
constexpr int32_t kLineGap = 2;

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

}  // namespace

SimpleReq::SimpleReq(GLOBAL_CONTROL_BASE* owner, KORFONT_BASE* textFont, const SIMPLEREQ_TEXTS* texts)
    : control(owner), font(textFont) {
  // Any missing input leaves constructed at 0, and SimpleReq_Run then answers SIMPLEREQ_FAILED.
  if (!control || !control->display || !font || !texts) return;
  library = BL_NEW FCFLIB_OSGFXOBJ();
  // A library that fails to load stays in the member, and Release deletes it when the requester is
  // destroyed.
  if (!library || library->Load(kLibraryFile, kGraphicLoadFlags) != 0) {
    Error("SimpleReq: GfxLib not found");
    return;
  }
  // Each graphic of the library is passed to GFXOBJ16_SetBlackKey before the window is built from
  // them.
  for (int32_t i = 0; i < library->Size(); ++i) GFXOBJ16_SetBlackKey(library->Object(i));
  // Copy fails only when memory runs out. Texts copied before the failure are freed by Release.
  if (!Copy(texts->title, &title)) return;
  for (int32_t i = 0; i < 4; ++i) {
    if (!Copy(texts->lines[i], &lines[i])) return;
    // The counts take every non-null entry, so null entries may sit between set ones.
    if (lines[i]) ++lineCount;
  }
  for (int32_t i = 0; i < 3; ++i) {
    if (!Copy(texts->buttons[i], &buttons[i])) return;
    if (buttons[i]) ++buttonCount;
  }
  window = BL_NEW WINSYS_BASE();
  // A requester without button texts still gets one button, so that it can be answered.
  if (!window || window->Init(kConfigFile, library, control->display->drawTarget,
                              buttonCount > 0 ? buttonCount : 1) != 0) {
    return;
  }
  constructed = 1;
}

SimpleReq::~SimpleReq() { SimpleReq::Release(); }

bool SimpleReq::Copy(const char* text, char** copy) {
  // A null text succeeds and leaves *copy untouched, which is null from the member initialisers.
  if (!text) return true;
  size_t size = std::strlen(text) + 1;
  *copy = static_cast<char*>(BL_GETMEM(size));
  if (!*copy) return false;
  std::memcpy(*copy, text, size);
  return true;
}

void SimpleReq::Release() {
  delete window;
  window = nullptr;
  delete library;
  library = nullptr;
  // Every pointer is nulled after it is freed, so Release running again from the destructor frees
  // nothing twice.
  for (char** text : {&title, &lines[0], &lines[1], &lines[2], &lines[3], &buttons[0], &buttons[1], &buttons[2]}) {
    if (*text) BL_DebugFreeMem(*text);
    *text = nullptr;
  }
}

void SimpleReq::DrawTexts() {
  const GFXRECT rect = window->Rect();
  GFXOBJ16* target = control->display->drawTarget;
  const int32_t height = font->Height();
  // Trace with font height 16 and rect.y 100: the title is at 119 and the first line at 119 + 48 -
  // 10 = 157, the next at 175. Without a title the first line is at 125.
  int32_t top = rect.y + kTitleTop;
  if (title) {
    // Each text is centred as rect.x + width/2 minus half its measured width.
    font->DrawStringColoured(target, static_cast<int16_t>(rect.x + rect.width / 2 - font->Measure(title, 0) / 2),
                             static_cast<int16_t>(top), kTextInk, 0, title, 0);
    top += 3 * height - kLineRaise;
  } else {
    top += height - kLineRaise;
  }
  for (const char* line : lines) {
    if (!line) continue;
    font->DrawStringColoured(target, static_cast<int16_t>(rect.x + rect.width / 2 - font->Measure(line, 0) / 2),
                             static_cast<int16_t>(top), kTextInk, 0, line, 0);
    top += height + kLineGap;
  }
}

int16_t SimpleReq::Redraw() {
  frameFlags.Add(SIMPLEREQ_REDRAW_ALL);
  return 0;
}

int16_t SimpleReq::Update() {
  const uint32_t flags = frameFlags.Get();
  if (!flags) return 0;
  if (flags & SIMPLEREQ_REDRAW_ALL) {
    // Texts are drawn after the window in both branches, so they always lie on top of it.
    window->DrawAll();
  } else {
    window->Update();
  }
  DrawTexts();
  GFXSYS_Flip(control->display, GFXSYS_FLIP_WAIT);
  GFXSYS_CopyFrontToBack(control->display);
  frameFlags.Clear();
  return 0;
}

int16_t SimpleReq::Step() {
  // A button change reported by the window's step asks for the buttons and the texts to be drawn
  // again.
  if (window->Step()) frameFlags.Add(SIMPLEREQ_REDRAW_BUTTONS);
  return 0;
}
