// The picture screen.
#include "engine/frame/src/picscreen.h"

#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/platform/plat_messages.h"

namespace {

constexpr int16_t kFrameId = 0x5053;  // "PS"
constexpr uint32_t kRedrawAll = 1;

// Ends the screen's loop when Escape is released while this frame is current.
void OnInput(void* data) {
  auto* event = static_cast<IOEVE*>(data);
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  // Events are ignored without a control or while another frame is current, for example a
  // requester opened over the screen.
  if (!control || !control->PRGFRAME_IsCurrent(kFrameId)) return;
  if (BITFLAGS_Test(&event->kind, IOEVE_KEY_UP) && event->key == VK_ESCAPE) {
    control->PRGFRAME_SetState(kFrameId, PICTURE_ESCAPE);
  }
}

}  // namespace

PICTURE_SCREEN::PICTURE_SCREEN(GLOBAL_CONTROL_BASE* owner, const char* fileName) : control(owner) {
  // The picture is initialised even when there is no display, so the destructor's GFXMISC_Free
  // always works on an initialised object.
  GFXMISC_Init(&picture, nullptr);
  // Without a control or a display, constructed stays 0 and nothing is loaded.
  if (!control || !control->display) return;
  GFXMISC_SetTarget(&picture, control->display->drawTarget);
  if (fileName) GFXMISC_Load(&picture, fileName);
  constructed = 1;
}

PICTURE_SCREEN::~PICTURE_SCREEN() { PICTURE_SCREEN::Release(); }

void PICTURE_SCREEN::Release() { GFXMISC_Free(&picture); }

int16_t PICTURE_SCREEN::Redraw() {
  frameFlags.Add(kRedrawAll);
  return 0;
}

int16_t PICTURE_SCREEN::Update() {
  // Nothing is drawn until Redraw has set a flag. The target is cleared to 0 before the picture so
  // that a missing picture shows black.
  if (!frameFlags.Get()) return 0;
  GFXSYS* display = control->display;
  GFXOBJ16_FillAll(display->drawTarget, 0);
  GFXMISC_Draw(&picture);
  // After the flip, front is copied to back so that the back buffer again holds the full picture
  // for the next draw.
  GFXSYS_Flip(display, GFXSYS_FLIP_WAIT);
  GFXSYS_CopyFrontToBack(display);
  frameFlags.Clear();
  return 0;
}

int16_t PICTURE_SCREEN::Run() {
  // When the frame cannot be registered, the screen returns PICTURE_CLOSED without drawing
  // anything.
  if (control->PRGFRAME_AddNewFrame(this, kFrameId, OnInput, nullptr) != 0) return PICTURE_CLOSED;
  int16_t result = PICTURE_CLOSED;
  Redraw();
  for (;;) {
    FrameStart();
    const FRAMEPASS_RESULT pass = FRAMEPASS_Run(this, control);
    if (pass == FRAMEPASS_EXIT) break;
    if (pass == FRAMEPASS_IDLE) continue;
    Update();
    // Any non-zero state of the current frame ends the loop and becomes the result, such as
    // PICTURE_ESCAPE set by OnInput.
    if (control->PRGFRAME_GetCurrentState() != 0) {
      result = control->PRGFRAME_GetCurrentState();
      break;
    }
    FrameWait(PRGFRAME_FPS);
  }
  control->PRGFRAME_Remove(kFrameId);
  return result;
}
