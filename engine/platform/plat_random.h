// The C run-time random generator with the classic 15-bit range (0..32767) on every host.
#pragma once
#include <cstdint>

// Seeds the process-wide generator.
void PLAT_SeedRandom(uint32_t seed);
// Next value of the generator, 0..32767.
int PLAT_Random();
