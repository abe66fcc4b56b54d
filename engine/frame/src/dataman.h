// DATAMAN: the base of the engine's data managers: an operations table and the construction flag
// that creators test right after construction.
#pragma once
#include <cstdint>

class DATAMAN {
 public:
  DATAMAN() = default;
  DATAMAN(const DATAMAN&) = delete;
  DATAMAN& operator=(const DATAMAN&) = delete;
  virtual ~DATAMAN() = default;

  // Slot 0: prepares the manager for use; 0.
  virtual int16_t Reset() { return 0; }
  // Slot 1: releases what the manager holds.
  virtual void Release() {}

  uint8_t constructed = 0;  // 1 when the derived constructor succeeded
};
