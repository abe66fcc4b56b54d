#include <gtest/gtest.h>

#include <atomic>

#include "engine/common/src/os/besig.h"
#include "engine/common/src/os/thread.h"
#include "engine/common/src/os/timing.h"

namespace {

TEST(SignalChannel, EachSideTakesOnlyWhatTheOtherPosted) {
  BESIG* channel = BESIG_Create();
  ASSERT_NE(channel, nullptr);
  BESIG_Post(channel, SIG_GO, 1);
  BESIG_Post(channel, SIG_TERMINATE, 1);
  BESIG_Post(channel, SIG_EXITING, 2);
  EXPECT_EQ(channel->pending, 1);
  EXPECT_EQ(BESIG_Take(channel, 2), uint32_t(SIG_GO | SIG_TERMINATE));
  EXPECT_EQ(channel->pending, 0);
  EXPECT_EQ(BESIG_Take(channel, 2), 0u);  // a take clears the whole mailbox
  BESIG_Post(channel, SIG_STOP | SIG_EXITING, 2);
  EXPECT_EQ(BESIG_TakeBits(channel, 1, SIG_STOP | SIG_GO), uint32_t(SIG_STOP));  // only the asked bits
  EXPECT_EQ(BESIG_TakeBits(channel, 1, SIG_STOP), 0u);
  EXPECT_EQ(BESIG_Take(channel, 1), uint32_t(SIG_EXITING));
  BESIG_Post(channel, SIG_STOP, 7);        // any side but 1 posts for side 1
  EXPECT_EQ(BESIG_Take(channel, 1), uint32_t(SIG_STOP));
  BESIG_WaitIdle(channel, 1);               // idle after the take: returns at once
  EXPECT_EQ(BESIG_Destroy(channel), 0);
}

struct Worker {
  THREAD thread;
  std::atomic<int> loops{0};
};

uint32_t RunUntilTerminated(void* param) {
  auto* worker = static_cast<Worker*>(param);
  while (!THREAD_StopRequested(&worker->thread)) {
    ++worker->loops;
    TIMING_Sleep(2);
  }
  THREAD_Exit(&worker->thread, 3);
}

TEST(Thread, StopsThroughTheTerminateHandshake) {
  Worker worker;
  ASSERT_EQ(Thread_Create(&worker.thread, RunUntilTerminated, &worker, 1), 0);
  EXPECT_NE(worker.thread.id, 0u);
  EXPECT_EQ(BESIG_Take(worker.thread.signals, 1) & SIG_CREATED, uint32_t(SIG_CREATED));
  while (worker.loops < 3) TIMING_Sleep(1);
  EXPECT_EQ(THREAD_Stop(&worker.thread, 2000), 0);
  EXPECT_EQ(THREAD_Free(&worker.thread), 0);
}

uint32_t WaitForGoThenExit(void* param) {
  auto* worker = static_cast<Worker*>(param);
  worker->loops = 1;
  THREAD_Exit(&worker->thread, 0);
}

TEST(Thread, SuspendedUnlessRunFlagIsOneAndStopSeesAnEarlyExit) {
  Worker worker;
  ASSERT_EQ(Thread_Create(&worker.thread, WaitForGoThenExit, &worker, 0), 0);
  TIMING_Sleep(20);
  EXPECT_EQ(worker.loops, 0);
  EXPECT_EQ(THREAD_Resume(&worker.thread), 0);
  while (worker.loops == 0) TIMING_Sleep(1);
  TIMING_Sleep(5);
  // The thread has posted SIG_EXITING already: the first poll sees it.
  uint32_t start = TIMING_Ticks();
  EXPECT_EQ(THREAD_Stop(&worker.thread, 1000), 0);
  EXPECT_LT(TIMING_Ticks() - start, 500u);  // well short of the 1000 ms time-out, even on a loaded machine
  EXPECT_EQ(THREAD_Free(&worker.thread), 0);
}

uint32_t IgnoreTerminate(void* param) {
  auto* stop = static_cast<std::atomic<bool>*>(param);
  while (!*stop) TIMING_Sleep(2);
  return 0;
}

TEST(Thread, StopTimesOutWhenTheThreadDoesNotAnswer) {
  std::atomic<bool> stop{false};
  THREAD thread;
  ASSERT_EQ(Thread_Create(&thread, IgnoreTerminate, &stop, 1), 0);
  EXPECT_EQ(THREAD_Stop(&thread, 120), -1);
  stop = true;
  TIMING_Sleep(10);
  EXPECT_EQ(THREAD_Free(&thread), 0);
}

struct Exited {
  THREAD thread;
  std::atomic<bool> posted{false};
};

uint32_t PostExitingAndReturn(void* param) {
  auto* exited = static_cast<Exited*>(param);
  BESIG_Post(exited->thread.signals, SIG_EXITING, 2);
  exited->posted = true;
  return 0;
}

TEST(Thread, StopLooksForTheExitOnceMoreWhenTheTimeOutHasPassed) {
  // With no time left (a zero time-out, or a machine that stalled through the last sleep) an exit
  // that is already posted must still be seen, not reported as a thread that did not answer.
  Exited exited;
  ASSERT_EQ(Thread_Create(&exited.thread, PostExitingAndReturn, &exited, 1), 0);
  while (!exited.posted) TIMING_Sleep(1);
  EXPECT_EQ(THREAD_Stop(&exited.thread, 0), 0);
  EXPECT_EQ(THREAD_Free(&exited.thread), 0);
}

}  // namespace
