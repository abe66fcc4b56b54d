// State shared by the parts of the start-up frame (internal to engine/frame).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/common/src/os/thread.h"
#include "engine/frame/src/mainframe.h"

struct PLAT_Window;

// The main thread's record: its own signal channel (in THREAD) and the creation channel.
struct MAIN_THREAD : THREAD {
  BESIG* createFlag = nullptr;
};

struct MAIN_STATE {
  const MAIN_VALUES* values = nullptr;
  GLOBAL_CONTROL_BASE* control = nullptr;
  std::atomic<uint8_t> inputSuspended{1};   // while set the window procedure drops input and paint
  uint16_t mainThreadRunning = 0;           // first thread only
  MAIN_THREAD* mainThread = nullptr;
  uint8_t mainThreadEnded = 0;              // the loop took SIG_EXITING: nothing left to stop
  PLAT_Window* window = nullptr;
  std::atomic<int32_t> exitCode{0};
  int16_t pixelCode = 0;
  char versionText[160] = {};
  std::atomic<bool> startFailed{false};    // startFailure holds the cause
  char startFailure[200] = {};
};

extern MAIN_STATE MAIN_State;

// Start-up stages; each returns 0 or -1 and logs its own failures.
int16_t MAIN_PrimaryInit();
int16_t MAIN_WindowsInit(const char* title);
int16_t MAIN_SecondaryInit();
// Stops the main thread (5000 ms limit) and releases it and the Orvix system; 0, or -1 when the
// thread did not stop in time (its record and the Orvix system are then kept for it).
int16_t MAIN_StopMainThread();
// Releases the engine: file control, input queue, frame statistics (written to their file), leak
// report, log, global control, memory.
// 0, -2 when closing the log fails, -1 when releasing the memory system fails.
int16_t MAIN_Shutdown();
// The process exit status of a failed start: MAIN_EXIT_START_FAILED with its cause written to
// standard error once, or `otherwise` when no cause was recorded.
int MAIN_StartFailureStatus(int otherwise);
// The window procedure.
intptr_t MainWndProc(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Turns logging off for the life of the process, unless ENGINE_LOG asks for diagnosis output.
void MAIN_LogSwitches();
// Creates the program's log (with ENGINE_LOG: to that file or to stderr); null on failure.
struct LOG* MAIN_CreateLog();
