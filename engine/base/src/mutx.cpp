// MUTX over the platform's recursive mutex.
#include "engine/base/src/mutx.h"

#include <cstdlib>
#include <new>

#include "engine/platform/plat_thread.h"

int16_t MUTX_Init(MUTX* mutex, int32_t mode) {
  if (!mutex) return -1;
  mutex->handle = PLAT_MutexCreate(mode == 1);
  if (!mutex->handle) return -1;
  mutex->state = mode == 1 ? 2 : 1;
  return 0;
}

MUTX* MUTX_Create(int32_t mode) {
  // Allocated with the C run-time so that the memory manager can embed and use mutexes itself.
  void* storage = std::malloc(sizeof(MUTX));
  if (!storage) return nullptr;
  auto* mutex = new (storage) MUTX{};
  if (MUTX_Init(mutex, mode) != 0) {
    std::free(mutex);
    return nullptr;
  }
  return mutex;
}

int16_t MUTX_Lock(MUTX* mutex, int32_t wait) {
  if (!mutex || !mutex->handle) return 0;
  if (!PLAT_MutexLock(mutex->handle, wait != 0)) return 0;
  // The state is informational and the platform mutex already orders what it guards, so a relaxed
  // store is enough; a sequentially consistent one would add a full fence to every lock and unlock.
  mutex->state.store(2, std::memory_order_relaxed);
  return 1;
}

int16_t MUTX_Unlock(MUTX* mutex) {
  if (!mutex || !mutex->handle) return -1;
  // The state is written while the lock is still held: once released, the next holder may free it.
  // Only the holder writes it, so a load and a store do; an exchange would cost a locked instruction.
  uint32_t previous = mutex->state.load(std::memory_order_relaxed);
  mutex->state.store(1, std::memory_order_relaxed);
  if (PLAT_MutexUnlock(mutex->handle) != 0) {
    mutex->state.store(previous, std::memory_order_relaxed);
    return -1;
  }
  return 0;
}

int16_t MUTX_Close(MUTX* mutex, int32_t freeObject) {
  if (!mutex || !mutex->handle) return -1;
  if (!PLAT_MutexLock(mutex->handle, 1)) return -1;
  PLAT_MutexUnlock(mutex->handle);
  PLAT_MutexDestroy(mutex->handle);
  mutex->handle = nullptr;
  if (freeObject) std::free(mutex);
  return 0;
}

int16_t MUTX_Destroy(MUTX* mutex) { return MUTX_Close(mutex, 1); }
