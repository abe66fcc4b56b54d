// COMINPUT: a one-line input field (chat line, login page lines). Holds the typed text (Windows-1252,
// at most 1023 characters, cursor always at the end), the maximum length, the set of allowed
// characters, the cursor and masked flags and the field's rectangle. Drawing is not done here: the
// caller draws DisplayText() into Rect() when Changed() says so.
#pragma once
#include <cstdint>
#include <string>

// Character sets of COMINPUT, any combination.
enum COMINPUT_CHARSET : uint16_t {
  COMINPUT_LOWER = 1,        // a..z and the blank
  COMINPUT_UPPER = 2,        // A..Z and the blank
  COMINPUT_DIGITS = 4,       // 0..9
  COMINPUT_PATH = 8,         // : and backslash
  COMINPUT_MATH = 16,        // - + * / = , < >
  COMINPUT_PUNCTUATION = 32, // ! ? . , ; : - _ ' " & @
  COMINPUT_GERMAN = 64,      // ß ä ö ü Ä Ö Ü (Windows-1252)
  COMINPUT_BRACKETS = 128,   // ( ) { } [ ]
  COMINPUT_ALL = 255,
};

struct COMINPUT_RECT {
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};

class COMINPUT {
 public:
  static constexpr int kCapacity = 1024;   // text buffer, terminator included
  static constexpr char kCursor = '<';     // shown after the text while the cursor is visible
  static constexpr char kMask = '*';       // shown for each character of a masked field

  // A field in `rect` taking at most `maxLength` characters (capped at kCapacity - 1) from the
  // characters of `allowed` (Windows-1252, null = none).
  COMINPUT(COMINPUT_RECT rect, int maxLength, const char* allowed);
  // The same with the allowed characters built from COMINPUT_CHARSET flags.
  COMINPUT(COMINPUT_RECT rect, int maxLength, uint16_t charsets);
  // Wipes the text from memory (the field may have held a password).
  ~COMINPUT();
  COMINPUT(const COMINPUT&) = delete;
  COMINPUT& operator=(const COMINPUT&) = delete;

  // Appends `c` when it is allowed and the text is shorter than the maximum; false (dropped) else.
  bool AddChar(char c);
  // Removes the last character; false when the text is empty.
  bool DeleteLast();
  // Empties the text.
  void Clear();
  // Replaces the text by the characters of `text` added one by one (refused ones are dropped).
  void SetText(const char* text);
  // The text as typed, zero-terminated.
  const char* Text() const { return text_; }
  int Length() const { return length_; }
  int MaxLength() const { return maxLength_; }
  // True when `c` is in the allowed set.
  bool Allows(char c) const { return allowed_[static_cast<unsigned char>(c)]; }

  void ShowCursor();
  void HideCursor();
  bool CursorVisible() const { return cursorVisible_; }
  // Masked fields show one kMask per character; editing works on the text as typed.
  void SetMasked(bool masked);
  bool Masked() const { return masked_; }
  // What the field shows: the text or its mask, with kCursor appended while the cursor is visible.
  std::string DisplayText() const;

  COMINPUT_RECT Rect() const { return rect_; }
  // True when (x, y) lies inside the rectangle.
  bool Hit(int x, int y) const;
  // True when the field changed since the last call (the caller redraws it then).
  bool Changed();

 private:
  // Adds every character of `characters` to the allowed set.
  void Allow(const char* characters);

  COMINPUT_RECT rect_;
  int maxLength_;
  bool allowed_[256] = {};
  char text_[kCapacity] = {};
  int length_ = 0;
  bool cursorVisible_ = false;
  bool masked_ = false;
  bool changed_ = true;
};
