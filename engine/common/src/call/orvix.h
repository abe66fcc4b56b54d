// ORVIX: a fixed number of numbered slots, each holding a list of handler functions. Code reserves
// a slot, adds handlers to it and fires it with a data pointer; the handlers run in the order added,
// on the firing thread. The programs use the 13 default slots for input events.
//
// Locking: the system mutex guards the slot flags; each slot's handler list has its own mutex,
// which firing holds while the handlers run. The system mutex is only ever taken inside a list's
// mutex, never around it, so handlers may call every ORVIX operation and other threads only wait
// for the one slot being fired.
#pragma once
#include <cstdint>

#include "engine/base/src/mutx.h"
#include "engine/common/src/list/bitflags.h"
#include "engine/common/src/list/mtx_qlist.h"

// Slot flags.
inline constexpr uint32_t ORVIX_SLOT_FREE = 0x01;
inline constexpr uint32_t ORVIX_SLOT_RESERVED = 0x02;
inline constexpr uint32_t ORVIX_SLOT_HANDLERS = 0x04;  // handlers were added since the reservation

// Slot count used when ORVIX_Create is asked for none.
inline constexpr int32_t ORVIX_DEFAULT_COUNT = 128;

// Default slots, reserved in this order by ORVIX_ReserveDefaults.
enum ORVIX_DEFAULT_SLOT : int32_t {
  ORVIX_LEFT_DOWN = 0,    // left button down and left double click
  ORVIX_MIDDLE_DOWN = 1,  // middle button down and middle double click
  ORVIX_RIGHT_DOWN = 2,   // right button down and right double click
  ORVIX_LEFT_UP = 3,
  ORVIX_MIDDLE_UP = 4,
  ORVIX_RIGHT_UP = 5,
  ORVIX_MOUSE_MOVE = 6,
  ORVIX_KEY_UP = 7,
  ORVIX_KEY_DOWN = 8,
  ORVIX_WHEEL = 9,        // mouse wheel
  // 10 and 11 are reserved and get no events.
  ORVIX_CHARACTER = 12,
  ORVIX_DEFAULT_SLOTS = 13,
};

// A handler; receives the data pointer given to ORVIX_Fire.
typedef void (*ORVIX_HANDLER)(void* data);

struct ORVIX_SLOT {
  BITFLAGS flags;        // ORVIX_SLOT bits
  MTX_QLIST* handlers;   // data pointers are the handler functions, size 0
};

struct ORVIX {
  BITFLAGS state;        // no bit is used
  ORVIX_SLOT* slots;     // `slotCount` slots
  MUTX mutex;            // guards the slot flags
  int32_t slotCount;
  uint32_t reserved;     // 0
};

// Creates a system with `slotCount` free slots (<= 0 means ORVIX_DEFAULT_COUNT); null on failure.
ORVIX* ORVIX_Create(int32_t slotCount);
// Destroys every handler list (the handlers themselves are functions), the mutex and the system;
// 0, or -1 for null. No other thread may use the system any more.
int16_t ORVIX_Destroy(ORVIX* system);
// Reserves `slot` if it is free, or with -1 the first free slot; returns the slot, or -1.
int32_t ORVIX_Reserve(ORVIX* system, int32_t slot);
// Empties the slot's handler list and marks it free; 0, or -1 for a slot outside the table.
int16_t ORVIX_Release(ORVIX* system, int32_t slot);
// Appends a handler to a reserved slot; 0, or -1 (slot not reserved or outside the table, no memory).
int16_t ORVIX_AddHandler(ORVIX* system, int32_t slot, ORVIX_HANDLER handler);
// Removes the first entry of that handler from the slot; 0, or -1 when it is not there.
int16_t ORVIX_RemoveHandler(ORVIX* system, int32_t slot, ORVIX_HANDLER handler);
// Calls every handler of the slot in the order added, with `data`, on the calling thread. Handlers
// added while firing run from the next firing on; handlers removed while firing are not called.
// 0, or -1 for a slot outside the table or when memory runs out.
int16_t ORVIX_Fire(ORVIX* system, int32_t slot, void* data);
// Reserves the default slots 0..ORVIX_DEFAULT_SLOTS-1, each as the first free slot; 0, or -1 when
// any of them does not come out as its own number.
int16_t ORVIX_ReserveDefaults(ORVIX* system);
