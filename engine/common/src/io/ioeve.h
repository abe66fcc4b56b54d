// IOEVE: input events. The window procedure turns each keyboard and mouse message into a small
// record with a kind word and a detail word, so that input handlers test bits instead of message
// numbers; the main thread fires each record through the Orvix slot of its kind and frees it.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"

// Kind bits.
inline constexpr uint32_t IOEVE_KEY_DOWN = 0x01;   // WM_KEYDOWN
inline constexpr uint32_t IOEVE_MOUSE = 0x02;      // buttons and movement
inline constexpr uint32_t IOEVE_POSITION = 0x10;   // x and y hold the mouse position
inline constexpr uint32_t IOEVE_KEY_UP = 0x20;     // WM_KEYUP
inline constexpr uint32_t IOEVE_CHARACTER = 0x40;  // WM_CHAR
inline constexpr uint32_t IOEVE_MOVE = 0x80;       // WM_MOUSEMOVE
inline constexpr uint32_t IOEVE_WHEEL = 0x100;     // WM_MOUSEWHEEL (with IOEVE_POSITION, not IOEVE_MOUSE)

// Detail bits (mouse events only).
inline constexpr uint32_t IOEVE_BUTTON_DOWN = 0x01;  // pressed, or held during a movement
inline constexpr uint32_t IOEVE_BUTTON_UP = 0x02;
inline constexpr uint32_t IOEVE_DOUBLE = 0x04;       // double click
inline constexpr uint32_t IOEVE_LEFT = 0x08;
inline constexpr uint32_t IOEVE_RIGHT = 0x10;
inline constexpr uint32_t IOEVE_MIDDLE = 0x20;

// Size an event counts for when it is put into the input queue.
inline constexpr uint32_t IOEVE_QUEUE_SIZE = 40;

struct IOEVE {
  BITFLAGS kind;            // kind bits
  uint32_t reserved;        // 0
  void* reservedPointer;    // null
  uint32_t character;       // character code of WM_CHAR, else 0
  uint32_t reserved2;       // 0
  BITFLAGS detail;          // detail bits
  uint16_t x;               // mouse x: low word of lparam
  uint16_t y;               // mouse y: high word of lparam
  uint32_t key;             // wparam: virtual key, character code or mouse-key state
  uint32_t lparam;          // lparam as received
  uint32_t message;         // the window message number
};

// A zeroed event from the memory manager, or null.
IOEVE* IOEVE_Create();
// Frees an event (null does nothing); 0.
int16_t IOEVE_Free(IOEVE* event);
// ORs the kind and detail bits of a mouse button message into the event; 0, or -1 when the message
// is not a button message.
int16_t IOEVE_SetButton(IOEVE* event, uint32_t message);
// The Orvix slot that fires events of this message, or -1.
int32_t IOEVE_Slot(uint32_t message);
// The notches a wheel event turned: positive away from the user (towards older lines, up a list),
// negative towards the user; a turn of less than a notch counts as one. 0 for other events.
int32_t IOEVE_WheelNotches(const IOEVE* event);
// Builds the event of a window message as the window procedure does; null for messages that make
// no input event, or when memory runs out.
IOEVE* IOEVE_FromMessage(uint32_t message, uint32_t wparam, uint32_t lparam);
