// Replacement global operator new and delete: every block goes through the memory manager and is
// recorded with this file's name and a fixed line. While no memory system is ready the blocks come
// from the C run-time as foreign blocks, which are freed directly whenever they are deleted.
// Over-aligned blocks keep the address of their underlying block just before the aligned address.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/base/hooks/foreign.h"
#include "engine/base/src/mem.h"

namespace {

constexpr uint32_t kHookLine = __LINE__;

void* Allocate(size_t size) noexcept {
  if (BL_MemSystemReady()) return BL_DebugGetMem(size, kHookLine, __FILE__);
  void* block = std::malloc(size);
  if (block && !FOREIGN_Add(block)) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void Release(void* block) noexcept {
  if (FOREIGN_Take(block)) {
    std::free(block);
    return;
  }
  // Without a ready record the block was already freed with the record, so nothing is left to do.
  if (BL_MemSystemReady()) BL_DebugFreeMem(block);
}

void* AllocateAligned(size_t size, std::align_val_t alignment) noexcept {
  size_t align = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(alignment);
  if (size > SIZE_MAX - align) return nullptr;
  void* raw = Allocate(size + align);
  if (!raw) return nullptr;
  uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + align) & ~(uintptr_t{align} - 1);
  reinterpret_cast<void**>(aligned)[-1] = raw;
  return reinterpret_cast<void*>(aligned);
}

void ReleaseAligned(void* block) noexcept { Release(block ? static_cast<void**>(block)[-1] : nullptr); }

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(block); }
