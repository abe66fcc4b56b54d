// Reading the command-line arguments of the format tools.
#pragma once
#include <cstdint>

// True when the argument `arg` is exactly `word`.
bool ToolArgs_Is(const char* arg, const char* word);

// Parses a non-negative entry or text index (decimal, up to INT32_MAX) into *index; false, reported
// as "not an index: <text>", when the text is not one.
bool ToolArgs_ParseIndex(const char* text, int32_t* index);
