// A standard-container allocator on the C run-time heap, for platform state that must stay outside
// the engine's memory manager (it lives longer than the manager and is not the programs' memory).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

template <typename T>
struct PLAT_MallocAllocator {
  using value_type = T;
  PLAT_MallocAllocator() = default;
  template <typename U>
  PLAT_MallocAllocator(const PLAT_MallocAllocator<U>&) {}
  T* allocate(size_t count) {
    void* block = std::malloc(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { std::free(block); }
  template <typename U>
  bool operator==(const PLAT_MallocAllocator<U>&) const { return true; }
};
