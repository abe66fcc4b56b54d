// Input events: the button and slot tables and the filling of an event from a window message.
#include "engine/common/src/io/ioeve.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/call/orvix.h"
#include "engine/platform/plat_messages.h"

namespace {

// One row per button message: the kind and detail bits it adds to an event.
struct ButtonBits {
  uint32_t message;
  uint32_t kind;
  uint32_t detail;
};

// Searched from the top.
constexpr ButtonBits kButtonTable[] = {
    {WM_RBUTTONDOWN, IOEVE_MOUSE, IOEVE_RIGHT | IOEVE_BUTTON_DOWN},
    {WM_MBUTTONDOWN, IOEVE_MOUSE, IOEVE_MIDDLE | IOEVE_BUTTON_DOWN},
    {WM_LBUTTONDOWN, IOEVE_MOUSE, IOEVE_LEFT | IOEVE_BUTTON_DOWN},
    {WM_RBUTTONUP, IOEVE_MOUSE, IOEVE_RIGHT | IOEVE_BUTTON_UP},
    {WM_MBUTTONUP, IOEVE_MOUSE, IOEVE_MIDDLE | IOEVE_BUTTON_UP},
    {WM_LBUTTONUP, IOEVE_MOUSE, IOEVE_LEFT | IOEVE_BUTTON_UP},
    {WM_RBUTTONDBLCLK, IOEVE_MOUSE, IOEVE_RIGHT | IOEVE_DOUBLE | IOEVE_BUTTON_DOWN},
    {WM_MBUTTONDBLCLK, IOEVE_MOUSE, IOEVE_MIDDLE | IOEVE_DOUBLE | IOEVE_BUTTON_DOWN},
    {WM_LBUTTONDBLCLK, IOEVE_MOUSE, IOEVE_LEFT | IOEVE_DOUBLE | IOEVE_BUTTON_DOWN},
};

// Double clicks share the down slot of their button, so down handlers also see double clicks.
struct SlotOf {
  uint32_t message;
  int32_t slot;
};

// Searched from the top.
constexpr SlotOf kSlotTable[] = {
    {WM_RBUTTONDOWN, ORVIX_RIGHT_DOWN},    {WM_MBUTTONDOWN, ORVIX_MIDDLE_DOWN},
    {WM_LBUTTONDOWN, ORVIX_LEFT_DOWN},     {WM_RBUTTONUP, ORVIX_RIGHT_UP},
    {WM_MBUTTONUP, ORVIX_MIDDLE_UP},       {WM_LBUTTONUP, ORVIX_LEFT_UP},
    {WM_RBUTTONDBLCLK, ORVIX_RIGHT_DOWN},  {WM_MBUTTONDBLCLK, ORVIX_MIDDLE_DOWN},
    {WM_LBUTTONDBLCLK, ORVIX_LEFT_DOWN},   {WM_MOUSEMOVE, ORVIX_MOUSE_MOVE},
    {WM_KEYUP, ORVIX_KEY_UP},              {WM_KEYDOWN, ORVIX_KEY_DOWN},
    {WM_CHAR, ORVIX_CHARACTER},            {WM_MOUSEWHEEL, ORVIX_WHEEL},
};

// Detail bits of a movement: one button group per held button.
uint32_t HeldButtons(uint32_t wparam) {
  // Other modifier bits of wparam are ignored; left and right held give IOEVE_LEFT | IOEVE_RIGHT |
  // IOEVE_BUTTON_DOWN.
  uint32_t detail = 0;
  if (wparam & MK_LBUTTON) detail |= IOEVE_LEFT | IOEVE_BUTTON_DOWN;
  if (wparam & MK_MBUTTON) detail |= IOEVE_MIDDLE | IOEVE_BUTTON_DOWN;
  if (wparam & MK_RBUTTON) detail |= IOEVE_RIGHT | IOEVE_BUTTON_DOWN;
  return detail;
}

// Fills the fields every mouse event carries.
void SetMouse(IOEVE* event, uint32_t kind, uint32_t lparam) {
  BITFLAGS_Set(&event->kind, kind);
  // The low word of lparam is x and the high word is y, both taken as unsigned 16-bit values.
  event->x = static_cast<uint16_t>(lparam & 0xFFFF);
  event->y = static_cast<uint16_t>(lparam >> 16);
}

// Membership in kButtonTable decides which nine messages IOEVE_FromMessage treats as button
// presses.
bool IsButtonMessage(uint32_t message) {
  for (const ButtonBits& entry : kButtonTable) {
    if (entry.message == message) return true;
  }
  return false;
}

}  // namespace

// Value-initialised, so every field starts at zero.
IOEVE* IOEVE_Create() { return BL_NEW IOEVE{}; }

int16_t IOEVE_Free(IOEVE* event) {
  delete event;
  return 0;
}

// The first matching row wins; any other message returns -1 and leaves the event untouched.
int16_t IOEVE_SetButton(IOEVE* event, uint32_t message) {
  for (const ButtonBits& entry : kButtonTable) {
    if (entry.message == message) {
      BITFLAGS_Add(&event->kind, entry.kind);
      BITFLAGS_Add(&event->detail, entry.detail);
      return 0;
    }
  }
  return -1;
}

// For example, WM_MBUTTONDBLCLK gives ORVIX_MIDDLE_DOWN, which is 1; messages without a row give
// -1, which the dispatcher treats as firing nothing.
int32_t IOEVE_Slot(uint32_t message) {
  for (const SlotOf& entry : kSlotTable) {
    if (entry.message == message) return entry.slot;
  }
  return -1;
}

// Events that are not wheel events give 0.
int32_t IOEVE_WheelNotches(const IOEVE* event) {
  if (!event || BITFLAGS_Test(&event->kind, IOEVE_WHEEL) == 0) return 0;
  // The wheel turn is the high word of wparam, read as signed 16 bits.
  const int32_t turn = static_cast<int16_t>(event->key >> 16);
  const int32_t notches = turn / WHEEL_DELTA;
  // Division truncates toward zero, so a partial turn is rounded away to ±1: with WHEEL_DELTA 120,
  // 240 gives 2, -250 gives -2, and 60 gives 1 instead of 0.
  if (notches != 0 || turn == 0) return notches;
  return turn > 0 ? 1 : -1;
}

IOEVE* IOEVE_FromMessage(uint32_t message, uint32_t wparam, uint32_t lparam) {
  const bool keyboard = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
  const bool pointer = message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL || IsButtonMessage(message);
  // Unsupported messages return null before anything is allocated.
  if (!keyboard && !pointer) return nullptr;
  IOEVE* event = IOEVE_Create();
  if (!event) return nullptr;
  // The raw wparam and lparam are kept for every event kind.
  event->key = wparam;
  event->lparam = lparam;
  event->message = message;
  if (message == WM_KEYDOWN) {
    BITFLAGS_Set(&event->kind, IOEVE_KEY_DOWN);
  } else if (message == WM_KEYUP) {
    BITFLAGS_Set(&event->kind, IOEVE_KEY_UP);
  } else if (message == WM_CHAR) {
    BITFLAGS_Set(&event->kind, IOEVE_CHARACTER);
    // For character messages, wparam is also copied as the character.
    event->character = wparam;
  } else if (message == WM_MOUSEMOVE) {
    SetMouse(event, IOEVE_MOVE | IOEVE_POSITION | IOEVE_MOUSE, lparam);
    // Movement records which buttons are held down while the pointer moves.
    BITFLAGS_Set(&event->detail, HeldButtons(wparam));
  } else if (message == WM_MOUSEWHEEL) {
    // Not a mouse event: handlers that take every button or movement leave the wheel alone.
    SetMouse(event, IOEVE_WHEEL | IOEVE_POSITION, lparam);
  } else {
    // Only the nine button messages reach this branch, so IOEVE_SetButton always finds a row here.
    SetMouse(event, IOEVE_POSITION | IOEVE_MOUSE, lparam);
    IOEVE_SetButton(event, message);
  }
  return event;
}
