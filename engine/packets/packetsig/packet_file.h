// PACKET_FILE: an update packet loaded for reading. A packet is a BCF container: entry 0 its file
// list, entries 1..n the n files of the list packed with KORPACK, and, in a signed packet, one more
// entry after the files: the signature entry (packet_sig.h). An installer that does not know
// signatures unpacks entries 1..n by the file list and never reads the one after them.
//
// The exact bytes of every entry follow from its own header: the file list is 12 + 80 x n bytes, a
// packed file 24 + its stream length. These extents are what a signature covers.
#pragma once
#include <cstdint>

#include "engine/extended/src/fcflib.h"
#include "engine/packets/filelist/fliste.h"

struct VERSION;

// The name of the version header a packet carries (compared without regard to case).
constexpr const char* PACKETFILE_VERSION_NAME = "version.hdr";

class PACKET_FILE {
 public:
  PACKET_FILE() = default;
  ~PACKET_FILE();
  PACKET_FILE(const PACKET_FILE&) = delete;
  PACKET_FILE& operator=(const PACKET_FILE&) = delete;

  // Loads the packet at `path`; true, or false with Problem() saying why: it is no container, its
  // file list cannot be read, or it holds other than n + 1 (unsigned) or n + 2 (signed) entries.
  bool Open(const char* path);
  // Why the last Open failed ("" after a successful one).
  const char* Problem() const { return problem_; }
  // The file list and its flat copy (valid after a successful Open).
  const FListe& List() const { return list_; }
  const FLISTE_FLAT& Files() const { return *flat_; }
  // True when the packet holds an entry after its files.
  bool HasSignatureEntry() const { return library_.Size() == flat_->count + 2; }

  // The exact bytes of entry `index` (0 the file list, 1..n the packed files) and their number; null
  // when the entry's header cannot be read or it runs past the container's data part.
  const uint8_t* Extent(int32_t index, uint32_t* length) const;
  // The packed block of file `index` (entry index + 1) and the bytes from it to the end of the data
  // part; null when there is none.
  const void* PackedFile(int32_t index, uint64_t* available) const;
  // The signature entry and the bytes from it to the end of the data part; null when there is none.
  const uint8_t* SignatureEntry(uint32_t* available) const;

  // The version header the packet carries (the last file of its list named "version.hdr"), unpacked:
  // 0; -1 when it carries none; -2 when that file cannot be unpacked or is no version header.
  int16_t CarriedVersion(VERSION* version) const;

 private:
  bool Fail(const char* problem);

  FCFLIB_BASE library_;
  FListe list_;
  FLISTE_FLAT* flat_ = nullptr;
  char problem_[160] = "";
};
