// The common start of a screen-loop pass: exit, inactivity, repaint after re-activation, input and step.
#include <gtest/gtest.h>

#include "engine/common/src/call/orvix.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/prgframe.h"
#include "engine/platform/plat_messages.h"

namespace {

// A global counts handler calls, because the handler receives only an untyped pointer.
int g_keys = 0;
void CountKey(void*) { ++g_keys; }

// A frame that counts its redraws and steps, and notes the keys handled when it last stepped.
class CountingFrame : public PRGFRAME_BASE {
 public:
  int16_t Redraw() override {
    ++redraws;
    return 0;
  }
  int16_t Step() override {
    ++steps;
    // Recording the key count at step time shows whether queued input was dispatched before the
    // step or after it.
    keysAtStep = g_keys;
    return 0;
  }
  int redraws = 0;
  int steps = 0;
  int keysAtStep = -1;
};

TEST(FramePass, StatusDecidesWhatThePassDoes) {
  struct Case {
    uint32_t status;
    FRAMEPASS_RESULT result;
    int redraws, steps;
    uint32_t statusAfter;
  };
  // Exit wins over inactive and repaint and leaves every bit set. Inactive idles and keeps a
  // pending repaint for later. Repaint alone redraws once, steps, and clears its bit.
  const Case cases[] = {
      {0, FRAMEPASS_RUN, 0, 1, 0},
      {STATUS_EXIT, FRAMEPASS_EXIT, 0, 0, STATUS_EXIT},
      {STATUS_EXIT | STATUS_INACTIVE | STATUS_REPAINT, FRAMEPASS_EXIT, 0, 0,
       STATUS_EXIT | STATUS_INACTIVE | STATUS_REPAINT},
      {STATUS_INACTIVE, FRAMEPASS_IDLE, 0, 0, STATUS_INACTIVE},
      {STATUS_INACTIVE | STATUS_REPAINT, FRAMEPASS_IDLE, 0, 0, STATUS_INACTIVE | STATUS_REPAINT},
      {STATUS_REPAINT, FRAMEPASS_RUN, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // A fresh control object and frame for each case keep counts and status from carrying over.
    GLOBAL_CONTROL_BASE control;
    CountingFrame frame;
    control.SetStatus(c.status);
    EXPECT_EQ(FRAMEPASS_Run(&frame, &control), c.result) << c.status;
    EXPECT_EQ(frame.redraws, c.redraws) << c.status;
    EXPECT_EQ(frame.steps, c.steps) << c.status;
    // Each status bit is checked on its own, so a wrong bit is named in the failure.
    for (uint32_t bit : {STATUS_REPAINT, STATUS_INACTIVE, STATUS_EXIT}) {
      EXPECT_EQ(control.TestStatus(bit), (c.statusAfter & bit) ? 1 : 0) << c.status << " bit " << bit;
    }
  }
}

TEST(FramePass, ARunningPassDispatchesTheQueuedInputBeforeTheStep) {
  GLOBAL_CONTROL_BASE control;
  control.orvix = ORVIX_Create(64);
  ASSERT_NE(control.orvix, nullptr);
  ASSERT_EQ(ORVIX_ReserveDefaults(control.orvix), 0);
  // The input queue is created after the default slots are reserved; the queue dispatches through
  // them.
  ASSERT_EQ(control.InitReadeve(), 0);
  CountingFrame frame;
  ASSERT_EQ(control.PRGFRAME_AddNewFrame(&frame, 10, CountKey, nullptr), 0);
  // Reset because the global outlives earlier tests.
  g_keys = 0;
  MTX_QLIST_Put(control.inputQueue, IOEVE_FromMessage(WM_KEYUP, VK_ESCAPE, 0), IOEVE_QUEUE_SIZE);
  control.SetStatus(STATUS_INACTIVE);
  EXPECT_EQ(FRAMEPASS_Run(&frame, &control), FRAMEPASS_IDLE);
  EXPECT_EQ(g_keys, 0);  // an inactive program leaves its input queued
  EXPECT_EQ(MTX_QLIST_Count(control.inputQueue), 1);
  control.ClearStatus(STATUS_INACTIVE);
  // Once active, the pass dispatches the queued key, empties the queue, then steps.
  EXPECT_EQ(FRAMEPASS_Run(&frame, &control), FRAMEPASS_RUN);
  EXPECT_EQ(g_keys, 1);
  EXPECT_EQ(MTX_QLIST_Count(control.inputQueue), 0);
  EXPECT_EQ(frame.keysAtStep, 1);
  // Teardown runs in reverse: the frame goes first, then the queue, then the Orvix system.
  control.PRGFRAME_Remove(10);
  control.DestroyInputQueue();
  ORVIX_Destroy(control.orvix);
}

}  // namespace
