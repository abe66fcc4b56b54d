// PTRARY_BLOCK: a pointer array with an attached memory block (for example the loaded data its
// items point into), freed with the array.
#pragma once
#include <cstdint>

#include "engine/common/src/list/ptrary.h"

class PTRARY_BLOCK : public PTRARY {
 public:
  // Initialises like PTRARY and attaches `block` (see InitBlock).
  PTRARY_BLOCK(int32_t count, uint32_t flags, void* block);
  // Clears the array, freeing an owned block.
  ~PTRARY_BLOCK() override;
  // PTRARY::Clear, and frees the attached block when owned (flag 16).
  void Clear() override;

  // Init(count, flags); on success a non-null block becomes owned: flag 16 is set and flags 1 and 8
  // are removed. Returns Init's result; on failure the block stays with the caller.
  int16_t InitBlock(int32_t count, uint32_t flags, void* block);
  // The attached block, or null.
  void* Block() const { return block; }

 protected:
  void* block;  // memory-manager block owned while flag 16 is set
};
