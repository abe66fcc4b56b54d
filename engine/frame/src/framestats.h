// FRAMESTATS: frame statistics of the screen loops. When switched on, every pass of a screen loop
// records its work time, from its frame start to its frame-rate wait (the limiter's sleep is not
// part of it); at the end of the program the summary (count, percentiles, maximum and the passes
// over the frame budget) is written to a file. Off, a pass costs one test of a flag. Main thread
// only, apart from FRAMESTATS_Start and FRAMESTATS_Finish, which run while no screen loop does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame/src/prgframe.h"

// The work time a pass may take at the screen loops' frame rate, in microseconds (25 ms).
constexpr uint32_t FRAMESTATS_BUDGET_US = 1000000 / PRGFRAME_FPS;

// A summary of frame work times; the times in milliseconds.
struct FRAMESTATS_SUMMARY {
  uint32_t frames = 0;
  double p50Ms = 0;
  double p90Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
  uint32_t overBudget = 0;  // passes that took longer than the budget
};

// Summarises work times given in microseconds, with nearest-rank percentiles; sorts `times`.
FRAMESTATS_SUMMARY FRAMESTATS_Summarise(std::vector<uint32_t>& times, uint32_t budgetUs);
// The summary as the statistics file's "key=value" lines: frames, p50_ms, p90_ms, p99_ms, max_ms,
// over_budget and budget_ms.
std::string FRAMESTATS_Text(const FRAMESTATS_SUMMARY& summary, uint32_t budgetUs);

// Starts recording for the file `path`; a null or empty path leaves the statistics off.
void FRAMESTATS_Start(const char* path);
// True while passes are recorded.
bool FRAMESTATS_On();
// The statistics clock: microseconds of a monotonic clock, never 0.
uint64_t FRAMESTATS_Clock();
// Records one pass that began at clock value `startUs`; nothing when off or `startUs` is 0.
void FRAMESTATS_Record(uint64_t startUs);
// Writes the summary of the recorded passes to the file, stops recording and frees the records.
// 0 (also when off), or -1 when the file cannot be written (the reason goes to standard error).
int FRAMESTATS_Finish();
