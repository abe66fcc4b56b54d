// Conversion between UTF-8 (host texts, typed text) and the 8-bit Windows-1252 code page the
// programs use for every text.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the next UTF-8 character of `text` (which has `length` bytes) into its Windows-1252
// code; returns the number of bytes used (0 at the end). A character that has no Windows-1252
// code, or a malformed sequence, yields '?' and uses the bytes it spans (at least one).
size_t PLAT_Utf8ToCp1252Char(const char* text, size_t length, uint8_t* code);
// Converts a UTF-8 text to Windows-1252 into `out` (NUL-terminated, cut to fit); returns the length.
size_t PLAT_Utf8ToCp1252(const char* text, char* out, size_t size);
// Converts a Windows-1252 text to UTF-8 into `out` (NUL-terminated, cut to whole characters);
// returns the length. Codes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become '?'.
size_t PLAT_Cp1252ToUtf8(const char* text, char* out, size_t size);
// Converts a Windows-1252 text of any length to UTF-8 and hands it to `write` piece by piece
// (each piece whole characters, not terminated), with `context` passed through.
void PLAT_Cp1252ToUtf8Pieces(const char* text, void (*write)(const char* utf8, size_t size, void* context),
                             void* context);
