// Text conversion between UTF-8 and Windows-1252.
#include "engine/common/src/base/tool_text.h"

#include <cstdint>

#include "engine/platform/plat_charset.h"

bool ToolText_ToCp1252(const std::string& utf8, std::string* out, std::string* problem) {
  out->clear();
  size_t at = 0;
  while (at < utf8.size()) {
    uint8_t code = 0;
    const size_t used = PLAT_Utf8ToCp1252Char(utf8.data() + at, utf8.size() - at, &code);
    // A '?' result is taken as a character without Windows-1252 form unless the input itself was a
    // one-byte '?'; `out` then keeps the part converted so far.
    const bool literalQuestionMark = used == 1 && utf8[at] == '?';
    if (code == '?' && !literalQuestionMark) {
      *problem = "the character \"" + utf8.substr(at, used) + "\" has no Windows-1252 form";
      return false;
    }
    out->push_back(static_cast<char>(code));
    at += used;
  }
  return true;
}

std::string ToolText_ToUtf8(const std::string& text) {
  // Each Windows-1252 byte takes at most three UTF-8 bytes, plus one for the terminator; the
  // string is then cut to the length returned.
  std::string utf8(text.size() * 3 + 1, '\0');
  utf8.resize(PLAT_Cp1252ToUtf8(text.c_str(), utf8.data(), utf8.size()));
  return utf8;
}
