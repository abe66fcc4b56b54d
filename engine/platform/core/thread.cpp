// POSIX threads and recursive mutexes behind plat_thread.h.
#include "engine/platform/plat_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

struct PLAT_Mutex {
  pthread_mutex_t handle;
};

struct PLAT_Thread {
  PLAT_ThreadProc proc;
  void* param;
  pthread_mutex_t gateLock;
  pthread_cond_t gate;
  bool released;             // the thread may run
  std::atomic<uint32_t> id;  // kernel thread id, set by the thread before it runs its routine
  std::atomic<int> refs;     // one for the creator's handle, one for the running thread
};

static void DropThreadRef(PLAT_Thread* thread) {
  if (thread->refs.fetch_sub(1) == 1) {
    pthread_cond_destroy(&thread->gate);
    pthread_mutex_destroy(&thread->gateLock);
    std::free(thread);
  }
}

PLAT_Mutex* PLAT_MutexCreate(int owned) {
  auto* mutex = static_cast<PLAT_Mutex*>(std::malloc(sizeof(PLAT_Mutex)));
  if (!mutex) return nullptr;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  int rc = pthread_mutex_init(&mutex->handle, &attr);
  pthread_mutexattr_destroy(&attr);
  if (rc != 0) {
    std::free(mutex);
    return nullptr;
  }
  if (owned) pthread_mutex_lock(&mutex->handle);
  return mutex;
}

void PLAT_MutexDestroy(PLAT_Mutex* mutex) {
  if (!mutex) return;
  pthread_mutex_destroy(&mutex->handle);
  std::free(mutex);
}

int PLAT_MutexLock(PLAT_Mutex* mutex, int wait) {
  if (!mutex) return 0;
  int rc = wait ? pthread_mutex_lock(&mutex->handle) : pthread_mutex_trylock(&mutex->handle);
  return rc == 0 ? 1 : 0;
}

int PLAT_MutexUnlock(PLAT_Mutex* mutex) {
  if (!mutex) return -1;
  return pthread_mutex_unlock(&mutex->handle) == 0 ? 0 : -1;
}

uint32_t PLAT_CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

int PLAT_ThreadLowerPriority() {
  // The weakest nice value: a raised one of 10 still took a quarter or so of a busy processor and
  // delayed the program's other threads each time they woke. The idle scheduling class would give
  // way even more, but starves the thread for as long as the processor stays busy. On Linux the
  // nice value belongs to the thread named by its id.
  constexpr int kBackgroundNice = 19;
  return setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice) == 0 ? 0 : -1;
}

namespace {
// Drops the running thread's reference however the routine ends (return or PLAT_ThreadExit).
struct RunningRef {
  PLAT_Thread* thread;
  ~RunningRef() { DropThreadRef(thread); }
};
}  // namespace

static void* ThreadTrampoline(void* arg) {
  auto* thread = static_cast<PLAT_Thread*>(arg);
  RunningRef ref{thread};
  pthread_mutex_lock(&thread->gateLock);
  thread->id.store(PLAT_CurrentThreadId());
  pthread_cond_broadcast(&thread->gate);
  while (!thread->released) pthread_cond_wait(&thread->gate, &thread->gateLock);
  pthread_mutex_unlock(&thread->gateLock);
  thread->proc(thread->param);
  return nullptr;
}

PLAT_Thread* PLAT_ThreadCreate(PLAT_ThreadProc proc, void* param, int suspended) {
  if (!proc) return nullptr;
  auto* thread = static_cast<PLAT_Thread*>(std::malloc(sizeof(PLAT_Thread)));
  if (!thread) return nullptr;
  thread->proc = proc;
  thread->param = param;
  pthread_mutex_init(&thread->gateLock, nullptr);
  pthread_cond_init(&thread->gate, nullptr);
  thread->released = !suspended;
  new (&thread->id) std::atomic<uint32_t>(0);
  new (&thread->refs) std::atomic<int>(2);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, ThreadTrampoline, thread);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    thread->refs.store(1);
    DropThreadRef(thread);
    return nullptr;
  }
  // Wait until the thread has published its id, so the handle can answer at once.
  pthread_mutex_lock(&thread->gateLock);
  while (thread->id.load() == 0) pthread_cond_wait(&thread->gate, &thread->gateLock);
  pthread_mutex_unlock(&thread->gateLock);
  return thread;
}

int PLAT_ThreadResume(PLAT_Thread* thread) {
  if (!thread) return -1;
  pthread_mutex_lock(&thread->gateLock);
  bool wasReleased = thread->released;
  thread->released = true;
  pthread_cond_broadcast(&thread->gate);
  pthread_mutex_unlock(&thread->gateLock);
  return wasReleased ? -1 : 0;
}

uint32_t PLAT_ThreadIdOf(const PLAT_Thread* thread) { return thread ? thread->id.load() : 0; }

void PLAT_ThreadRelease(PLAT_Thread* thread) {
  if (thread) DropThreadRef(thread);
}

void PLAT_ThreadExit(uint32_t code) {
  pthread_exit(reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
}

void PLAT_Sleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

uint32_t PLAT_TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
