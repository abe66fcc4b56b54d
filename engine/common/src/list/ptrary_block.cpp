// Pointer array with an attached block.
#include "engine/common/src/list/ptrary_block.h"

#include "engine/base/src/mem.h"

// The base is first built with no slots; InitBlock then re-initialises it with the real count and
// flags.
PTRARY_BLOCK::PTRARY_BLOCK(int32_t count, uint32_t initialFlags, void* attached)
    : PTRARY(0, 0), block(nullptr) {
  InitBlock(count, initialFlags, attached);
}

PTRARY_BLOCK::~PTRARY_BLOCK() { Clear(); }

void PTRARY_BLOCK::Clear() {
  // Read before PTRARY::Clear, which resets the flag word to 6 and so drops flag 16.
  bool ownsBlock = BITFLAGS_Test(&flags, PTRARY_OWNS_BLOCK) != 0;
  PTRARY::Clear();
  if (ownsBlock && block) BL_DebugFreeMem(block);
  block = nullptr;
}

int16_t PTRARY_BLOCK::InitBlock(int32_t count, uint32_t newFlags, void* attached) {
  if (Init(count, newFlags) != 0) return -1;
  if (attached) {
    block = attached;
    BITFLAGS_Add(&flags, PTRARY_OWNS_BLOCK);
    // With an owned block, the array stops freeing its items one by one and drops flag 8.
    BITFLAGS_Remove(&flags, PTRARY_OWNS_ITEMS | PTRARY_KEPT);
  }
  return 0;
}
