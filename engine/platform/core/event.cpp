// Auto-reset events over a POSIX mutex and condition variable on the monotonic clock.
#include "engine/platform/plat_event.h"

#include <pthread.h>
#include <time.h>

#include <cstdlib>

// `signalled` is read and changed only under `lock`; a wait consumes it, so one signal releases
// one wait.
struct PLAT_Event {
  pthread_mutex_t lock;
  pthread_cond_t changed;
  bool signalled;
};

PLAT_Event* PLAT_EventCreate() {
  auto* event = static_cast<PLAT_Event*>(std::malloc(sizeof(PLAT_Event)));
  if (!event) return nullptr;
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // Timeouts run on the monotonic clock, which wall-clock changes do not move; the deadline is
  // read from the same clock.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  const bool ok = pthread_mutex_init(&event->lock, nullptr) == 0 && pthread_cond_init(&event->changed, &attr) == 0;
  pthread_condattr_destroy(&attr);
  if (!ok) {
    std::free(event);
    return nullptr;
  }
  event->signalled = false;
  return event;
}

void PLAT_EventDestroy(PLAT_Event* event) {
  if (!event) return;
  pthread_cond_destroy(&event->changed);
  pthread_mutex_destroy(&event->lock);
  std::free(event);
}

// A signal before any wait stays set and is not lost; several signals before a wait count as one.
void PLAT_EventSignal(PLAT_Event* event) {
  pthread_mutex_lock(&event->lock);
  event->signalled = true;
  pthread_cond_signal(&event->changed);
  pthread_mutex_unlock(&event->lock);
}

int PLAT_EventWait(PLAT_Event* event, uint32_t timeoutMs) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  // Carries whole seconds: 900 000 000 ns plus 250 ms gives 1 150 000 000, so one second moves
  // over.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&event->lock);
  int waited = 0;
  while (!event->signalled && waited == 0) waited = pthread_cond_timedwait(&event->changed, &event->lock, &deadline);
  // 1 when signalled, 0 on timeout; a signal that lands together with the timeout still counts,
  // and the flag is cleared either way.
  const int result = event->signalled ? 1 : 0;
  event->signalled = false;
  pthread_mutex_unlock(&event->lock);
  return result;
}
