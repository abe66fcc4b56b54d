// The configuration reader: INI-style files read into sections and entries, looked up by
// (section, key) without regard to case and blanks. Uses the C run-time allocator only.
#pragma once
#include <cstdint>

struct HASHTAB;

// A configuration: the table of sections (each with its table of entries).
struct CFG {
  HASHTAB* sections;
};

// An empty configuration, or null.
CFG* CFG_Create();
// Creates a configuration and reads a Windows-style file name into it; null when the file cannot be
// read (nothing is logged).
CFG* CFG_Open(const char* fileName);
// Reads a file into the configuration: 1 when it was read, 0 when it could not be opened or read.
// An allocation failure stops the reading and keeps what was read so far.
int32_t CFG_Parse(CFG* config, const char* fileName);
// The value text of a key in a section (both matched after lower-casing and removing blanks, tabs,
// carriage returns and line feeds), or null. The text stays valid until CFG_Close.
const char* CFG_Get(const CFG* config, const char* section, const char* key);
// Frees the configuration and everything in it; null is ignored.
void CFG_Close(CFG* config);

// The configuration reader's entry points, in this order.
struct CFG_FUNCS {
  CFG* (*create)();
  CFG* (*open)(const char* fileName);
  int32_t (*parse)(CFG* config, const char* fileName);
  const char* (*get)(const CFG* config, const char* section, const char* key);
  void (*close)(CFG* config);
};

// The configuration reader's function table.
extern const CFG_FUNCS CFG_Funcs;
