// A packet opened for reading: the container loaded raw, its file list read from entry 0 within the
// container's data part, and one packed entry for every file of the list.
#pragma once
#include <cstdint>

#include "engine/extended/src/fcflib.h"
#include "parcelo_client/filelist/fliste.h"

class OpenPacket {
 public:
  OpenPacket() = default;
  ~OpenPacket();
  OpenPacket(const OpenPacket&) = delete;
  OpenPacket& operator=(const OpenPacket&) = delete;

  // Loads the packet at `path`; false (reported) when it cannot be loaded, its file list is damaged
  // or the number of its entries is not one more than the number of files the list names.
  bool Open(const char* path);
  // The file list (valid after a successful Open).
  const FListe& List() const { return list_; }
  // The entries of the file list, in order.
  const FLISTE_FLAT& Files() const { return *flat_; }
  // The packed block of file `index` (entry index + 1); stores the bytes that may be read from it.
  const void* PackedFile(int32_t index, uint64_t* available) const;

 private:
  FCFLIB_BASE library_;
  FListe list_;
  FLISTE_FLAT* flat_ = nullptr;
};
