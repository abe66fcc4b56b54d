// The simple requester's input handling and modal loop.
#include "engine/base/src/mem.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/simplereq.h"
#include "engine/frame/src/winsys.h"
#include "engine/gfx/src/obj/clickit.h"
#include "engine/platform/plat_messages.h"

namespace {

// The state that ends the requester's frame.
constexpr int16_t kEndState = 2;

// The requester whose loop runs; requesters run one inside the other at most.
SimpleReq* g_running = nullptr;

void OnInput(void* data) {
  // Events are forwarded to the requester whose loop runs. Its own frame check drops them while
  // another frame is current.
  if (g_running) g_running->OnInput(static_cast<const IOEVE*>(data));
}

// All the given bits must be set. For example, IOEVE_LEFT | IOEVE_BUTTON_DOWN matches only a
// left-button press.
bool Has(const BITFLAGS& flags, uint32_t bits) { return (BITFLAGS_Get(&flags) & bits) == bits; }

}  // namespace

void SimpleReq::OnInput(const IOEVE* event) {
  if (!control->PRGFRAME_IsCurrent(SIMPLEREQ_FRAME)) return;
  const auto x = static_cast<int16_t>(event->x), y = static_cast<int16_t>(event->y);
  // The branches are tested in order: Escape release, move, left press, left release. One event
  // acts on at most one of them.
  if (Has(event->kind, IOEVE_KEY_UP) && event->key == VK_ESCAPE) {
    control->PRGFRAME_SetState(SIMPLEREQ_FRAME, kEndState);
  } else if (Has(event->kind, IOEVE_MOVE)) {
    window->Hover(x, y);
    frameFlags.Add(SIMPLEREQ_REDRAW_BUTTONS);
  } else if (Has(event->kind, IOEVE_MOUSE) && Has(event->detail, IOEVE_LEFT | IOEVE_BUTTON_DOWN)) {
    // Pressing on a button records its id and ends the frame. A press anywhere else changes
    // nothing.
    if (CLICKITEM* button = window->Click(x, y)) {
      result = button->Id();
      control->PRGFRAME_SetState(SIMPLEREQ_FRAME, kEndState);
    }
  } else if (Has(event->kind, IOEVE_MOUSE) && Has(event->detail, IOEVE_LEFT | IOEVE_BUTTON_UP)) {
    CLICKITEM* button = window->Buttons()->FindAt(x, y);
    // A release over the button with id 0 ends the frame without touching result. result then
    // stays SIMPLEREQ_NO_ANSWER unless a press already chose a button.
    if (button && button->Id() == 0) control->PRGFRAME_SetState(SIMPLEREQ_FRAME, kEndState);
  }
}

int16_t SimpleReq::Run() {
  // An unbuilt requester, or one whose frame cannot be registered, returns result, which is still
  // SIMPLEREQ_NO_ANSWER.
  if (!constructed || control->PRGFRAME_AddNewFrame(this, SIMPLEREQ_FRAME, ::OnInput, nullptr) != 0) return result;
  // The outer requester is saved and restored, so input goes to the inner requester while it runs
  // and to the outer one again afterwards.
  SimpleReq* outer = g_running;
  g_running = this;
  Redraw();
  // The first Update draws the requester before the loop starts, so it appears at once.
  Update();
  for (;;) {
    FrameStart();
    Update();
    const FRAMEPASS_RESULT pass = FRAMEPASS_Run(this, control);
    if (pass == FRAMEPASS_EXIT) break;
    if (pass == FRAMEPASS_IDLE) continue;
    const int16_t state = control->PRGFRAME_GetCurrentState();
    // States 1 and 2 end the loop. kEndState, set by the input handler, is 2.
    if (state == 1 || state == 2) break;
    FrameWait(PRGFRAME_FPS);
  }
  control->PRGFRAME_Remove(SIMPLEREQ_FRAME);
  g_running = outer;
  return result;
}

int16_t SimpleReq_Run(GLOBAL_CONTROL_BASE* control, KORFONT_BASE* font, const SIMPLEREQ_TEXTS* texts) {
  auto* requester = BL_NEW SimpleReq(control, font, texts);
  if (!requester || !requester->constructed) {
    delete requester;
    return SIMPLEREQ_FAILED;
  }
  int16_t answer = requester->Run();
  delete requester;
  return answer;
}
