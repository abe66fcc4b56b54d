// The update client's main program, run on the main thread.
#pragma once
#include <cstdint>

struct THREAD;

// Shows the start picture and waits for Escape (exit code 1) or a close; 0, or -1 on failure.
int32_t PARCELO_MainProgram(THREAD* thread);
