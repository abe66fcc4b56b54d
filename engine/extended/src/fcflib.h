// FCFLIB_BASE: a container library over a BCF file. It loads either raw (every entry a pointer into
// one data block the library owns) or converting (every entry turned into an object by an
// overridable operation). A load is complete or leaves the library empty.
#pragma once
#include <cstdint>

#include "engine/common/src/list/ptrary_block.h"

// Load flags of FCFLIB_BASE::Load and Load8.
enum FCFLIB_LOADFLAG : uint32_t {
  FCFLIB_LOAD_OWNS = 0x01,   // converting mode: the library frees its entries through FreeEntry
  FCFLIB_LOAD_KEPT = 0x08,   // added to the array flags in converting mode
  FCFLIB_LOAD_RAW = 0x10,    // raw mode: entries point into the library's data block
  FCFLIB_LOAD_FIRST = 0x20,  // converting mode: entry 0 goes through ConvertFirstEntry
};

// Library flag: set while the library owns a data block.
constexpr uint32_t FCFLIB_OWNS_DATA = PTRARY_OWNS_BLOCK;

// Entry access is the pointer array's: Size, Get (null outside 0..count-1), First / Next. Derived
// libraries that override FreeEntry must call Clear in their own destructor.
class FCFLIB_BASE : public PTRARY_BLOCK {
 public:
  FCFLIB_BASE();

  // Operations in their fixed slot order: 1 the destructor (clear, then free), 2 Clear and 3 Destroy
  // (Clear, then delete the library) as the pointer array has them, then these.

  ~FCFLIB_BASE() override;
  // Frees every entry through FreeEntry when the library owns its entries, empties the array and
  // frees the data block when owned.
  void Clear() override;
  // Slot 4: frees one converted entry; the base frees a memory-manager block, except an entry that
  // points into the library's own data block.
  virtual void FreeEntry(void* entry);
  // Slot 5: sizes the array for `count` entries with the array flags; a given data block of
  // `dataSize` bytes becomes owned (FCFLIB_OWNS_DATA). 0 or -1.
  virtual int16_t Init(int32_t count, uint32_t arrayFlags, void* dataBlock, uint32_t dataSize);
  // Slot 6: the object for one entry, or null; the base returns the entry data itself.
  virtual void* ConvertEntry(void* entryData);
  // Slot 7: the object for one 8-bit entry, or null; the base returns the entry data itself.
  virtual void* ConvertEntry8(void* entryData);
  // Slot 8: the object for entry 0 with FCFLIB_LOAD_FIRST, or null; the base returns the data itself.
  virtual void* ConvertFirstEntry(void* entryData);
  // Slot 9: loads a BCF file with ConvertEntry (or raw with FCFLIB_LOAD_RAW); 0, or -1 with the
  // library left empty.
  virtual int16_t Load(const char* fileName, uint32_t loadFlags);
  // Slot 10: Load with ConvertEntry8.
  virtual int16_t Load8(const char* fileName, uint32_t loadFlags);

  // Bytes from `entry` to the end of the data part: the owned data block, or while a converting load
  // runs, the block being converted (so converters can bound their reads). -1 when outside.
  int64_t BytesFrom(const void* entry) const;
  // The valid flag that derived libraries use to decide whether to build display forms.
  int32_t GetValidFlag() const { return validFlag; }
  void SetValidFlag(int32_t value) { validFlag = value; }

 protected:
  // Routes the pointer array's item release to FreeEntry.
  void FreeItem(void* item) final;

 private:
  int16_t LoadWith(const char* fileName, uint32_t loadFlags, bool eightBit);
  int16_t FillRaw(const PTRARY& offsets, uint8_t* data, uint32_t dataSize);
  int16_t FillConverted(const PTRARY& offsets, uint8_t* data, uint32_t dataSize, uint32_t loadFlags, bool eightBit);
  bool PointsIntoData(const void* entry) const;

  const uint8_t* dataStart;  // the data part entries may point into, or null
  uint32_t dataBytes;        // its size
  int32_t validFlag;
};
