// Texts that tools and servers take as UTF-8 and write into the engine's files or messages,
// which hold Windows-1252.
#pragma once
#include <string>

// Converts the UTF-8 text `utf8` to Windows-1252 into `out` (one byte per character, so its length
// counts characters). False, with `out` holding the converted part and the reason in `problem`, for
// a character that has no Windows-1252 form or a malformed sequence.
bool ToolText_ToCp1252(const std::string& utf8, std::string* out, std::string* problem);
// The Windows-1252 text `text` as UTF-8, for output meant for people.
std::string ToolText_ToUtf8(const std::string& text);
