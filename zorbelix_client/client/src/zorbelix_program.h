// The chat client's main program, run on the main thread.
#pragma once
#include <cstdint>

struct THREAD;

// Loads the sound effects (-1 without them, logged), starts the loop sound, shows the intro picture,
// then the start picture until Escape or a close; 0.
int32_t ZORBELIX_MainProgram(THREAD* thread);
