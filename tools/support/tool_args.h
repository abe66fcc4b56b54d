// Reading the command-line arguments of the format tools.
#pragma once
#include <cstdint>

// True when the argument `arg` is exactly `word`.
bool ToolArgs_Is(const char* arg, const char* word);

// Parses a non-negative entry or text index (decimal, up to INT32_MAX) into *index; false, reported
// as "not an index: <text>", when the text is not one.
bool ToolArgs_ParseIndex(const char* text, int32_t* index);

// True when `output` and `other` (an input, or another output of the same command) name different
// files; false, reported as "<output> and <other> are the same file", when they name one file as
// the engine's file calls map and resolve names (so "./a", "a" and a case-folded "A" match). Tools
// check this before writing, so that writing an output cannot destroy what they read or wrote.
bool ToolArgs_Distinct(const char* output, const char* other);
