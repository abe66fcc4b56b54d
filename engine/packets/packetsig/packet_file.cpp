// Opening update packets for reading: the container, the file list, the entries' extents, the
// signature entry and the version header the packet carries.
#include "engine/packets/packetsig/packet_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/pack/korpack.h"
#include "engine/common/src/pack/le32.h"
#include "engine/modules/src/standard/version.h"
#include "engine/packets/packetsig/packet_sig.h"

namespace {

// True when the names are equal without regard to (ASCII) case.
bool SameName(const char* a, const char* b) {
  // The names match only when both end together, so "a" and "ab" differ.
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

}  // namespace

PACKET_FILE::~PACKET_FILE() { FLISTE_FreeFlat(flat_); }

bool PACKET_FILE::Fail(const char* problem) {
  // The text is cut to the size of `problem_`.
  std::snprintf(problem_, sizeof problem_, "%s", problem);
  return false;
}

bool PACKET_FILE::Open(const char* path) {
  // Clearing first means a successful Open reports no earlier problem.
  problem_[0] = '\0';
  char text[sizeof problem_];
  if (library_.Load(path, FCFLIB_LOAD_RAW) != 0) {
    std::snprintf(text, sizeof text, "cannot load the packet %s", path);
    return Fail(text);
  }
  const void* record = library_.Get(0);
  // A negative byte count, or one above 32 bits, is rejected before the narrowing cast.
  const int64_t available = record ? library_.BytesFrom(record) : -1;
  if (available < 0 || available > UINT32_MAX || list_.FillFromRecord(record, static_cast<uint32_t>(available)) != 0) {
    std::snprintf(text, sizeof text, "the packet %s holds no readable file list", path);
    return Fail(text);
  }
  const int32_t files = list_.Count();
  const int32_t entries = library_.Size();
  uint32_t extra = 0;
  // Entry 0 is the list and entries 1..files are the packed files. An entry at files + 1 is
  // accepted only when it begins with PKTSIG_NAME. A three-file list allows 4 entries, or 5 with a
  // signature.
  const uint8_t* after = entries == files + 2 ? static_cast<const uint8_t*>(library_.Get(files + 1)) : nullptr;
  const bool signatureAfter = after && (extra = static_cast<uint32_t>(library_.BytesFrom(after))) >= PKTSIG_NAME_SIZE &&
                              std::memcmp(after, PKTSIG_NAME, PKTSIG_NAME_SIZE) == 0;
  // Any other entry count, including too few, fails.
  if (entries != files + 1 && !signatureAfter) {
    std::snprintf(text, sizeof text, "the packet %s holds %d entries after its file list, which names %d files", path,
                  static_cast<int>(entries - 1), static_cast<int>(files));
    return Fail(text);
  }
  flat_ = list_.MakeFlat();
  // When the copy fails, Fail records the text and supplies the false result.
  return flat_ != nullptr || Fail("cannot copy the file list");
}

const uint8_t* PACKET_FILE::Extent(int32_t index, uint32_t* length) const {
  // Indexes 0..count cover the list and the packed files, but not the signature entry.
  const auto* entry = static_cast<const uint8_t*>(index >= 0 && index <= flat_->count ? library_.Get(index) : nullptr);
  const int64_t available = entry ? library_.BytesFrom(entry) : -1;
  int64_t size = -1;
  if (index == 0) {
    // The list's extent comes from its own entry count. A packed file's extent is its KORPACK
    // header plus the stream length stored in that header; a stream length of 1000 gives header +
    // 1000 bytes. An extent running past the bytes available yields null.
    size = FLISTE_HEAD_SIZE + static_cast<int64_t>(flat_->count) * FLISTE_ENTRY_SIZE;
  } else if (available >= KORPACK_HEADER_SIZE) {
    size = KORPACK_HEADER_SIZE + static_cast<int64_t>(LE32_Get(entry + KORPACK_OFS_STREAM_LENGTH));
  }
  if (size < 0 || size > available) return nullptr;
  *length = static_cast<uint32_t>(size);
  return entry;
}

const void* PACKET_FILE::PackedFile(int32_t index, uint64_t* available) const {
  // File i of the list is library entry i + 1.
  const void* block = index >= 0 && index < flat_->count ? library_.Get(index + 1) : nullptr;
  const int64_t bytes = block ? library_.BytesFrom(block) : -1;
  *available = bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
  return bytes < 0 ? nullptr : block;
}

const uint8_t* PACKET_FILE::SignatureEntry(uint32_t* available) const {
  if (!HasSignatureEntry()) return nullptr;
  // The signature entry follows the last packed file.
  const auto* entry = static_cast<const uint8_t*>(library_.Get(flat_->count + 1));
  *available = static_cast<uint32_t>(library_.BytesFrom(entry));
  return entry;
}

int16_t PACKET_FILE::CarriedVersion(VERSION* version) const {
  int32_t found = -1;
  for (int32_t i = 0; i < flat_->count; ++i) {
    // If the name occurs more than once, the last entry wins.
    if (SameName(flat_->entries[i].name, PACKETFILE_VERSION_NAME)) found = i;
  }
  if (found < 0) return -1;
  uint64_t available = 0;
  const void* block = PackedFile(found, &available);
  uint32_t length = 0;
  void* data = block && available <= UINT32_MAX
                   ? KORPACK_Unpack(block, static_cast<uint32_t>(available), nullptr, 0, &length)
                   : nullptr;
  // The result is -1 when no version file is listed, and -2 when it cannot be unpacked or parsed.
  // The unpacked copy is freed in either case.
  const int16_t result = data && VERSION_Parse(version, static_cast<const uint8_t*>(data), length) == 0 ? 0 : -2;
  if (data) BL_DebugFreeMem(data);
  return result;
}
