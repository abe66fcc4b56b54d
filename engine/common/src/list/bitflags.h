// BITFLAGS: the 32-bit flag word, as a plain word with helpers and as an embeddable object whose
// operations are reached through its virtual table (slot order fixed, see VBITFLAGS).
#pragma once
#include <cstdint>

// Plain flag word.
struct BITFLAGS {
  uint32_t bits;
};

// Replaces all bits.
inline void BITFLAGS_Set(BITFLAGS* flags, uint32_t bits) { flags->bits = bits; }
// Sets the given bits.
inline void BITFLAGS_Add(BITFLAGS* flags, uint32_t bits) { flags->bits |= bits; }
// Clears the given bits.
inline void BITFLAGS_Remove(BITFLAGS* flags, uint32_t bits) { flags->bits &= ~bits; }
// The whole word.
inline uint32_t BITFLAGS_Get(const BITFLAGS* flags) { return flags->bits; }
// 1 when any of the given bits is set, else 0.
inline int32_t BITFLAGS_Test(const BITFLAGS* flags, uint32_t bits) { return (flags->bits & bits) != 0 ? 1 : 0; }

// Flag word embedded where other code calls it through its operations; virtual slots in order
// 0 Add, 1 SetAll, 2 Remove, 3 Clear, 4 Test, 5 Get.
class VBITFLAGS {
 public:
  explicit VBITFLAGS(uint32_t bits = 0) : word{bits} {}

  // Slot 0: sets the given bits.
  virtual void Add(uint32_t bits);
  // Slot 1: sets every bit (the word becomes -1).
  virtual void SetAll();
  // Slot 2: clears the given bits.
  virtual void Remove(uint32_t bits);
  // Slot 3: clears every bit.
  virtual void Clear();
  // Slot 4: 1 when any of the given bits is set, else 0.
  virtual int32_t Test(uint32_t bits) const;
  // Slot 5: the whole word.
  virtual uint32_t Get() const;

 protected:
  BITFLAGS word;
};
