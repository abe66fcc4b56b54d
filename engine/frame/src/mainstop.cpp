// The engine's release at the end of the run, and the small services of the start-up frame.
#include <atomic>
#include <cstdio>

#include "engine/base/src/bfile.h"
#include "engine/base/src/blerror.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/framestats.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainstate.h"

namespace {

// This is the longest single sleep in MAIN_WaitUnlessExit, so the exit status is checked about
// every 20 ms.
constexpr uint32_t kWaitStepMs = 20;

void ReportLine(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

}  // namespace

int16_t MAIN_Shutdown() {
  int16_t result = 0;
  GLOBAL_CONTROL_BASE* control = MAIN_State.control;
  // A null control means start-up failed before the control existed. Then only the reports and the
  // base release below run.
  if (control) {
    control->ReleaseFileCtrl();
    control->DestroyInputQueue();
  }
  // The statistics and the memory report are written while the log is still open and base errors
  // still go to it.
  FRAMESTATS_Finish();
  BL_ReportMem(ReportLine);
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  char line[160];
  std::snprintf(line, sizeof line, "MEMORY RESULT: Highest memory: %ld, GetMem %lu <--> %lu FreeMem",
                static_cast<long>(stats.highestBytes), static_cast<unsigned long>(stats.getCount),
                static_cast<unsigned long>(stats.freeCount));
  LOG_Write(nullptr, LOG_INFO, line);
  // Base errors are sent back to the console before the log closes, so none are routed to a closed
  // log.
  BLERR_SetCallback(nullptr);
  BLERR_SetOutputs(BLERR_OUT_CONSOLE);
  if (control) {
    if (control->log && LOG_Close(control->log) != 0) result = -2;
    control->log = nullptr;
    delete control;
    MAIN_State.control = nullptr;
  }
  FreeBL(nullptr);
  // A failure to free the memory system replaces an earlier -2 from closing the log with -1.
  if (BL_FreeMemSystem(nullptr) != 0) result = -1;
  return result;
}

void MAIN_StartFailed(const char* cause) {
  static std::atomic_flag taken = ATOMIC_FLAG_INIT;
  // Only the first caller writes the cause. startFailed is stored after the text, so a reader that
  // sees the flag also finds the cause.
  if (taken.test_and_set()) return;
  std::snprintf(MAIN_State.startFailure, sizeof MAIN_State.startFailure, "%s", cause);
  MAIN_State.startFailed.store(true);
}

int MAIN_StartFailureStatus(int otherwise) {
  static std::atomic_flag reported = ATOMIC_FLAG_INIT;
  if (!MAIN_State.startFailed.load()) return otherwise;
  // The message reaches stderr at most once per process, but every call after a failure still
  // returns MAIN_EXIT_START_FAILED.
  if (!reported.test_and_set()) {
    std::fprintf(stderr, "%s: start failed: %s\n", MAIN_State.values->title, MAIN_State.startFailure);
    std::fflush(stderr);
  }
  return MAIN_EXIT_START_FAILED;
}

GLOBAL_CONTROL_BASE* MAIN_Control() { return MAIN_State.control; }

void MAIN_SetExitCode(int32_t code) { MAIN_State.exitCode = code; }

int16_t MAIN_PixelCode() { return MAIN_State.pixelCode; }

void MAIN_VersionText(char* buffer, size_t size) {
  const MAIN_VALUES* values = MAIN_State.values;
  std::snprintf(buffer, size, "%s Version: %s (build: %d,drv %d,krnl %d,api %d)", "Retail", values->versionText,
                values->build, values->driverVersion, values->kernelVersion, values->apiVersion);
}

// The function returns 1 as soon as a control exists with STATUS_EXIT set, and 0 once ms have
// passed. Example: with ms 50 and no exit it sleeps 20, 20 and then 10. The unsigned tick
// difference stays correct across a tick-counter wrap.
int32_t MAIN_WaitUnlessExit(uint32_t ms) {
  uint32_t start = TIMING_Ticks();
  for (;;) {
    GLOBAL_CONTROL_BASE* control = MAIN_State.control;
    if (control && control->TestStatus(STATUS_EXIT)) return 1;
    uint32_t waited = TIMING_Ticks() - start;
    if (waited >= ms) return 0;
    TIMING_Sleep(ms - waited < kWaitStepMs ? ms - waited : kWaitStepMs);
  }
}
