// BASELIB MEM: the engine's allocator, with a tracking mode (block table, statistics, leak report)
// and a plain mode (direct allocation, statistics read zero). The mode is fixed per program.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/src/memlock.h"
#include "engine/base/src/mutx.h"  // many users of the memory manager take their mutexes from here

// Memory modes; a program chooses one before BL_Start.
enum BL_MEMMODE : int32_t {
  BL_MEMMODE_TRACKING = 1,  // every live block is recorded in the block table
  BL_MEMMODE_PLAIN = 2,     // blocks come straight from the C run-time allocator
};

// One block table entry; free when address is null.
struct BL_MEMENTRY {
  void* address;
  uint32_t size;
  uint32_t line;
  const char* file;
};

// Statistics, in the order reported.
struct BL_MEMSTATS {
  uint32_t blocksHeld;
  uint32_t freeEntries;
  uint32_t bytesHeld;
  uint32_t getCount;
  uint32_t freeCount;
  uint32_t highestBytes;
};

struct BL_MEMINDEX;  // address index and free-entry structure of the tracking mode

// Memory system record; one global instance, optionally others supplied by the caller.
struct BL_MEMSYSTEM {
  uint32_t state;         // bit 1 = initialised
  uint32_t tableBytes;    // entry count x sizeof(BL_MEMENTRY) (16 bytes on 32-bit hosts)
  uint32_t getCount;
  uint32_t freeCount;
  uint32_t bytesHeld;
  uint32_t highestBytes;
  BL_MEMENTRY* table;     // allocated with the C run-time allocator
  BL_MEMLOCK lock;        // guards the whole record (tracking mode)
  uint32_t blocksHeld;
  uint32_t entryCount;
  BL_MEMMODE mode;        // fixed when the record is initialised
  BL_MEMINDEX* index;     // lookup structures of the tracking mode
};

// Chooses the mode used by the next BL_InitMemSystem (default tracking).
void BL_SetMemMode(BL_MEMMODE mode);
// Initialises a record (null = the global one) with `count` entries (<= 0 means 8192) and makes it
// the current record; 0 or -1.
int16_t BL_InitMemSystem(BL_MEMSYSTEM* system, int32_t count);
// Releases a record (null = the global one): frees every block still held and the table; 0 or -1.
int16_t BL_FreeMemSystem(BL_MEMSYSTEM* system);
// Allocates `size` bytes recording the source line and file; null on failure (reported).
void* BL_DebugGetMem(size_t size, uint32_t line, const char* file);
// Releases a block of this manager; -1 (reported) when it is not a live block.
int16_t BL_DebugFreeMem(void* block);
// Allocates without a source position (line 0, empty file name).
void* BL_OrgGetMem(size_t size);
// Releases like BL_DebugFreeMem, reported under its own name.
int16_t BL_OrgFreeMem(void* block);
// Frees every block still held by the current record; 0 or -1.
int16_t BL_FreeAllMem();
// Fills `stats` from the current record.
void BL_GetMemStats(BL_MEMSTATS* stats);
// Calls `report` once per live block, in table order, with the leak report line.
void BL_ReportMem(void (*report)(const char* text));
// New block holding first[0..firstLength) then second[0..secondLength); frees both inputs when
// `freeInputs` is set; null (inputs untouched) when allocation fails.
void* BL_JoinMem(void* first, uint32_t firstLength, void* second, uint32_t secondLength, int32_t freeInputs);
// BL_InitMemSystem on the global record, then InitBL; 0 or -1.
int16_t BL_Start(int32_t count);
// FreeBL, then the release of the global record; 0 or -1.
int16_t BL_End();
// 1 when the current record is initialised.
int32_t BL_MemSystemReady();

// Allocation form used by all engine and program code: records the caller's line and file.
// It never throws; a failed allocation yields null and the constructor is not run.
void* operator new(size_t size, uint32_t line, const char* file) noexcept;
void* operator new[](size_t size, uint32_t line, const char* file) noexcept;
// Matching forms, used only when a constructor throws.
void operator delete(void* block, uint32_t line, const char* file) noexcept;
void operator delete[](void* block, uint32_t line, const char* file) noexcept;

// `BL_NEW T(...)` allocates through the manager with the current source position.
#define BL_NEW new (static_cast<uint32_t>(__LINE__), __FILE__)
// Allocates raw bytes through the manager with the current source position.
#define BL_GETMEM(size) BL_DebugGetMem((size), static_cast<uint32_t>(__LINE__), __FILE__)
