// The end of a driver thread and the controller's wait for it.
#include "engine/common/src/os/thread.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netthreads.h"

uint32_t NETDRV_EndThread(THREAD* thread, std::atomic<int32_t>* finished, uint32_t code) {
  BESIG_Post(thread->signals, SIG_EXITING, 2);
  finished->store(1, std::memory_order_release);
  return code;
}

bool NETDRV_WaitFinished(const std::atomic<int32_t>* finished, uint32_t timeoutMs) {
  const uint32_t start = TIMING_Ticks();
  while (finished->load(std::memory_order_acquire) == 0) {
    if (TIMING_Ticks() - start >= timeoutMs) return false;
    TIMING_Yield();
  }
  return true;
}
