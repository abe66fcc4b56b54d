// MUTX: the engine's mutex object, recursive for the owning thread.
#pragma once
#include <atomic>
#include <cstdint>

struct PLAT_Mutex;

// Mutex record; may be embedded in another record (MUTX_Init) or allocated (MUTX_Create).
struct MUTX {
  std::atomic<uint32_t> state;  // 1 = free, 2 = held by the last locker (informational)
  PLAT_Mutex* handle;           // host mutex; null when closed
};

// Creates a mutex, owned by the caller when mode is 1 (state 2), else free (state 1); null on failure.
MUTX* MUTX_Create(int32_t mode);
// Initialises an embedded mutex like MUTX_Create; 0 or -1.
int16_t MUTX_Init(MUTX* mutex, int32_t mode);
// Locks: wait != 0 waits without limit, wait == 0 tries once. Returns 1 when acquired, 0 when not.
int16_t MUTX_Lock(MUTX* mutex, int32_t wait);
// Releases one level of the caller's ownership; 0, or -1 when the caller does not hold it.
int16_t MUTX_Unlock(MUTX* mutex);
// Locks without limit, closes the handle and frees the record when freeObject is set; 0 or -1.
int16_t MUTX_Close(MUTX* mutex, int32_t freeObject);
// MUTX_Close with the free flag set.
int16_t MUTX_Destroy(MUTX* mutex);
