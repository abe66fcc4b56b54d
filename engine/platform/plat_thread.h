// Threads, recursive mutexes, sleeping and the millisecond tick count of the host system.
#pragma once
#include <cstdint>

struct PLAT_Mutex;
struct PLAT_Thread;

// Entry routine of a platform thread; its result is the thread's exit code.
typedef uint32_t (*PLAT_ThreadProc)(void* param);

// Creates a recursive mutex, owned by the caller when `owned` is non-zero; null on failure.
PLAT_Mutex* PLAT_MutexCreate(int owned);
// Destroys a mutex that no thread holds.
void PLAT_MutexDestroy(PLAT_Mutex* mutex);
// Locks the mutex: waits without limit when `wait` is non-zero, else tries once. Returns 1 when held.
int PLAT_MutexLock(PLAT_Mutex* mutex, int wait);
// Releases one level of ownership held by the calling thread; 0, or -1 when the caller does not hold it.
int PLAT_MutexUnlock(PLAT_Mutex* mutex);

// Starts a detached thread running proc(param); with `suspended` it waits for PLAT_ThreadResume.
// Returns null when the thread cannot be created.
PLAT_Thread* PLAT_ThreadCreate(PLAT_ThreadProc proc, void* param, int suspended);
// Lets a thread created suspended start running; 0, or -1 when it was already running.
int PLAT_ThreadResume(PLAT_Thread* thread);
// The system-wide id of the thread (non-zero).
uint32_t PLAT_ThreadIdOf(const PLAT_Thread* thread);
// Gives up the creator's handle; the thread itself keeps running. The handle is invalid afterwards.
void PLAT_ThreadRelease(PLAT_Thread* thread);
// Ends the calling thread with the given exit code; does not return.
[[noreturn]] void PLAT_ThreadExit(uint32_t code);
// The id of the calling thread (non-zero).
uint32_t PLAT_CurrentThreadId();
// Lowers the calling thread's scheduling priority, for background work that must leave the
// processor to the rest of the program whenever it wants it; 0, or -1 when the system refuses.
int PLAT_ThreadLowerPriority();

// Suspends the calling thread for `ms` milliseconds; 0 gives up the rest of the time slice.
void PLAT_Sleep(uint32_t ms);
// Milliseconds since an arbitrary start, wrapping around at 2^32 like the classic tick count.
uint32_t PLAT_TickCount();
