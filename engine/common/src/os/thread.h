// THREAD: a thread started with a signal channel and stopped by a terminate handshake with a time-out.
#pragma once
#include <cstdint>

#include "engine/common/src/os/besig.h"

struct PLAT_Thread;

// Start routine of a thread; its result is the exit code.
typedef uint32_t (*THREAD_ROUTINE)(void* parameter);

// Thread record; users may derive from it to carry more channels.
struct THREAD {
  uint32_t reserved = 0;
  BESIG* signals = nullptr;      // side 1 = creator, side 2 = the thread
  PLAT_Thread* handle = nullptr;
  uint32_t id = 0;
};

// Creates the channel and starts routine(parameter), suspended unless runFlag is 1; posts SIG_CREATED
// from side 2. 0, or -1 (channel destroyed again) on failure.
int16_t Thread_Create(THREAD* thread, THREAD_ROUTINE routine, void* parameter, int32_t runFlag);
// Lets a thread created suspended run; 0, or -1 when it was running already.
int16_t THREAD_Resume(THREAD* thread);
// Called on the thread itself: posts SIG_EXITING from side 2 and ends the calling thread.
[[noreturn]] void THREAD_Exit(THREAD* thread, uint32_t code);
// Posts SIG_TERMINATE and waits up to `timeout` ms (polling every millisecond, with one look after the
// time-out) for SIG_EXITING; 0 or -1.
int16_t THREAD_Stop(THREAD* thread, uint32_t timeout);
// Destroys the signal channel and gives up the handle; 0 or -1.
int16_t THREAD_Free(THREAD* thread);
// Called on the thread: takes its mailbox and returns 1 when SIG_TERMINATE was in it.
int32_t THREAD_StopRequested(THREAD* thread);
