// The commands of bcftool. Each returns the exit status: 0 done, 1 failed (reported on stderr).
#pragma once
#include <cstdint>

// Builds the BCF `output` with one entry per input file, in order.
int BcfBuild(const char* output, int fileCount, char** files);
// Lists the entries of a BCF file with their offsets and sizes on stdout.
int BcfList(const char* container);
// Writes entry `index` of a BCF file to `output`.
int BcfExtract(const char* container, const char* index, const char* output);
// Builds a TCF text library from a UTF-8 text file, one text per line, written in Windows-1252.
int TcfBuild(const char* input, const char* output);
// Writes text `index` (counted from 0 over the TEXT tokens) of a TCF file to stdout in UTF-8.
int TcfDump(const char* library, const char* index);
