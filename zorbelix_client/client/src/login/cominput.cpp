// COMINPUT: editing of the text within the allowed characters and the maximum length.
#include "zorbelix_client/client/src/login/cominput.h"

#include <algorithm>

namespace {

// Pairs one COMINPUT_CHARSET bit with the characters that bit enables.
struct CHARSET_ENTRY {
  uint16_t flag;
  const char* characters;
};

// Entries may overlap (the blank, ',', ':' and '-' appear twice), which only sets the same
// allowed_ flag again, so order does not matter.
constexpr CHARSET_ENTRY kCharsets[] = {
    {COMINPUT_LOWER, "abcdefghijklmnopqrstuvwxyz "},
    {COMINPUT_UPPER, "ABCDEFGHIJKLMNOPQRSTUVWXYZ "},
    {COMINPUT_DIGITS, "0123456789"},
    {COMINPUT_PATH, ":\\"},
    {COMINPUT_MATH, "-+*/=,<>"},
    {COMINPUT_PUNCTUATION, "!?.,;:-_'\"&@"},
    {COMINPUT_GERMAN, "\xDF\xE4\xF6\xFC\xC4\xD6\xDC"},
    {COMINPUT_BRACKETS, "(){}[]"},
};

// Keeps one byte of text_ for the terminator: 5000 becomes 1023, and a negative length becomes 0,
// so the field takes nothing.
int CappedLength(int maxLength) { return std::clamp(maxLength, 0, COMINPUT::kCapacity - 1); }

}  // namespace

COMINPUT::COMINPUT(COMINPUT_RECT rect, int maxLength, const char* allowed)
    : rect_(rect), maxLength_(CappedLength(maxLength)) {
  // With a null `allowed`, allowed_ stays all false and AddChar refuses every character.
  if (allowed) Allow(allowed);
}

COMINPUT::COMINPUT(COMINPUT_RECT rect, int maxLength, uint16_t charsets)
    : rect_(rect), maxLength_(CappedLength(maxLength)) {
  for (const CHARSET_ENTRY& entry : kCharsets) {
    if (charsets & entry.flag) Allow(entry.characters);
  }
}

COMINPUT::~COMINPUT() {
  // The volatile pointer makes each zero store count as observable, so the wipe is not dropped as
  // a dead store before the object ends.
  volatile char* text = text_;
  for (int i = 0; i < kCapacity; ++i) text[i] = 0;
}

void COMINPUT::Allow(const char* characters) {
  // The cast to unsigned char makes bytes above 127 use indexes 128..255 instead of negative ones.
  for (const char* c = characters; *c; ++c) allowed_[static_cast<unsigned char>(*c)] = true;
}

bool COMINPUT::AddChar(char c) {
  // '\0' is refused even when allowed, because it would end the text early. maxLength_ is at most
  // 1023, so text_[length_] stays inside the buffer.
  if (c == '\0' || !Allows(c) || length_ >= maxLength_) return false;
  text_[length_++] = c;
  text_[length_] = '\0';
  changed_ = true;
  return true;
}

bool COMINPUT::DeleteLast() {
  if (length_ == 0) return false;
  text_[--length_] = '\0';
  changed_ = true;
  return true;
}

void COMINPUT::Clear() {
  // Zeroing up to length_ is enough, because AddChar and DeleteLast keep every byte past the text
  // at zero.
  std::fill(text_, text_ + length_, '\0');
  length_ = 0;
  changed_ = true;
}

void COMINPUT::SetText(const char* text) {
  Clear();
  // Goes through AddChar, so the same rules apply. With maxLength 3 and only digits allowed,
  // "a12345" yields "123".
  for (const char* c = text ? text : ""; *c; ++c) AddChar(*c);
}

void COMINPUT::ShowCursor() {
  // Marks a change only when visibility actually flips, and keeps any change not yet collected.
  changed_ = changed_ || !cursorVisible_;
  cursorVisible_ = true;
}

void COMINPUT::HideCursor() {
  changed_ = changed_ || cursorVisible_;
  cursorVisible_ = false;
}

void COMINPUT::SetMasked(bool masked) {
  changed_ = changed_ || masked_ != masked;
  masked_ = masked;
}

std::string COMINPUT::DisplayText() const {
  std::string shown = masked_ ? std::string(static_cast<size_t>(length_), kMask) : std::string(text_, length_);
  if (cursorVisible_) shown += kCursor;
  return shown;
}

bool COMINPUT::Hit(int x, int y) const {
  return x >= rect_.x && x < rect_.x + rect_.width && y >= rect_.y && y < rect_.y + rect_.height;
}

bool COMINPUT::Changed() {
  // Reading the flag resets it, so a second caller sees no change until the next edit.
  const bool changed = changed_;
  changed_ = false;
  return changed;
}
