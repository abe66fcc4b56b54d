// Screenshot file names from the ENGINE_SHOT pattern.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes `pattern` into `out` with its first "%d" or "%0Nd" (N = 1..9) replaced by `number`;
// any other text, including other '%' signs, is copied as it stands. 0, or -1 when it does not fit.
int SHOT_FormatName(const char* pattern, uint32_t number, char* out, size_t size);
