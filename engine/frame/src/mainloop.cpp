// The program run: start-up, the message loop on the first thread, the window procedure and the
// exit sequence of a window close.
#include <cstdio>
#include <cstdlib>

#include "engine/common/src/base/log.h"
#include "engine/common/src/call/orvix.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/framestats.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainstate.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_window.h"

MAIN_STATE MAIN_State;

namespace {

constexpr uint32_t kExitGraceMs = 1000;
constexpr uint32_t kStopLimitMs = 5000;
constexpr uint32_t kIdleWaitMs = 2;  // how long the loop waits for host events when idle

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

bool IsInputMessage(uint32_t message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// Queues the input event of a message; false when input is suspended or no event could be made.
bool QueueInput(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (MAIN_State.inputSuspended.load()) return false;
  IOEVE* event = IOEVE_FromMessage(message, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam));
  if (!event) return false;
  if (MTX_QLIST_Put(MAIN_State.control->inputQueue, event, IOEVE_QUEUE_SIZE) != 0) {
    IOEVE_Free(event);
    return false;
  }
  return true;
}

int ProcessExitCode() {
  return MAIN_StartFailureStatus(MAIN_State.values->exitCodeFromProgram ? MAIN_State.exitCode.load() : 0);
}

[[noreturn]] void ExitSequence(PLAT_Window* window) {
  GLOBAL_CONTROL_BASE* control = MAIN_State.control;
  Info("MAIN: EXIT requested. Stop set.");
  MAIN_State.inputSuspended = 1;
  control->SetStatus(STATUS_EXIT);
  TIMING_Sleep(kExitGraceMs);
  if (MAIN_StopMainThread() != 0) {
    // The main thread still runs on the display, the input queue, the global control object and the
    // memory system: releasing any of them (or running the static destructors) would pull them from
    // under it, so the process ends here and leaves them to the system.
    std::fflush(nullptr);
    std::_Exit(ProcessExitCode());
  }
  GFXSYS_Remove(control->display);
  control->display = nullptr;
  control->DrainInputQueue();
  // The host window goes before the engine's memory is released: host libraries allocate through
  // the same global allocator and must be done with their blocks first.
  PLAT_WindowDestroy(window);
  PLAT_VideoStop();
  MAIN_Shutdown();
  std::exit(ProcessExitCode());
}

// Takes the main thread's flags for side 1 and acts on them.
void PollMainThread() {
  uint32_t flags = BESIG_Take(MAIN_State.mainThread->signals, 1);
  if (flags & SIG_STOP) MAIN_State.inputSuspended = 1;
  if (flags & SIG_GO) MAIN_State.inputSuspended = 0;
  if (flags & SIG_EXITING) {
    Info("MAIN got EXITING flag.");
    MAIN_State.mainThreadRunning = 0;
    MAIN_State.mainThreadEnded = 1;
    MAIN_State.inputSuspended = 1;
    PLAT_PostMessage(MAIN_State.window, WM_CLOSE, 0, 0);
  }
}

}  // namespace

intptr_t MainWndProc(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  GLOBAL_CONTROL_BASE* control = MAIN_State.control;
  switch (message) {
    case WM_DESTROY:
      PLAT_PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      if (MAIN_State.inputSuspended.load()) break;
      if (wparam & 0xFFFF) {
        control->ClearStatus(STATUS_INACTIVE);
      } else {
        control->SetStatus(STATUS_INACTIVE);
      }
      return 0;
    case WM_PAINT:
      if (MAIN_State.inputSuspended.load()) break;
      if (!control->TestStatus(STATUS_INACTIVE)) control->SetStatus(STATUS_REPAINT);
      break;
    case WM_CLOSE:
      ExitSequence(window);
    default:
      if (IsInputMessage(message) && QueueInput(message, wparam, lparam)) return 0;
      break;
  }
  return PLAT_DefWindowProc(window, message, wparam, lparam);
}

int16_t MAIN_StopMainThread() {
  MAIN_THREAD* thread = MAIN_State.mainThread;
  if (thread) {
    bool stopped = MAIN_State.mainThreadEnded || THREAD_Stop(thread, kStopLimitMs) == 0;
    MAIN_State.mainThreadRunning = 0;
    if (!stopped) {
      // A thread that is still running keeps its record and the callback system it dispatches
      // through: freeing them would pull them from under it.
      LOG_Write(nullptr, LOG_WARNING, "MAIN: MainThread did not stop in time.");
      return -1;
    }
    THREAD_Free(thread);
    BESIG_Destroy(thread->createFlag);
    delete thread;
    MAIN_State.mainThread = nullptr;
  }
  GLOBAL_CONTROL_BASE* control = MAIN_State.control;
  if (control && control->orvix) {
    ORVIX_Destroy(control->orvix);
    control->orvix = nullptr;
  }
  if (control) control->ReleaseSoundCtrl();
  return 0;
}

int MAIN_Run(const MAIN_VALUES* values) {
  MAIN_State.values = values;
  MAIN_State.inputSuspended = 1;
  MAIN_LogSwitches();
  if (MAIN_PrimaryInit() != 0) return MAIN_StartFailureStatus(0);
  Info("MAIN: Primary init done.");
  FRAMESTATS_Start(std::getenv("ENGINE_FRAMESTATS"));
  if (MAIN_WindowsInit(values->title) != 0) {
    Info("MAIN: Windows init failed.");
    MAIN_Shutdown();
    if (MAIN_State.window) PLAT_WindowDestroy(MAIN_State.window);
    PLAT_VideoStop();
    return MAIN_StartFailureStatus(0);
  }
  Info("MAIN: Windows init done.");
  if (MAIN_SecondaryInit() != 0) return MAIN_StartFailureStatus(0);
  Info("MAIN: Secondary init done.");
  BESIG_Post(MAIN_State.mainThread->signals, SIG_GO, 1);
  MAIN_State.mainThreadRunning = 1;
  MAIN_State.inputSuspended = 0;
  PLAT_Msg msg{};
  for (;;) {
    if (PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, kIdleWaitMs)) {
      if (msg.message == WM_QUIT) break;
      PLAT_TranslateMessage(&msg);
      PLAT_DispatchMessage(&msg);
    }
    if (MAIN_State.mainThreadRunning) PollMainThread();
    if (values->yieldInLoop && !MAIN_State.inputSuspended.load()) TIMING_Yield();
  }
  return values->exitCodeFromProgram ? MAIN_State.exitCode.load() : static_cast<int>(msg.wparam);
}
