// Threads with signal-channel handshakes over the platform threads.
#include "engine/common/src/os/thread.h"

#include "engine/common/src/os/ticktimer.h"
#include "engine/common/src/os/timing.h"
#include "engine/platform/plat_thread.h"

int16_t Thread_Create(THREAD* thread, THREAD_ROUTINE routine, void* parameter, int32_t runFlag) {
  if (!thread || !routine) return -1;
  thread->signals = BESIG_Create();
  if (!thread->signals) return -1;
  // SIG_CREATED goes in before the thread can run, so the routine never races with it.
  BESIG_Post(thread->signals, SIG_CREATED, 2);
  thread->handle = PLAT_ThreadCreate(routine, parameter, runFlag != 1);
  if (!thread->handle) {
    BESIG_Destroy(thread->signals);
    thread->signals = nullptr;
    return -1;
  }
  thread->id = PLAT_ThreadIdOf(thread->handle);
  return 0;
}

int16_t THREAD_Resume(THREAD* thread) {
  if (!thread || !thread->handle) return -1;
  return PLAT_ThreadResume(thread->handle) == 0 ? 0 : -1;
}

void THREAD_Exit(THREAD* thread, uint32_t code) {
  BESIG_Post(thread->signals, SIG_EXITING, 2);
  PLAT_ThreadExit(code);
}

namespace {
// How often THREAD_Stop looks for the exit. A thread usually ends within a millisecond of being
// told; the caller (often a server's main thread, removing a connection) waits this long at least.
constexpr uint32_t kStopPollMs = 1;
}  // namespace

int16_t THREAD_Stop(THREAD* thread, uint32_t timeout) {
  BESIG_Post(thread->signals, SIG_TERMINATE, 1);
  TICKTIMER timer;
  timer.Start(timeout);
  // The mailbox is looked at before the time-out is tested, so an exit posted during the last sleep
  // (or before a zero time-out) is still seen.
  for (;;) {
    if (BESIG_Take(thread->signals, 1) & SIG_EXITING) return 0;
    if (timer.Expired()) return -1;
    TIMING_Sleep(kStopPollMs);
  }
}

int16_t THREAD_Free(THREAD* thread) {
  if (!thread || !thread->signals) return -1;
  if (BESIG_Destroy(thread->signals) != 0) return -1;
  thread->signals = nullptr;
  PLAT_ThreadRelease(thread->handle);
  thread->handle = nullptr;
  return 0;
}

int32_t THREAD_StopRequested(THREAD* thread) {
  return (BESIG_Take(thread->signals, 2) & SIG_TERMINATE) ? 1 : 0;
}
