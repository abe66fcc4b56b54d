// Foreign block set: open addressing with linear probing, grown by doubling, under a small lock.
#include "engine/base/hooks/foreign.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kFirstCapacity = 256;

// Constant-initialised, so it works before any dynamic initialiser has run.
struct ForeignSet {
  std::atomic_flag lock;
  std::atomic<size_t> count;
  size_t capacity;   // a power of two, or 0 before the first block
  uintptr_t* slots;  // 0 = empty
};

ForeignSet g_foreign{};

class Guard {
 public:
  Guard() {
    while (g_foreign.lock.test_and_set(std::memory_order_acquire)) g_foreign.lock.wait(true, std::memory_order_relaxed);
  }
  ~Guard() {
    g_foreign.lock.clear(std::memory_order_release);
    g_foreign.lock.notify_one();
  }
};

size_t Home(uintptr_t key, size_t capacity) { return ((key >> 4) * 0x9E3779B97F4A7C15ull) & (capacity - 1); }

void Place(uintptr_t* slots, size_t capacity, uintptr_t key) {
  size_t slot = Home(key, capacity);
  while (slots[slot] != 0) slot = (slot + 1) & (capacity - 1);
  slots[slot] = key;
}

// Doubles the slot array when adding one more block would fill more than half of it.
bool MakeRoom() {
  size_t needed = g_foreign.count.load(std::memory_order_relaxed) + 1;
  if (needed * 2 <= g_foreign.capacity) return true;
  size_t capacity = g_foreign.capacity ? g_foreign.capacity * 2 : kFirstCapacity;
  auto* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
  if (!slots) return false;
  for (size_t slot = 0; slot < g_foreign.capacity; ++slot) {
    if (g_foreign.slots[slot]) Place(slots, capacity, g_foreign.slots[slot]);
  }
  std::free(g_foreign.slots);
  g_foreign.slots = slots;
  g_foreign.capacity = capacity;
  return true;
}

// Empties `slot`, moving later keys of the probe run back so that no gap breaks it.
void RemoveAt(size_t slot) {
  size_t mask = g_foreign.capacity - 1;
  size_t gap = slot;
  for (size_t next = (gap + 1) & mask; g_foreign.slots[next] != 0; next = (next + 1) & mask) {
    size_t home = Home(g_foreign.slots[next], g_foreign.capacity);
    if (((next - home) & mask) >= ((next - gap) & mask)) {
      g_foreign.slots[gap] = g_foreign.slots[next];
      gap = next;
    }
  }
  g_foreign.slots[gap] = 0;
}

}  // namespace

bool FOREIGN_Add(void* block) {
  Guard guard;
  if (!MakeRoom()) return false;
  Place(g_foreign.slots, g_foreign.capacity, reinterpret_cast<uintptr_t>(block));
  g_foreign.count.fetch_add(1, std::memory_order_release);
  return true;
}

bool FOREIGN_Take(void* block) {
  if (!block || g_foreign.count.load(std::memory_order_acquire) == 0) return false;
  Guard guard;
  uintptr_t key = reinterpret_cast<uintptr_t>(block);
  size_t mask = g_foreign.capacity - 1;
  for (size_t slot = Home(key, g_foreign.capacity); g_foreign.slots[slot] != 0; slot = (slot + 1) & mask) {
    if (g_foreign.slots[slot] != key) continue;
    RemoveAt(slot);
    g_foreign.count.fetch_sub(1, std::memory_order_release);
    return true;
  }
  return false;
}
