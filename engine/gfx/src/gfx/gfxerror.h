// The display error table: result codes of display and surface calls and their texts.
#pragma once
#include <cstdint>

struct LOG;

// Flag of GFXSYS_DXError: write the text to the log.
constexpr uint32_t GFXSYS_DXERR_LOG = 1;

// Answers 1 when `code` is in the table, else 0. With GFXSYS_DXERR_LOG set it logs at level 16 to
// `log` (null = the default log) in the categories `logMask` "DirectX ERROR: " and the row's text, or "Unknown error.".
int32_t GFXSYS_DXError(uint32_t code, LOG* log, uint32_t logMask, uint32_t flags);
// The table text of `code`, or null when it is not in the table.
const char* GFXSYS_DXErrorText(uint32_t code);
