// The three start-up stages: engine and services, window and display, main thread and callbacks.
#include <cstdio>

#include "engine/base/src/bfile.h"
#include "engine/base/src/blerror.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/call/orvix.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainstate.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/platform/plat_msgbox.h"
#include "engine/platform/plat_window.h"

namespace {

// The same file name sets up the file control in MAIN_PrimaryInit and is the file whose presence
// LocateMedia takes as proof that the medium was found.
constexpr const char* kConfigFile = "parcelo.ini";
constexpr int32_t kOrvixSlots = 64;

// Both helpers pass a null log. MAIN_PrimaryInit makes the program's log the default with
// LOG_SetDefault before its first Info call.
void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }
void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Base error messages go to the log at level 16.
void ErrorToLog(const char* text) { Error(text); }

// Releases the base file layer and the memory system (the first start-up failures).
void ReleaseMemory() {
  // The file layer is released before the memory system, the reverse of the order in which
  // MAIN_PrimaryInit starts them.
  FreeBL(nullptr);
  BL_FreeMemSystem(nullptr);
}

// Asks the file control to find the program's CD while the configuration file wants it; -1 when
// the user gives up.
int16_t LocateMedia(FILECTRL* files) {
  // When the file control has no medium pending, the stage succeeds at once and no dialog is
  // shown.
  if (!files->MediaPending()) return 0;
  files->SetSkipAB();
  for (;;) {
    // Each pass searches again for the configuration file, and a hit returns 0. Any answer but
    // Retry, such as Cancel or closing the box, ends the loop with -1.
    if (files->SearchMedia(kConfigFile)) return 0;
    int32_t answer = PLAT_MessageBox(MAIN_State.window, "Bitte legen Sie die CD ein.", "CD nicht gefunden!",
                                     MB_RETRYCANCEL);
    if (answer != IDRETRY) return -1;
  }
}

uint32_t MainThread(void* parameter);

// Records the cause of a failed start-up stage; -1.
int16_t StartFailed(const char* cause) {
  // MAIN_StartFailed keeps only the first cause it is given, so a later failure in the same
  // start-up does not replace it.
  MAIN_StartFailed(cause);
  return -1;
}

}  // namespace

int16_t MAIN_PrimaryInit() {
  const MAIN_VALUES* values = MAIN_State.values;
  // The memory mode must be set before the memory system starts, because the system is built in
  // that mode.
  BL_SetMemMode(values->memoryMode);
  if (BL_InitMemSystem(nullptr, values->memoryBlocks) != 0) return StartFailed("cannot start the memory manager");
  // Each failure branch undoes exactly the steps that already succeeded, newest first, and clears
  // MAIN_State.control once the control is deleted.
  if (InitBL() != 0) {
    BL_FreeMemSystem(nullptr);
    return StartFailed("cannot start the file layer");
  }
  auto* control = BL_NEW GLOBAL_CONTROL_BASE();
  if (!control) {
    ReleaseMemory();
    return StartFailed("out of memory");
  }
  MAIN_State.control = control;
  control->log = MAIN_CreateLog();
  if (!control->log) {
    delete control;
    MAIN_State.control = nullptr;
    ReleaseMemory();
    return StartFailed("cannot create the log");
  }
  LOG_SetDefault(control->log);
  Info(values->title);
  // From here on, base-layer errors go only to the callback, which writes them to the default log
  // at error level.
  BLERR_SetCallback(ErrorToLog);
  BLERR_SetOutputs(BLERR_OUT_CALLBACK);
  if (control->InitReadeve() != 0) {
    LOG_Close(control->log);
    control->log = nullptr;
    delete control;
    MAIN_State.control = nullptr;
    ReleaseMemory();
    return StartFailed("cannot make the input queue");
  }
  // MAIN_VersionText writes into the fixed 160-byte buffer through snprintf, so a longer text is
  // cut off rather than overflowing.
  MAIN_VersionText(MAIN_State.versionText, sizeof MAIN_State.versionText);
  Info(MAIN_State.versionText);
  if (control->InitFileCtrl(kConfigFile, values->fileTable, values->highestIndex) != 0) {
    return StartFailed("cannot set up the file control");
  }
  // After the file control is set up, the stage's result is that of the media search: 0, or -1
  // when the user gave up.
  return LocateMedia(control->fileCtrl);
}

int16_t MAIN_WindowsInit(const char* title) {
  const MAIN_VALUES* values = MAIN_State.values;
  PLAT_Window* window = PLAT_WindowCreate(title, MainWndProc, values->width, values->height);
  if (!window) return StartFailed("cannot open the window");
  MAIN_State.window = window;
  PLAT_WindowShow(window);
  // The display is opened on the window at 16 bits per pixel with double buffering, at the same
  // size as the window.
  GFXSYS* display = GFXSYS_Init(window, values->width, values->height, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  if (!display) return StartFailed("cannot open the display");
  MAIN_State.control->display = display;
  // pixelCode is only probed when the values ask for it. It becomes 5 when the green mask equals
  // 0x03E0 and 6 for any other mask.
  if (values->probePixelCode) MAIN_State.pixelCode = GFX_PixelFormat.green.mask == 0x03E0 ? 5 : 6;
  return 0;
}

int16_t MAIN_SecondaryInit() {
  GLOBAL_CONTROL_BASE* control = MAIN_State.control;
  // If either the creation signal or the thread cannot be made, the record is deleted and thread
  // is null. That null is the single failure test used below.
  auto* thread = BL_NEW MAIN_THREAD();
  if (thread) {
    thread->createFlag = BESIG_Create();
    if (!thread->createFlag) {
      Error("MAIN: Start MainThread CreateFlag failed.");
    } else if (Thread_Create(thread, MainThread, thread, 1) != 0) {
      Error("MAIN: Thread_Create failed.");
      BESIG_Destroy(thread->createFlag);
      thread->createFlag = nullptr;
    }
    if (!thread->createFlag) {
      delete thread;
      thread = nullptr;
    }
  }
  // The record is stored before the Orvix steps so that MAIN_StopMainThread, which runs on their
  // failure, can reach the already running thread.
  MAIN_State.mainThread = thread;
  bool failed = false;
  if (!thread) {
    Error("MAIN: Cannot start main thread.");
    failed = true;
  } else {
    Info("MAIN: Thread init and started.");
    control->orvix = ORVIX_Create(kOrvixSlots);
    if (!control->orvix) {
      Error("MAIN: Cannot init orvix callback system.");
      failed = true;
    } else if (ORVIX_ReserveDefaults(control->orvix) != 0) {
      Error("MAIN: Cannot generate orvix default callbacks.");
      failed = true;
    }
  }
  if (failed) {
    MAIN_StartFailed("cannot start the main thread");
    MAIN_StopMainThread();
    return -1;
  }
  Info("MAIN: Orvix control ready.");
  // With sound control enabled, the stage returns InitSoundCtrl's result; otherwise it returns 0.
  if (MAIN_State.values->soundControl) return control->InitSoundCtrl(MAIN_State.window);
  return 0;
}

namespace {

uint32_t MainThread(void* parameter) {
  auto* thread = static_cast<MAIN_THREAD*>(parameter);
  // A start-up that fails before the go signal terminates the waiting thread instead.
  uint32_t flags = 0;
  while (!((flags = BESIG_Take(thread->signals, 2)) & (SIG_GO | SIG_TERMINATE))) TIMING_Sleep(100);
  // When only SIG_TERMINATE arrived, the main program is skipped and the thread exits with 0.
  if (flags & SIG_GO) {
    Info("MAIN: MainThread runnning.");
    // A non-zero return from the program records a start failure, which MAIN_StartFailureStatus
    // later turns into the process exit status.
    if (MAIN_State.values->mainProgram(thread) != 0) MAIN_StartFailed("the main program could not start");
    Info("MainThread exiting...");
  }
  THREAD_Exit(thread, 0);
}

}  // namespace
