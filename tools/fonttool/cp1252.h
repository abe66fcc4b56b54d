// The Windows-1252 code page: the Unicode character of each 8-bit code.
#pragma once
#include <cstdint>

// The Unicode code point of Windows-1252 code `code`, or 0 for the five codes without a character
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
uint32_t CP1252_ToUnicode(uint8_t code);
