// The virtual flag word, on the plain helpers.
#include "engine/common/src/list/bitflags.h"

// SetAll and Clear both go through BITFLAGS_Set, so they replace the whole word instead of ORing
// or masking bits.
void VBITFLAGS::Add(uint32_t bits) { BITFLAGS_Add(&word, bits); }

void VBITFLAGS::SetAll() { BITFLAGS_Set(&word, 0xFFFFFFFFu); }

void VBITFLAGS::Remove(uint32_t bits) { BITFLAGS_Remove(&word, bits); }

void VBITFLAGS::Clear() { BITFLAGS_Set(&word, 0); }

// Any overlap counts: Test(0x3) on a word of 0x2 gives 1.
int32_t VBITFLAGS::Test(uint32_t bits) const { return BITFLAGS_Test(&word, bits); }

uint32_t VBITFLAGS::Get() const { return BITFLAGS_Get(&word); }
