// The chat client's program values for the shared start-up frame: title, picture size, memory mode,
// the file table (entry n is the file the program names by index n) and the version numbers.
#pragma once
#include <cstdint>

#include "engine/frame/src/mainframe.h"

// The values with `mainProgram` as the main thread's program.
MAIN_VALUES ZORBELIX_Values(int32_t (*mainProgram)(THREAD* thread));
