// The start-up frame both programs share: start-up in three logged stages, the message loop on the
// first thread, the program's logic on the main thread, and the shutdown on a window close. Each
// program passes its own values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/src/mem.h"

struct THREAD;
struct FILETABLE_ENTRY;
class GLOBAL_CONTROL_BASE;

// The values that make one program.
struct MAIN_VALUES {
  const char* title;             // window title and first log line, e.g. "Parcelo Client"
  int16_t width, height;         // program picture
  BL_MEMMODE memoryMode;         // tracking (update client) or plain (chat client)
  int32_t memoryBlocks;          // block table size
  FILETABLE_ENTRY* fileTable;
  int16_t highestIndex;
  const char* versionText;       // e.g. "1.1 23-APR-1999"
  int16_t build;
  int16_t driverVersion, kernelVersion, apiVersion;
  uint8_t yieldInLoop;           // 1: the loop gives up its time slice while input is on
  uint8_t exitCodeFromProgram;   // 1: the process ends with MAIN_SetExitCode's code, else 0
  uint8_t probePixelCode;        // 1: keep the pixel code of the display (MAIN_PixelCode)
  uint8_t soundControl;          // 1: create the sound control after the callbacks (chat client)
  // The main thread's program; 0 on a normal end, -1 on failure.
  int32_t (*mainProgram)(THREAD* thread);
};

// Exit status of a program whose start-up failed.
constexpr int MAIN_EXIT_START_FAILED = 3;

// The whole program: start-up, message loop and shutdown. Returns the process exit code when the
// start-up fails (MAIN_EXIT_START_FAILED, or 0 when the user gave up the CD search); otherwise the
// process ends in the shutdown of a window close.
int MAIN_Run(const MAIN_VALUES* values);
// The global control object, or null before the start-up made it.
GLOBAL_CONTROL_BASE* MAIN_Control();
// Records why the start-up failed, in a few words naming the cause ("cannot load version.hdr"); the
// first cause counts. The program then ends with MAIN_EXIT_START_FAILED after writing
// "<title>: start failed: <cause>" as one line on standard error. Any thread.
void MAIN_StartFailed(const char* cause);
// Sets the process exit code (programs with exitCodeFromProgram).
void MAIN_SetExitCode(int32_t code);
// 5 for a 5-5-5 display, 6 for 5-6-5 (probed at start-up with probePixelCode), else 0.
int16_t MAIN_PixelCode();
// "Retail Version: <text> (build: %d,drv %d,krnl %d,api %d)" of the running program into `buffer`.
void MAIN_VersionText(char* buffer, size_t size);
// Sleeps `ms` milliseconds in steps, returning early once the exit status is set. 1 when it ended
// early, else 0. For waits of the main program.
int32_t MAIN_WaitUnlessExit(uint32_t ms);
