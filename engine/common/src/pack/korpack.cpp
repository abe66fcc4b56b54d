// KORPACK blocks over the LZRW3-A stream, and the pack/unpack console routines.
#include "engine/common/src/pack/korpack.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/pack/le32.h"
#include "engine/common/src/pack/lzrw3a.h"

namespace {

constexpr char kName[8] = {'K', 'O', 'R', 'P', 'A', 'C', 'K', '\0'};
// Output room beyond the input length that the packer reserves for the stream.
constexpr uint32_t kPackSlack = 1024;
static_assert(kPackSlack >= LZRW3A_MAX_EXPANSION);
// Largest input the packer takes, so that every length stays within 32 bits.
constexpr uint32_t kMaxPackInput = UINT32_MAX - kPackSlack - KORPACK_HEADER_SIZE;

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Saves a block as a file; -1 when it fails or the block is too long for the file helpers.
int32_t SaveBlock(const char* path, const void* data, uint32_t length) {
  if (length > static_cast<uint32_t>(INT32_MAX)) return -1;
  return FILE_Save(path, data, static_cast<int32_t>(length));
}

// Frees a block of the memory manager when there is one.
void Release(void* block) {
  if (block) BL_DebugFreeMem(block);
}

// Text for a decompression result other than LZRW3A_OK.
const char* UnpackErrorText(int16_t result) {
  switch (result) {
    case LZRW3A_ERR_HEAD:
      return "KORPACK_Unpack: Unknown stream head.";
    case LZRW3A_ERR_TRUNCATED:
      return "KORPACK_Unpack: Stream truncated.";
    case LZRW3A_ERR_OVERFLOW:
      return "KORPACK_Unpack: Stream produces more than the unpacked length.";
    default:
      return "KORPACK_Unpack: Decompression failed.";
  }
}

// True when a stream of streamLength bytes can produce exactly unpackedLength bytes.
bool LengthPossible(const uint8_t* stream, uint32_t streamLength, uint32_t unpackedLength) {
  // This cannot underflow, because KORPACK_Unpack checks streamLength >= LZRW3A_HEAD_BYTES before
  // calling; it is 64-bit so that payload * LZRW3A_MAX_RATIO below cannot wrap.
  const uint64_t payload = streamLength - LZRW3A_HEAD_BYTES;
  // The first stream byte marks a stored stream, whose payload is the data itself, so the two
  // lengths must match exactly.
  if (stream[0] == LZRW3A_FLAG_STORED) return payload == unpackedLength;
  return uint64_t{unpackedLength} <= payload * LZRW3A_MAX_RATIO;
}

}  // namespace

void* KORPACK_Pack(const void* data, uint32_t length, uint32_t* blockLength) {
  // Null data is accepted only with length 0; a missing blockLength is refused, since the caller
  // could not learn the block's size.
  if ((!data && length > 0) || !blockLength) {
    LogError("KORPACK_Pack: No data.");
    return nullptr;
  }
  // This bound keeps length + kPackSlack for the compressor, and streamLength + 24 for
  // *blockLength, from wrapping, given the stream stays within its output room.
  if (length > kMaxPackInput) {
    LogError("KORPACK_Pack: Input too long.");
    return nullptr;
  }
  void* work = BL_GETMEM(LZRW3A_WORK_MEMORY);
  auto* stream = static_cast<uint8_t*>(BL_GETMEM(size_t{length} + kPackSlack));
  if (!work || !stream) {
    Release(work);
    Release(stream);
    LogError("KORPACK_Pack: Cannot alloc memory.");
    return nullptr;
  }
  uint32_t streamLength = 0;
  // The compressor gets length + kPackSlack bytes of output, which is why kPackSlack must cover
  // LZRW3A_MAX_EXPANSION.
  const int16_t result = LZRW3A_Compress(work, static_cast<const uint8_t*>(data), length, stream,
                                         length + kPackSlack, &streamLength);
  BL_DebugFreeMem(work);
  if (result != LZRW3A_OK) {
    BL_DebugFreeMem(stream);
    LogError("KORPACK_Pack: Compression failed.");
    return nullptr;
  }
  // Zero-initialised so the reserved field at offset 8 stays 0; the numbers go in little-endian
  // through LE32_Put.
  uint8_t header[KORPACK_HEADER_SIZE] = {};
  std::memcpy(header, kName, sizeof kName);
  LE32_Put(header + KORPACK_OFS_HEADER_SIZE, KORPACK_HEADER_SIZE);
  LE32_Put(header + KORPACK_OFS_STREAM_LENGTH, streamLength);
  LE32_Put(header + KORPACK_OFS_UNPACKED_LENGTH, length);
  // Joins the header and the stream into one block of header plus stream length; the stream buffer
  // is freed whether or not that succeeds.
  void* block = BL_JoinMem(header, KORPACK_HEADER_SIZE, stream, streamLength, 0);
  BL_DebugFreeMem(stream);
  if (!block) {
    LogError("KORPACK_Pack: Cannot alloc memory.");
    return nullptr;
  }
  *blockLength = streamLength + KORPACK_HEADER_SIZE;
  return block;
}

void* KORPACK_Unpack(const void* block, uint32_t blockLength, void* dest, uint32_t destCapacity,
                     uint32_t* unpackedLength) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  // Checked first, so the three header fields read below lie inside the block.
  if (!bytes || blockLength < KORPACK_HEADER_SIZE) {
    LogError("KORPACK_Unpack: Block shorter than its header.");
    return nullptr;
  }
  // The header size field is the only header field checked; the name bytes and the reserved field
  // are never read.
  if (LE32_Get(bytes + KORPACK_OFS_HEADER_SIZE) != KORPACK_HEADER_SIZE) {
    LogError("KORPACK_Unpack: Wrong header size.");
    return nullptr;
  }
  const uint32_t streamLength = LE32_Get(bytes + KORPACK_OFS_STREAM_LENGTH);
  const uint32_t length = LE32_Get(bytes + KORPACK_OFS_UNPACKED_LENGTH);
  const uint8_t* stream = bytes + KORPACK_HEADER_SIZE;
  // blockLength - 24 cannot underflow after the first check, and bytes after the stream are
  // allowed: a 100-byte block may claim any stream length from LZRW3A_HEAD_BYTES up to 76.
  if (streamLength > blockLength - KORPACK_HEADER_SIZE || streamLength < LZRW3A_HEAD_BYTES) {
    LogError("KORPACK_Unpack: Stream length does not fit the block.");
    return nullptr;
  }
  // Rejects an unpacked length the stream could not produce before any memory is taken for it.
  if (!LengthPossible(stream, streamLength, length)) {
    LogError("KORPACK_Unpack: Unpacked length does not fit the stream.");
    return nullptr;
  }
  // The capacity is compared only when the caller supplies dest; otherwise a new block of the
  // unpacked length is made.
  if (dest && destCapacity < length) {
    LogError("KORPACK_Unpack: Destination too small.");
    return nullptr;
  }
  void* work = BL_GETMEM(LZRW3A_WORK_MEMORY);
  // A zero unpacked length still asks for one byte, so success returns a non-null block.
  void* target = dest ? dest : BL_GETMEM(length > 0 ? length : 1);
  if (!work || !target) {
    Release(work);
    // A caller's dest is never freed here, only a block made by this call.
    if (!dest) Release(target);
    LogError("KORPACK_Unpack: Cannot alloc memory.");
    return nullptr;
  }
  uint32_t produced = 0;
  // The output capacity is the claimed length; only LZRW3A_OK with produced equal to it counts as
  // success.
  const int16_t result = LZRW3A_Decompress(work, stream, streamLength, static_cast<uint8_t*>(target),
                                           length, &produced);
  BL_DebugFreeMem(work);
  const char* error = nullptr;
  if (result != LZRW3A_OK) {
    error = UnpackErrorText(result);
  } else if (produced != length) {
    error = "KORPACK_Unpack: Stream produces less than the unpacked length.";
  }
  if (error) {
    LogError(error);
    if (!dest) BL_DebugFreeMem(target);
    return nullptr;
  }
  if (unpackedLength) *unpackedLength = length;
  return target;
}

int16_t KORPACK_PackFile(const char* input, const char* output) {
  std::printf("Loading input file...\n");
  int32_t size = 0;
  void* data = FILE_Load(input, nullptr, 0, &size);
  if (!data) {
    std::printf("Error: Can't load input file!\n");
    return -1;
  }
  std::printf("Compressing...\n");
  uint32_t packedLength = 0;
  // FILE_Load's int32_t size is taken as unsigned, and the loaded data is freed right after
  // packing, whatever the outcome.
  void* block = KORPACK_Pack(data, static_cast<uint32_t>(size), &packedLength);
  BL_DebugFreeMem(data);
  if (!block) {
    std::printf("Error: Compressing file failed!\n");
    return -1;
  }
  std::printf("Old length = %lu bytes\n", static_cast<unsigned long>(size));
  std::printf("New length = %lu bytes\n", static_cast<unsigned long>(packedLength));
  std::printf("Saving output file...\n");
  const int32_t saved = SaveBlock(output, block, packedLength);
  BL_DebugFreeMem(block);
  if (saved < 0) {
    std::printf("Error: Can't save file!\n");
    return -1;
  }
  std::printf("Process complete\n");
  return 0;
}

int16_t KORPACK_UnpackFile(const char* input, const char* output) {
  std::printf("Loading input file...\n");
  int32_t size = 0;
  void* block = FILE_Load(input, nullptr, 0, &size);
  if (!block) {
    std::printf("Error: Can't load input file!\n");
    return -1;
  }
  std::printf("Decompressing...\n");
  uint32_t unpackedLength = 0;
  void* data = KORPACK_Unpack(block, static_cast<uint32_t>(size), nullptr, 0, &unpackedLength);
  BL_DebugFreeMem(block);
  if (!data) {
    std::printf("Error: Decompressing file failed!\n");
    return -1;
  }
  std::printf("Old length = %lu bytes\n", static_cast<unsigned long>(size));
  std::printf("New length = %lu bytes\n", static_cast<unsigned long>(unpackedLength));
  std::printf("Saving output file...\n");
  // Saving can still fail for data longer than INT32_MAX, which KORPACK_Unpack accepts as a
  // uint32_t length.
  const int32_t saved = SaveBlock(output, data, unpackedLength);
  BL_DebugFreeMem(data);
  if (saved < 0) {
    std::printf("Error: Creating or saving output file!\n");
    return -1;
  }
  std::printf("Process complete\n");
  return 0;
}
