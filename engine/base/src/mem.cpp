// BASELIB MEM: memory system records, tracked and plain allocation, statistics and leak report.
#include "engine/base/src/mem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/blerror.h"
#include "engine/base/src/memaddr.h"
#include "engine/base/src/memfree.h"

// Lookup structures of a tracking record: lowest free entry and address -> entry.
struct BL_MEMINDEX {
  BL_FREEMAP freeMap;
  BL_ADDRMAP addrMap;
};

namespace {

constexpr const char* kModule = "BASELIB MEM";
constexpr uint32_t kInitialised = 1;
constexpr int32_t kDefaultEntries = 8192;

BL_MEMSYSTEM g_memSystem;
std::atomic<BL_MEMSYSTEM*> g_current{nullptr};
std::atomic<BL_MEMMODE> g_nextMode{BL_MEMMODE_TRACKING};

// The initialised bit is read by the allocation hooks on any thread, so it is accessed atomically.
bool IsReady(BL_MEMSYSTEM* system) {
  return system && (std::atomic_ref<uint32_t>(system->state).load(std::memory_order_acquire) & kInitialised);
}

// A tracking record whose table, index and lock are live.
bool IsTrackingAndReady(BL_MEMSYSTEM* system) { return IsReady(system) && system->mode == BL_MEMMODE_TRACKING; }

void SetReady(BL_MEMSYSTEM* system, bool ready) {
  std::atomic_ref<uint32_t>(system->state).store(ready ? kInitialised : 0, std::memory_order_release);
}

void ReportNotInitialised(const char* function) {
  BLERR_SetLocation(nullptr, kModule, function);
  SendBasicErrorMsg(BLERR_ERROR, 4, 14, 40, 29, 46);
}

void ReportNotFound(const char* function) {
  BLERR_SetLocation(nullptr, kModule, function);
  SendBasicErrorMsg(BLERR_ERROR, 4, 14, 15, 29, 24);
}

// Allocates with the C run-time; sizes beyond the 32-bit size field fail like a refused request.
void* AllocateBlock(size_t size) { return size <= UINT32_MAX ? std::malloc(size) : nullptr; }

void* PlainGet(size_t size, const char* function) {
  void* block = std::malloc(size);
  if (!block) {
    BLERR_SetLocation(nullptr, kModule, function);
    BLERR_SetValue("SIZE: %ld", static_cast<long>(size));
    SendDataErrorMsg(BLERR_ERROR, 4, 27, 3, 35, 14);
  }
  return block;
}

// The block comes from the C run-time before the record is locked, so the lock covers only the
// table updates. The lock is not recursive, and reporting an error may allocate through this
// record: errors are reported after it is released.
void* TrackedGet(BL_MEMSYSTEM* system, size_t size, uint32_t line, const char* file, const char* function) {
  void* block = AllocateBlock(size);
  MEMLOCK_Lock(&system->lock);
  int64_t index = FREEMAP_FindFree(&system->index->freeMap);
  if (index < 0 || !block) {
    MEMLOCK_Unlock(&system->lock);
    BLERR_SetLocation(nullptr, kModule, function);
    if (index < 0) {
      std::free(block);
      SendBasicErrorMsg(BLERR_ERROR, 4, 30, 14, 15, 28);
    } else {
      BLERR_SetValue("SIZE: %ld ID: %d", static_cast<long>(size), static_cast<int>(index));
      SendDataErrorMsg(BLERR_ERROR, 4, 27, 3, 35, 14);
    }
    return nullptr;
  }
  uint32_t entry = static_cast<uint32_t>(index);
  system->table[entry] = BL_MEMENTRY{block, static_cast<uint32_t>(size), line, file};
  FREEMAP_MarkUsed(&system->index->freeMap, entry);
  ADDRMAP_Insert(&system->index->addrMap, block, entry);
  ++system->blocksHeld;
  ++system->getCount;
  system->bytesHeld += static_cast<uint32_t>(size);
  system->highestBytes = std::max(system->highestBytes, system->bytesHeld);
  MEMLOCK_Unlock(&system->lock);
  return block;
}

int16_t TrackedFree(BL_MEMSYSTEM* system, void* block, const char* function) {
  MEMLOCK_Lock(&system->lock);
  BL_ADDRMAP* addrMap = &system->index->addrMap;
  int64_t slot = block ? ADDRMAP_Find(addrMap, block) : -1;
  if (slot < 0) {
    MEMLOCK_Unlock(&system->lock);
    ReportNotFound(function);
    return -1;
  }
  uint32_t entry = addrMap->slots[slot].entry;
  ADDRMAP_Remove(addrMap, static_cast<uint64_t>(slot));
  system->bytesHeld -= system->table[entry].size;
  system->table[entry].address = nullptr;
  system->table[entry].size = 0;
  FREEMAP_MarkFree(&system->index->freeMap, entry);
  --system->blocksHeld;
  ++system->freeCount;
  MEMLOCK_Unlock(&system->lock);
  std::free(block);
  return 0;
}

void* GetMem(size_t size, uint32_t line, const char* file, const char* function) {
  BL_MEMSYSTEM* system = g_current.load(std::memory_order_acquire);
  if (!IsReady(system)) {
    ReportNotInitialised(function);
    return nullptr;
  }
  if (system->mode == BL_MEMMODE_PLAIN) return PlainGet(size, function);
  return TrackedGet(system, size, line, file, function);
}

int16_t FreeMem(void* block, const char* function) {
  BL_MEMSYSTEM* system = g_current.load(std::memory_order_acquire);
  if (!IsReady(system)) {
    ReportNotInitialised(function);
    return -1;
  }
  if (system->mode == BL_MEMMODE_PLAIN) {
    std::free(block);
    return 0;
  }
  return TrackedFree(system, block, function);
}

// Frees every block a tracking record holds and empties its table and index.
void FreeAllBlocks(BL_MEMSYSTEM* system) {
  MEMLOCK_Lock(&system->lock);
  for (uint32_t entry = 0; entry < system->entryCount; ++entry) {
    if (!system->table[entry].address) continue;
    std::free(system->table[entry].address);
    system->table[entry].address = nullptr;
    system->table[entry].size = 0;
  }
  FREEMAP_Clear(&system->index->freeMap, system->entryCount);
  ADDRMAP_Clear(&system->index->addrMap);
  system->blocksHeld = 0;
  system->bytesHeld = 0;
  MEMLOCK_Unlock(&system->lock);
}

// Releases the table and index of a tracking record (each part may be missing).
void FreeTableAndIndex(BL_MEMSYSTEM* system) {
  if (system->index) {
    FREEMAP_Free(&system->index->freeMap);
    ADDRMAP_Free(&system->index->addrMap);
    std::free(system->index);
  }
  std::free(system->table);
  system->index = nullptr;
  system->table = nullptr;
}

// Allocates the table and its index; false when the C run-time cannot supply them.
bool AllocateTableAndIndex(BL_MEMSYSTEM* system, uint32_t count) {
  system->table = static_cast<BL_MEMENTRY*>(std::calloc(count, sizeof(BL_MEMENTRY)));
  system->index = static_cast<BL_MEMINDEX*>(std::calloc(1, sizeof(BL_MEMINDEX)));
  if (system->table && system->index && FREEMAP_Init(&system->index->freeMap, count) == 0 &&
      ADDRMAP_Init(&system->index->addrMap, count) == 0) {
    return true;
  }
  FreeTableAndIndex(system);
  return false;
}

void ZeroCounters(BL_MEMSYSTEM* system) {
  system->getCount = 0;
  system->freeCount = 0;
  system->bytesHeld = 0;
  system->highestBytes = 0;
  system->blocksHeld = 0;
}

}  // namespace

void BL_SetMemMode(BL_MEMMODE mode) { g_nextMode.store(mode); }

int16_t BL_InitMemSystem(BL_MEMSYSTEM* system, int32_t count) {
  if (!system) system = &g_memSystem;
  if (IsReady(system)) {
    // Initialising a live record again would lose its blocks and its table.
    BLERR_SetLocation(nullptr, kModule, "BL_InitMemSystem");
    SendBasicErrorMsg(BLERR_ERROR, 4, 14, 40, 84, 46);
    return -1;
  }
  g_current.store(system, std::memory_order_release);
  system->mode = g_nextMode.load();
  system->table = nullptr;
  system->index = nullptr;
  system->tableBytes = 0;
  system->entryCount = 0;
  ZeroCounters(system);
  if (system->mode == BL_MEMMODE_PLAIN) {
    SetReady(system, true);
    return 0;
  }
  uint32_t entries = static_cast<uint32_t>(count <= 0 ? kDefaultEntries : count);
  system->lock.state.store(0, std::memory_order_relaxed);
  if (!AllocateTableAndIndex(system, entries)) {
    BLERR_SetLocation(nullptr, kModule, "BL_InitMemSystem");
    SendBasicErrorMsg(BLERR_ERROR, 3, 30, 35, 83);
    return -1;
  }
  system->entryCount = entries;
  system->tableBytes = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{entries} * sizeof(BL_MEMENTRY), UINT32_MAX));
  SetReady(system, true);
  return 0;
}

int16_t BL_FreeMemSystem(BL_MEMSYSTEM* system) {
  if (!system) system = &g_memSystem;
  if (!IsReady(system)) return 0;
  if (system->mode == BL_MEMMODE_PLAIN) {
    SetReady(system, false);
    return 0;
  }
  FreeAllBlocks(system);
  SetReady(system, false);
  // Waits for a thread still inside an allocation before the table goes.
  MEMLOCK_Lock(&system->lock);
  FreeTableAndIndex(system);
  MEMLOCK_Unlock(&system->lock);
  return 0;
}

void* BL_DebugGetMem(size_t size, uint32_t line, const char* file) {
  return GetMem(size, line, file, "BL_DebugGetMem");
}

int16_t BL_DebugFreeMem(void* block) { return FreeMem(block, "BL_DebugFreeMem"); }

void* BL_OrgGetMem(size_t size) { return GetMem(size, 0, "", "BL_OrgGetMem"); }

int16_t BL_OrgFreeMem(void* block) { return FreeMem(block, "BL_OrgFreeMem"); }

int16_t BL_FreeAllMem() {
  BL_MEMSYSTEM* system = g_current.load(std::memory_order_acquire);
  if (!IsReady(system)) {
    ReportNotInitialised("BL_FreeAllMem");
    return -1;
  }
  if (system->mode == BL_MEMMODE_TRACKING) FreeAllBlocks(system);
  return 0;
}

void BL_GetMemStats(BL_MEMSTATS* stats) {
  BL_MEMSYSTEM* system = g_current.load(std::memory_order_acquire);
  if (!stats) return;
  // Plain records never count, so their statistics read zero. A live tracking record is read under
  // its lock, because other threads update the counters while they allocate and release.
  const bool locked = IsTrackingAndReady(system);
  if (locked) MEMLOCK_Lock(&system->lock);
  *stats = system ? BL_MEMSTATS{system->blocksHeld, system->entryCount - system->blocksHeld, system->bytesHeld,
                                system->getCount, system->freeCount, system->highestBytes}
                  : BL_MEMSTATS{};
  if (locked) MEMLOCK_Unlock(&system->lock);
}

void BL_ReportMem(void (*report)(const char* text)) {
  BL_MEMSYSTEM* system = g_current.load(std::memory_order_acquire);
  if (!report || !IsTrackingAndReady(system)) return;
  // Each entry is copied under the record's lock, because other threads change entries while they
  // allocate and release; the report function runs without it, so it may take locks of its own.
  char text[1024];
  for (uint32_t entry = 0;; ++entry) {
    MEMLOCK_Lock(&system->lock);
    while (entry < system->entryCount && !system->table[entry].address) ++entry;
    const bool found = entry < system->entryCount;
    const BL_MEMENTRY block = found ? system->table[entry] : BL_MEMENTRY{};
    MEMLOCK_Unlock(&system->lock);
    if (!found) return;
    std::snprintf(text, sizeof text, "%4ld LEN: %7ld LINE: %5lu FILE: %s ADR: 0x%lx", static_cast<long>(entry),
                  static_cast<long>(block.size), static_cast<unsigned long>(block.line), block.file ? block.file : "",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block.address)));
    report(text);
  }
}

void* BL_JoinMem(void* first, uint32_t firstLength, void* second, uint32_t secondLength, int32_t freeInputs) {
  if ((!first && firstLength) || (!second && secondLength)) {
    BLERR_SetLocation(nullptr, kModule, "BL_JoinMem");
    SendBasicErrorMsg(BLERR_ERROR, 2, 37, 16);
    return nullptr;
  }
  auto* joined = static_cast<char*>(BL_GETMEM(size_t{firstLength} + secondLength));
  if (!joined) return nullptr;
  if (firstLength) std::memcpy(joined, first, firstLength);
  if (secondLength) std::memcpy(joined + firstLength, second, secondLength);
  if (freeInputs) {
    if (first) BL_DebugFreeMem(first);
    if (second) BL_DebugFreeMem(second);
  }
  return joined;
}

int16_t BL_Start(int32_t count) {
  if (BL_InitMemSystem(nullptr, count) != 0) return -1;
  return InitBL();
}

int16_t BL_End() {
  int16_t files = FreeBL(nullptr);
  int16_t memory = BL_FreeMemSystem(nullptr);
  return files == 0 && memory == 0 ? 0 : -1;
}

int32_t BL_MemSystemReady() { return IsReady(g_current.load(std::memory_order_acquire)) ? 1 : 0; }

void* operator new(size_t size, uint32_t line, const char* file) noexcept { return BL_DebugGetMem(size, line, file); }

void* operator new[](size_t size, uint32_t line, const char* file) noexcept { return BL_DebugGetMem(size, line, file); }

void operator delete(void* block, uint32_t line, const char* file) noexcept { BL_DebugFreeMem(block); }

void operator delete[](void* block, uint32_t line, const char* file) noexcept { BL_DebugFreeMem(block); }
