// Input events: building them from window messages, their Orvix slots and draining the input queue.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/call/orvix.h"
#include "engine/common/src/io/iodispatch.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/platform/plat_messages.h"

namespace {

// Packs a point the way the mouse lparams here carry it, with x in the low 16 bits and y in the
// high 16 bits; by operator precedence Position(10, 20) is 20 << 16 | 10 = 0x0014000A.
constexpr uint32_t Position(uint16_t x, uint16_t y) { return static_cast<uint32_t>(y) << 16 | x; }

// A fresh event has every checked field at zero, and freeing it returns 0.
TEST(Ioeve, CreateGivesAZeroedEvent) {
  IOEVE* event = IOEVE_Create();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->kind.bits, 0u);
  EXPECT_EQ(event->detail.bits, 0u);
  EXPECT_EQ(event->reservedPointer, nullptr);
  // OR-ing the four fields checks that all of them are zero in one comparison.
  EXPECT_EQ(event->character | event->key | event->lparam | event->message, 0u);
  EXPECT_EQ(event->reserved | event->reserved2, 0u);
  EXPECT_EQ(event->x, 0);
  EXPECT_EQ(event->y, 0);
  EXPECT_EQ(IOEVE_Free(event), 0);
}

// Table-driven: each message is built into an event and checked for kind and detail bits,
// position, character and the raw message fields, and IOEVE_Slot is checked for the same message.
TEST(Ioeve, EventsBuiltFromWindowMessages) {
  struct Case {
    const char* what;
    uint32_t message;
    uint32_t wparam;
    uint32_t lparam;
    uint32_t kind;
    uint32_t detail;
    uint16_t x;
    uint16_t y;
    uint32_t character;
    int32_t slot;
  };
  const uint32_t at = Position(10, 20);
  // In the expected values, rows of one button share a detail bit and differ only in the low bits.
  // A held shift key leaves detail as it is, and double clicks share the slot of their button's
  // down message. The move with lparam 0xFFF6FFFB expects x 65531 and y 65526, the raw 16-bit
  // halves with no sign applied.
  const Case cases[] = {
      {"left double click", WM_LBUTTONDBLCLK, MK_LBUTTON, at, 0x12, 0x0D, 10, 20, 0, 0},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, at, 0x12, 0x09, 10, 20, 0, 0},
      {"left up", WM_LBUTTONUP, 0, at, 0x12, 0x0A, 10, 20, 0, 3},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, at, 0x12, 0x11, 10, 20, 0, 2},
      {"right up", WM_RBUTTONUP, 0, at, 0x12, 0x12, 10, 20, 0, 5},
      {"right double click", WM_RBUTTONDBLCLK, MK_RBUTTON, at, 0x12, 0x15, 10, 20, 0, 2},
      {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, at, 0x12, 0x21, 10, 20, 0, 1},
      {"middle up", WM_MBUTTONUP, 0, at, 0x12, 0x22, 10, 20, 0, 4},
      {"middle double click", WM_MBUTTONDBLCLK, MK_MBUTTON, at, 0x12, 0x25, 10, 20, 0, 1},
      {"move, left and right held", WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, at, 0x92, 0x19, 10, 20, 0, 6},
      {"move, middle held", WM_MOUSEMOVE, MK_MBUTTON | MK_SHIFT, at, 0x92, 0x21, 10, 20, 0, 6},
      {"move, nothing held", WM_MOUSEMOVE, 0, at, 0x92, 0x00, 10, 20, 0, 6},
      {"move left of and above the window", WM_MOUSEMOVE, 0, 0xFFF6FFFBu, 0x92, 0x00, 65531, 65526, 0, 6},
      {"Escape released", WM_KEYUP, VK_ESCAPE, 0xC0010001u, 0x20, 0x00, 0, 0, 0, 7},
      {"Enter pressed", WM_KEYDOWN, VK_RETURN, 0x001C0001u, 0x01, 0x00, 0, 0, 0, 8},
      {"character a-umlaut", WM_CHAR, 0xE4, 0x00280001u, 0x40, 0x00, 0, 0, 0xE4, 12},
      // The wheel is no mouse event (0x02): handlers of every button or move leave it alone.
      {"wheel away, left held", WM_MOUSEWHEEL, 0x00780000u | MK_LBUTTON, at, 0x110, 0x00, 10, 20, 0, 9},
  };
  for (const Case& c : cases) {
    // lparam is passed through unchanged, so the expected x and y are simply its two halves.
    IOEVE* event = IOEVE_FromMessage(c.message, c.wparam, c.lparam);
    ASSERT_NE(event, nullptr) << c.what;
    EXPECT_EQ(event->kind.bits, c.kind) << c.what;
    EXPECT_EQ(event->detail.bits, c.detail) << c.what;
    EXPECT_EQ(event->x, c.x) << c.what;
    EXPECT_EQ(event->y, c.y) << c.what;
    EXPECT_EQ(event->character, c.character) << c.what;
    // key holds wparam exactly as given, for mouse and wheel messages as well as for keys.
    EXPECT_EQ(event->key, c.wparam) << c.what;
    EXPECT_EQ(event->lparam, c.lparam) << c.what;
    EXPECT_EQ(event->message, c.message) << c.what;
    // The slot depends on the message alone, so IOEVE_Slot needs no event.
    EXPECT_EQ(IOEVE_Slot(c.message), c.slot) << c.what;
    // Freed inside the loop so no case leaves a block behind.
    IOEVE_Free(event);
  }
}

// Messages outside the handled set give a null event and slot -1, including WM_SYSKEYDOWN even
// though WM_KEYDOWN is handled. The refused builds must not leave any allocation behind.
TEST(Ioeve, OtherMessagesMakeNoEventAndHaveNoSlot) {
  const uint32_t messages[] = {WM_NULL, WM_DESTROY, WM_ACTIVATE, WM_PAINT, WM_CLOSE, WM_QUIT,
                               WM_SYSKEYDOWN, WM_TIMER, WM_USER, 523};
  // Held block count from the engine allocator, taken before the loop.
  const uint32_t before = [] {
    BL_MEMSTATS stats{};
    BL_GetMemStats(&stats);
    return stats.blocksHeld;
  }();
  for (uint32_t message : messages) {
    EXPECT_EQ(IOEVE_FromMessage(message, 1, 2), nullptr) << message;
    EXPECT_EQ(IOEVE_Slot(message), -1) << message;
  }
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  EXPECT_EQ(stats.blocksHeld, before);
}

// The wheel turn sits in the high word of wparam as a signed 16-bit value. Whole multiples of 120
// divide exactly (360 gives 3, -240 gives -2), and a nonzero turn under one notch counts as one in
// its own direction. A non-wheel message gives 0 even with the same wparam.
TEST(Ioeve, WheelNotchesAreSignedAndASmallTurnCountsAsOne) {
  const struct {
    uint32_t message;
    int16_t turn;
    int32_t notches;
  } cases[] = {
      {WM_MOUSEWHEEL, 120, 1}, {WM_MOUSEWHEEL, 360, 3}, {WM_MOUSEWHEEL, -120, -1}, {WM_MOUSEWHEEL, -240, -2},
      {WM_MOUSEWHEEL, 30, 1},  {WM_MOUSEWHEEL, -30, -1}, {WM_MOUSEWHEEL, 0, 0},     {WM_MOUSEMOVE, 120, 0},
  };
  for (const auto& c : cases) {
    // Casting to uint16_t first keeps a negative turn out of the low word: -120 becomes 0xFF88, so
    // wparam is 0xFF880000.
    const uint32_t wparam = static_cast<uint32_t>(static_cast<uint16_t>(c.turn)) << 16;
    IOEVE* event = IOEVE_FromMessage(c.message, wparam, Position(1, 2));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(IOEVE_WheelNotches(event), c.notches) << c.message << " " << c.turn;
    IOEVE_Free(event);
  }
  // A null event is answered with 0.
  EXPECT_EQ(IOEVE_WheelNotches(nullptr), 0);
}

// SetButton ORs the button's bits into kind and detail. Starting from 0x10 and 0x04, WM_RBUTTONUP
// adds kind 0x02 and detail 0x12, giving 0x12 and 0x16; those are the bits the table expects for a
// right button release.
TEST(Ioeve, SetButtonAddsToTheBitsAlreadySet) {
  IOEVE* event = IOEVE_Create();
  ASSERT_NE(event, nullptr);
  event->kind.bits = 0x10;
  event->detail.bits = 0x04;
  EXPECT_EQ(IOEVE_SetButton(event, WM_RBUTTONUP), 0);
  EXPECT_EQ(event->kind.bits, 0x12u);
  EXPECT_EQ(event->detail.bits, 0x16u);
  EXPECT_EQ(IOEVE_SetButton(event, WM_MOUSEMOVE), -1);  // not a button message: unchanged
  // A key message is refused the same way as a move.
  EXPECT_EQ(IOEVE_SetButton(event, WM_KEYDOWN), -1);
  EXPECT_EQ(event->kind.bits, 0x12u);
  EXPECT_EQ(event->detail.bits, 0x16u);
  IOEVE_Free(event);
}

// What the slot handlers saw: (slot, message, key) per event.
struct Seen {
  // Taken from the template argument of the Note instance that ran, not from the event.
  int32_t slot;
  uint32_t message;
  uint32_t key;
};
// Global because the handlers are plain functions that receive only the event pointer.
std::vector<Seen> g_seen;

// One instance per slot, so the recorded slot shows which handler list fired; data is the IOEVE
// being dispatched.
template <int32_t Slot>
void Note(void* data) {
  const auto* event = static_cast<const IOEVE*>(data);
  g_seen.push_back({Slot, event->message, event->key});
}

// Four built events and one event with no slot go through the queue. Only the three slots with
// handlers record anything, and events are freed whether or not a handler ran.
TEST(IoeveDispatch, DrainsTheQueueThroughTheDefaultSlotsAndFreesEveryEvent) {
  g_seen.clear();
  g_seen.reserve(8);  // the record of the handlers is not counted below
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  const uint32_t before = stats.blocksHeld;
  // 64 slots, enough for ORVIX_ReserveDefaults, which fails on a system of 12.
  ORVIX* system = ORVIX_Create(64);
  ASSERT_NE(system, nullptr);
  ASSERT_EQ(ORVIX_ReserveDefaults(system), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, ORVIX_LEFT_DOWN, Note<ORVIX_LEFT_DOWN>), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, ORVIX_KEY_UP, Note<ORVIX_KEY_UP>), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, ORVIX_CHARACTER, Note<ORVIX_CHARACTER>), 0);
  MTX_QLIST* queue = MTX_QLIST_Create();
  ASSERT_NE(queue, nullptr);

  const uint32_t messages[][2] = {{WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_MOUSEMOVE, 0}, {WM_KEYUP, VK_ESCAPE},
                                  {WM_CHAR, 'x'}};
  for (const auto& m : messages) {
    // With lparam 0 every event sits at 0,0, and each put adds IOEVE_QUEUE_SIZE to the queue's
    // total.
    ASSERT_EQ(MTX_QLIST_Put(queue, IOEVE_FromMessage(m[0], m[1], 0), IOEVE_QUEUE_SIZE), 0);
  }
  IOEVE* unknown = IOEVE_Create();  // an event whose message has no slot is freed unfired
  ASSERT_NE(unknown, nullptr);
  unknown->message = WM_PAINT;
  ASSERT_EQ(MTX_QLIST_Put(queue, unknown, IOEVE_QUEUE_SIZE), 0);
  EXPECT_EQ(queue->total, 5 * IOEVE_QUEUE_SIZE);

  // The count covers every event taken off the queue. That includes the move, whose slot is
  // reserved but has no handler, and the WM_PAINT event, which has no slot at all.
  EXPECT_EQ(IOEVE_DispatchQueue(queue, system), 5);
  EXPECT_EQ(MTX_QLIST_Count(queue), 0);
  // Handlers ran in queue order, and the double click reached the left-down slot.
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].slot, ORVIX_LEFT_DOWN);
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(g_seen[1].slot, ORVIX_KEY_UP);
  EXPECT_EQ(g_seen[1].key, VK_ESCAPE);
  EXPECT_EQ(g_seen[2].slot, ORVIX_CHARACTER);
  EXPECT_EQ(g_seen[2].key, uint32_t('x'));
  // Draining an empty queue reports 0.
  EXPECT_EQ(IOEVE_DispatchQueue(queue, system), 0);

  MTX_QLIST_Destroy(queue, 0);
  ORVIX_Destroy(system);
  BL_GetMemStats(&stats);
  // Equal counts show that the events, the queue and the system all went back to the allocator.
  EXPECT_EQ(stats.blocksHeld, before);
}

}  // namespace
