// KORTXT: a text object: a NUL-terminated text (owned or attached) with the position of its
// top-left corner, which measures, centres, renders, draws and word-wraps itself with a font.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"

class KORFONT_BASE;
class STRFMT;
struct GFXOBJ16;

// Text flags.
enum KORTXT_FLAG : uint32_t {
  KORTXT_HOLDS_TEXT = 1,
  KORTXT_OWNS_BUFFER = 2,
};

// SetNumber flags.
enum KORTXT_NUMBERFLAG : uint32_t {
  KORTXT_NUMBER_BLANKS = 1,  // pad with blanks instead of "0"
  KORTXT_NUMBER_PAD = 4,     // right-align in the given places
};

// Places SetNumber writes at most.
constexpr int16_t KORTXT_NUMBER_PLACES = 10;

class KORTXT {
 public:
  KORTXT() = default;
  KORTXT(const KORTXT&) = delete;
  KORTXT& operator=(const KORTXT&) = delete;
  // Frees an owned buffer.
  virtual ~KORTXT();

  // Replaces the text with an owned, empty buffer of `size` bytes; flags become 3. 0, or -1 when
  // memory fails (the object is then empty).
  virtual int16_t Alloc(int32_t size);
  // Refers to `newText` without owning it (it must outlive the object); flags become 1.
  virtual void Attach(char* newText);
  // The text, or null.
  virtual char* Text() const { return text; }
  // Releases an owned buffer; no text, flags 0.
  virtual void Free();
  // 1 when no text is held, else 0.
  virtual int32_t IsEmpty() const;
  // Moves the text's top-left corner.
  virtual void SetPosition(int16_t newX, int16_t newY);
  // A new object (BL_NEW; the caller deletes it) holding the text drawn with the style at 0, 0 on
  // the style's background, placed at the text's position. Null for an empty text, a style without
  // font, or when the object cannot be made.
  virtual GFXOBJ16* Render(const STRFMT* style) const;
  // (0, 0, text width with spacing 0, font height).
  virtual GFXRECT Measure(const KORFONT_BASE* font) const;
  // Centres the text in `rect`: x = rect x + width / 2 - text width / 2, likewise y with the height.
  virtual void Centre(const KORFONT_BASE* font, const GFXRECT* rect);
  // Draws the text at its position with the style's font, ink and background, spacing 0. The
  // width drawn.
  virtual int32_t Draw(const STRFMT* style, GFXOBJ16* target) const;
  // Draws the text from its position word by word, wrapping at `width` pixels (the target's width
  // when below 1) or at the target's right edge when that comes first; "~" ends a word and the line
  // after it. Line feeds, carriage returns and tabs
  // are left out. The number of lines started, or -1 when memory fails.
  virtual int32_t DrawWrapped(KORFONT_BASE* font, GFXOBJ16* target, int16_t width, int16_t spacing) const;
  // Replaces the text with the absolute value of `number` in an owned buffer of `places` + 1
  // bytes (places limited to 1..10; more digits are cut to the lowest ones). With
  // KORTXT_NUMBER_PAD it is right-aligned in `places`, padded with "0" (or blanks with
  // KORTXT_NUMBER_BLANKS). 0, or -1 when memory fails.
  virtual int16_t SetNumber(int32_t number, int16_t places, uint32_t numberFlags);

  // Copies `source` into `destination` leaving out line feeds, carriage returns and tabs and appends
  // one blank; `destination` needs strlen(source) + 2 bytes.
  static void CleanCopy(const char* source, char* destination);

  char* text = nullptr;
  uint32_t flags = 0;
  int16_t x = 0, y = 0;
};
