// The global control object's program frames and input queue, and the frame-rate limiter.
#include <gtest/gtest.h>

#include <vector>

#include "engine/common/src/call/orvix.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/prgframe.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/obj/korview.h"
#include "engine/platform/plat_messages.h"

namespace {

std::vector<int> g_calls;

void HandlerA(void*) { g_calls.push_back(1); }
void HandlerB(void*) { g_calls.push_back(2); }

// A global control object with an Orvix system holding the default slots.
class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    control.orvix = ORVIX_Create(64);
    ASSERT_NE(control.orvix, nullptr);
    ASSERT_EQ(ORVIX_ReserveDefaults(control.orvix), 0);
  }
  void TearDown() override { ORVIX_Destroy(control.orvix); }
  // Fires every input slot once and returns the handlers called, in order.
  std::vector<int> FireAll() {
    g_calls.clear();
    for (int32_t slot = 0; slot < ORVIX_DEFAULT_SLOTS; ++slot) ORVIX_Fire(control.orvix, slot, nullptr);
    return g_calls;
  }
  GLOBAL_CONTROL_BASE control;
};

TEST_F(FramesTest, AHandlerGoesToTheNineInputSlotsOnly) {
  ASSERT_EQ(control.PRGFRAME_AddNewFrame(this, 10, HandlerA, nullptr), 0);
  EXPECT_EQ(control.PRGFRAME_IsCurrent(10), 1);
  EXPECT_EQ(control.PRGFRAME_GetCurrentState(), 0);
  EXPECT_EQ(control.currentHandler, HandlerA);
  EXPECT_EQ(FireAll(), std::vector<int>(9, 1));  // slots 1, 4, 10 and 11 stay empty
  g_calls.clear();
  ORVIX_Fire(control.orvix, ORVIX_MIDDLE_DOWN, nullptr);
  EXPECT_TRUE(g_calls.empty());
  control.PRGFRAME_Remove(10);
}

TEST_F(FramesTest, AnEarlierFramesHandlerStaysAttachedUntilItsFrameGoes) {
  control.PRGFRAME_AddNewFrame(this, 10, HandlerA, nullptr);
  control.PRGFRAME_AddNewFrame(this, 11, HandlerB, nullptr);
  EXPECT_EQ(control.PRGFRAME_IsCurrent(11), 1);
  std::vector<int> both = FireAll();
  EXPECT_EQ(std::count(both.begin(), both.end(), 1), 9);
  EXPECT_EQ(std::count(both.begin(), both.end(), 2), 9);
  control.PRGFRAME_Remove(11);
  EXPECT_EQ(control.PRGFRAME_Current(), nullptr);
  EXPECT_EQ(control.PRGFRAME_GetCurrentState(), 0);
  control.PRGFRAME_SetCurrentState(2);  // nothing to set
  EXPECT_EQ(control.PRGFRAME_GetCurrentState(), 0);
  EXPECT_EQ(FireAll(), std::vector<int>(9, 1));
  control.PRGFRAME_Remove(10);
  EXPECT_TRUE(FireAll().empty());
}

TEST_F(FramesTest, AFrameWithoutAHandlerLeavesTheSlotsAlone) {
  control.PRGFRAME_AddNewFrame(this, 10, HandlerA, nullptr);
  control.PRGFRAME_AddNewFrame(this, 12, nullptr, nullptr);
  EXPECT_EQ(control.PRGFRAME_IsCurrent(12), 1);
  EXPECT_EQ(FireAll(), std::vector<int>(9, 1));
  control.PRGFRAME_Remove(12);
  control.PRGFRAME_Remove(10);
}

TEST_F(FramesTest, SwitchingMovesTheHandlerAndStatesGoByFrameId) {
  control.PRGFRAME_AddNewFrame(this, 10, HandlerA, nullptr);
  CALLBACK_INFODATA* first = control.PRGFRAME_Current();
  control.PRGFRAME_AddNewFrame(this, 11, HandlerB, nullptr);
  control.PRGFRAME_Switch(first);
  std::vector<int> calls = FireAll();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 2), 0);  // the switched-from handler is detached
  // The first frame's handler was never detached, so switching back attaches it a second time.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), 18);
  control.PRGFRAME_SetState(11, 1);
  control.PRGFRAME_SetState(99, 5);  // unknown id: nothing happens
  control.PRGFRAME_SetState(PRGFRAME_CURRENT, 2);
  EXPECT_EQ(control.PRGFRAME_GetCurrentState(), 2);
  control.PRGFRAME_Switch(nullptr);
  EXPECT_EQ(control.PRGFRAME_Current(), nullptr);
  EXPECT_EQ(FireAll(), std::vector<int>(9, 1));  // one of the two attachments went with the switch
  control.PRGFRAME_Remove(11);
  control.PRGFRAME_Remove(10);
  EXPECT_TRUE(FireAll().empty());
}

TEST_F(FramesTest, TheInputQueueDispatchesThroughTheSlotsAndDrains) {
  ASSERT_EQ(control.InitReadeve(), 0);
  control.PRGFRAME_AddNewFrame(this, 10, HandlerA, nullptr);
  for (uint32_t message : {WM_KEYUP, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN}) {
    IOEVE* event = IOEVE_FromMessage(message, VK_ESCAPE, 0);
    ASSERT_NE(event, nullptr);
    MTX_QLIST_Put(control.inputQueue, event, IOEVE_QUEUE_SIZE);
  }
  g_calls.clear();
  control.DispatchInputQueue();
  EXPECT_EQ(g_calls, (std::vector<int>{1, 1}));  // key up and right double click; middle has no handler
  EXPECT_EQ(MTX_QLIST_Count(control.inputQueue), 0);
  MTX_QLIST_Put(control.inputQueue, IOEVE_FromMessage(WM_CHAR, 'a', 0), IOEVE_QUEUE_SIZE);
  control.DrainInputQueue();
  EXPECT_EQ(MTX_QLIST_Count(control.inputQueue), 0);
  MTX_QLIST_Put(control.inputQueue, IOEVE_FromMessage(WM_CHAR, 'b', 0), IOEVE_QUEUE_SIZE);
  control.DestroyInputQueue();  // frees the event still queued
  EXPECT_EQ(control.inputQueue, nullptr);
  control.PRGFRAME_Remove(10);
}

TEST(StatusFlags, SetClearAndTest) {
  GLOBAL_CONTROL_BASE control;
  control.SetStatus(STATUS_REPAINT | STATUS_INACTIVE);
  EXPECT_EQ(control.TestStatus(STATUS_INACTIVE), 1);
  control.ClearStatus(STATUS_REPAINT | STATUS_INACTIVE);
  EXPECT_EQ(control.TestStatus(STATUS_REPAINT | STATUS_INACTIVE | STATUS_EXIT), 0);
}

TEST(FrameLimiter, SharesAndAveragesAt40FramesPerSecond) {
  struct Case {
    uint32_t took;
    uint32_t sleep;
  };
  // Right after a reset (40 ms in the sum): 10 ms -> average 50, sleep 15; 30 ms -> no sleep;
  // 0 ms -> min(25, 50) and the sums unchanged.
  const Case cases[] = {{10, 15}, {30, 0}, {0, 25}, {25, 0}, {100, 0}};
  for (const Case& c : cases) {
    PRGFRAME_BASE frame;
    frame.frameStart = 1000;
    EXPECT_EQ(frame.FrameWaitTime(1000 + c.took, 40), c.sleep) << c.took;
    EXPECT_EQ(frame.frameCount, c.took ? 1u : 0u);
    EXPECT_EQ(frame.frameTime, 40 + c.took);
  }
}

TEST(FrameLimiter, SleepsNoLongerThanTheAverageFrame) {
  PRGFRAME_BASE frame;
  uint32_t sleep = 0;
  for (int i = 0; i < 200; ++i) {
    frame.frameStart = 5000u * i;
    sleep = frame.FrameWaitTime(5000u * i + 5, 40);
  }
  EXPECT_EQ(sleep, 5u);  // (40 + 200 * 5) / 200 = 5, less than the 20 ms left of the share
  // A frame start just before the tick counter wraps still measures the right time.
  PRGFRAME_BASE wrap;
  wrap.frameStart = 0xFFFFFFFBu;
  EXPECT_EQ(wrap.FrameWaitTime(5, 40), 15u);
  // A very long frame does not wrap into a sleep.
  PRGFRAME_BASE slow;
  slow.frameStart = 0;
  EXPECT_EQ(slow.FrameWaitTime(40000, 40), 0u);
  EXPECT_EQ(frame.ResetTiming(), 0);
  EXPECT_EQ(frame.frameTime, 40u);
  EXPECT_EQ(frame.frameCount, 0u);
}

}  // namespace

TEST(ViewControl, TheDefaultViewCoversTheScreenAndGoesWithTheControl) {
  GFXOBJ16 screen;
  GFXOBJ16_Init(&screen);
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 80, 60, 0), 0);
  GLOBAL_CONTROL_BASE control;
  ASSERT_EQ(control.InitViewCtrl(&screen, 8, 80, 60), 0);
  ASSERT_NE(control.viewCtrl, nullptr);
  EXPECT_EQ(control.viewCtrl->GetView(0), control.defaultView);
  const GFXRECT area = control.defaultView->GetViewRect();
  EXPECT_EQ(area.width, 80);
  EXPECT_EQ(area.height, 60);
  EXPECT_EQ(control.viewCtrl->DrawAll(), 0) << "an empty view without a background draws nothing";
  control.ReleaseViewCtrl();
  EXPECT_EQ(control.viewCtrl, nullptr);
  EXPECT_EQ(control.defaultView, nullptr);
  GFXOBJ16_Clear(&screen);
}
