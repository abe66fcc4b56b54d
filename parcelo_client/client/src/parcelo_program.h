// The update client's main program, run on the main thread.
#pragma once
#include <cstdint>

struct THREAD;

// Sets up the font, the text library and the start picture and runs one update run; its result
// becomes the program's exit code (2 done, 1 cancelled or failed). 0, or -1 on failure.
int32_t PARCELO_MainProgram(THREAD* thread);
