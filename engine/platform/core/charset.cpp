// Windows-1252 <-> UTF-8 behind plat_charset.h.
#include "engine/platform/plat_charset.h"

#include <cstring>

namespace {

// Unicode code points of 0x80..0x9F; 0 marks the five codes that have no character.
constexpr uint16_t kHighRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Below 0x80 and 0xA0..0xFF a code point is its own byte; other code points are searched in the
// table (0x20AC gives 0x80) or become '?'.
uint8_t CodeOf(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<uint8_t>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighRange[i] != 0 && kHighRange[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  }
  return '?';
}

uint32_t CodePointOf(uint8_t code) {
  if (code < 0x80 || code >= 0xA0) return code;
  return kHighRange[code - 0x80] ? kHighRange[code - 0x80] : '?';
}

}  // namespace

size_t PLAT_Utf8ToCp1252Char(const char* text, size_t length, uint8_t* code) {
  if (!text || length == 0) return 0;
  auto lead = static_cast<uint8_t>(text[0]);
  // The sequence length comes from the lead byte's high bits; a continuation byte, or 0xF8 and
  // above, gives 0.
  size_t need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  // An invalid lead, or a sequence cut off by `length`, consumes just one byte as '?', so the
  // caller always advances.
  if (need == 0 || need > length) {
    *code = '?';
    return 1;
  }
  // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3 A9,
  // 0x03 << 6 | 0x29 = 0xE9.
  uint32_t codePoint = need == 1 ? lead : lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) {
    auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) {
      *code = '?';
      // Consumes only the bytes before the bad one, which the next call reads as a new lead.
      return i;
    }
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  *code = CodeOf(codePoint);
  return need;
}

size_t PLAT_Utf8ToCp1252(const char* text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t length = text ? std::strlen(text) : 0;
  size_t used = 0, written = 0;
  // written + 1 < size keeps a byte for the terminator; input that does not fit is dropped.
  while (used < length && written + 1 < size) {
    uint8_t code = 0;
    used += PLAT_Utf8ToCp1252Char(text + used, length - used, &code);
    out[written++] = static_cast<char>(code);
  }
  out[written] = '\0';
  return written;
}

size_t PLAT_Cp1252ToUtf8(const char* text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t written = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    uint32_t cp = CodePointOf(static_cast<uint8_t>(*p));
    char bytes[3];
    size_t n = 0;
    if (cp < 0x80) {
      bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | cp >> 6);
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xE0 | cp >> 12);
      bytes[n++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    // A character that does not fit whole ends the output, so no sequence is cut: size 3 leaves no
    // room for a three-byte one.
    if (written + n + 1 > size) break;
    std::memcpy(out + written, bytes, n);
    written += n;
  }
  out[written] = '\0';
  return written;
}

void PLAT_Cp1252ToUtf8Pieces(const char* text, void (*write)(const char* utf8, size_t size, void* context),
                             void* context) {
  // 128 bytes convert to at most 384, so `converted` always holds a whole piece.
  constexpr size_t kPiece = 128;
  char piece[kPiece + 1];
  char converted[kPiece * 3 + 1];
  for (size_t length = text ? std::strlen(text) : 0; length > 0;) {
    const size_t take = length < kPiece ? length : kPiece;
    std::memcpy(piece, text, take);
    piece[take] = '\0';
    // Bytes convert one by one, so the split changes nothing; `write` gets lengths without the
    // terminator and is not called for empty or null text.
    write(converted, PLAT_Cp1252ToUtf8(piece, converted, sizeof converted), context);
    text += take;
    length -= take;
  }
}
