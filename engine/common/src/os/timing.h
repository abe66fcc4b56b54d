// TIMING: sleeping, the millisecond tick count and the C run-time random numbers.
#pragma once
#include <cstdint>

// Sleeps `ms` milliseconds; 0 does nothing (use TIMING_Yield to give up the time slice).
void TIMING_Sleep(uint32_t ms);
// Gives up the rest of the calling thread's time slice.
void TIMING_Yield();
// Milliseconds of the 32-bit tick counter, which wraps after about 49.7 days.
uint32_t TIMING_Ticks();
// Seeds the random generator; 0 seeds it with the tick count.
void TIMING_Seed(uint32_t seed);
// Next random value, 0..32767.
int32_t TIMING_Random();
// Random value in minimum..maximum: (maximum - minimum) * rand / 32767 + minimum, truncated, clamped.
int32_t TIMING_RandomRange(int32_t maximum, int32_t minimum);
