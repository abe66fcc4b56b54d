// LZRW3-A compressor and decompressor. Both sides keep the same hash table of 4096 references and make
// exactly the same stores in the same order, so a copy item only has to name a table slot.
#include "engine/common/src/pack/lzrw3a.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kMinCopy = 3;
constexpr uint32_t kMaxCopy = 18;
constexpr uint32_t kGroupItems = 16;
constexpr uint32_t kControlBytes = 2;
// Fill of the bits a short last group leaves unused in its control word: ones, as a control word
// built by shifting item bits in from the top behind a marker leaves them. Decoders ignore them.
constexpr uint32_t kUnusedControlBits = 0xFFFF;
constexpr uint32_t kCopyItemBytes = 2;
// Input left at which the compressor codes a whole group without end checks.
constexpr uint32_t kFullGroupInput = kGroupItems * kMaxCopy;
// Stream bytes left at which the decompressor decodes a whole group without end checks.
constexpr uint32_t kFullGroupStream = kControlBytes + kGroupItems * kCopyItemBytes;
// Output room at which the decompressor decodes a whole group without end checks.
constexpr uint32_t kFullGroupOutput = kGroupItems * kMaxCopy;

constexpr uint32_t kBuckets = 512;
constexpr uint32_t kBucketDepth = 8;
constexpr uint32_t kTableEntries = kBuckets * kBucketDepth;

// Table reference meaning "the start text" rather than a position of the data.
constexpr uint32_t kStartRef = 0xFFFFFFFFu;
constexpr uint8_t kStartText[kMaxCopy] = {'1', '2', '3', '4', '5', '6', '7', '8', '9',
                                          '0', '1', '2', '3', '4', '5', '6', '7', '8'};

constexpr LZRW3A_IDENTITY kIdentity = {0x01B90B91u, LZRW3A_WORK_MEMORY, "LZRW3-A", "1.0", "15-Jul-1990"};

static_assert(kTableEntries * sizeof(uint32_t) <= LZRW3A_WORK_MEMORY);
static_assert(kControlBytes + kGroupItems * kCopyItemBytes == LZRW3A_MAX_EXPANSION);
static_assert(kMaxCopy / kCopyItemBytes == LZRW3A_MAX_RATIO);

// Bucket of the three bytes at p.
inline uint32_t BucketOf(const uint8_t* p) {
  const uint32_t mixed = (uint32_t{p[0]} << 8) ^ (uint32_t{p[1]} << 4) ^ uint32_t{p[2]};
  return ((40543u * mixed) >> 4) & (kBuckets - 1);
}

// The shared hash table and its replacement index.
struct HashTable {
  uint32_t* refs;
  uint32_t cycle;

  explicit HashTable(void* workMemory) : refs(static_cast<uint32_t*>(workMemory)), cycle(0) {
    for (uint32_t i = 0; i < kTableEntries; ++i) refs[i] = kStartRef;
  }
  // Writes `position` into the bucket's entry at the replacement index, then advances the index.
  void Store(uint32_t bucket, uint32_t position) {
    refs[bucket * kBucketDepth + cycle] = position;
    cycle = (cycle + 1) & (kBucketDepth - 1);
  }
};

// Bytes where a table reference points: the data at that position or the start text.
inline const uint8_t* Resolve(const uint8_t* data, uint32_t ref) {
  return ref == kStartRef ? kStartText : data + ref;
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Number of equal leading bytes of a and b, at most kMaxCopy; both have kMaxCopy readable bytes.
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b) {
  if constexpr (std::endian::native == std::endian::little) {
    for (uint32_t offset = 0; offset < 16; offset += 8) {
      const uint64_t diff = Load64(a + offset) ^ Load64(b + offset);
      if (diff != 0) return offset + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
    }
    if (a[16] != b[16]) return 16;
    return a[17] == b[17] ? 18 : 17;
  } else {
    uint32_t length = 0;
    while (length < kMaxCopy && a[length] == b[length]) ++length;
    return length;
  }
}

struct Compressor {
  HashTable table;
  const uint8_t* src;
  uint32_t srcLength;
  uint8_t* out;
  uint32_t outPos;
  uint32_t pos;
  // Buckets of the last two positions coded as literals and not yet stored (-1: none).
  int32_t pendingOlder;
  int32_t pendingNewer;

  // Codes one item at pos; returns 1 for a copy item, 0 for a literal.
  uint32_t CodeItem() {
    uint32_t bucket = 0;
    uint32_t bestLength = 0;
    uint32_t bestEntry = 0;
    if (srcLength - pos >= kMaxCopy) {
      const uint8_t* here = src + pos;
      bucket = BucketOf(here);
      const uint32_t* entries = table.refs + bucket * kBucketDepth;
      for (uint32_t entry = 0; entry < kBucketDepth; ++entry) {
        const uint32_t length = MatchLength(here, Resolve(src, entries[entry]));
        if (length > bestLength) {
          bestLength = length;
          bestEntry = entry;
        }
      }
    }
    if (bestLength >= kMinCopy) {
      const uint32_t slot = bucket * kBucketDepth + bestEntry;
      out[outPos++] = static_cast<uint8_t>(((slot >> 4) & 0xF0) | (bestLength - kMinCopy));
      out[outPos++] = static_cast<uint8_t>(slot & 0xFF);
      if (pendingOlder >= 0) table.Store(static_cast<uint32_t>(pendingOlder), pos - 2);
      if (pendingNewer >= 0) table.Store(static_cast<uint32_t>(pendingNewer), pos - 1);
      table.Store(bucket, pos);
      pendingOlder = -1;
      pendingNewer = -1;
      pos += bestLength;
      return 1;
    }
    out[outPos++] = src[pos];
    if (pendingOlder >= 0) table.Store(static_cast<uint32_t>(pendingOlder), pos - 2);
    pendingOlder = pendingNewer;
    pendingNewer = static_cast<int32_t>(bucket);
    pos += 1;
    return 0;
  }

  // Codes the whole input; false when the output grew beyond the input length.
  bool Run() {
    while (true) {
      if (outPos > srcLength) return false;
      if (pos == srcLength) return true;
      const uint32_t controlPos = outPos;
      outPos += kControlBytes;
      uint32_t control = 0;
      if (srcLength - pos >= kFullGroupInput) {
        for (uint32_t item = 0; item < kGroupItems; ++item) control |= CodeItem() << item;
      } else {
        uint32_t item = 0;
        for (; item < kGroupItems; ++item) {
          if (item > 0) {
            if (outPos > srcLength) return false;
            if (pos == srcLength) break;
          }
          control |= CodeItem() << item;
        }
        control |= kUnusedControlBits << item;
      }
      out[controlPos] = static_cast<uint8_t>(control & 0xFF);
      out[controlPos + 1] = static_cast<uint8_t>((control >> 8) & 0xFF);
    }
  }
};

struct Decompressor {
  HashTable table;
  const uint8_t* src;
  uint32_t srcLength;
  uint32_t inPos;
  uint8_t* dst;
  uint32_t dstCapacity;
  uint32_t outPos;
  uint32_t literalRun;  // literals since the last copy item, at most 2

  void Literal(uint8_t value) {
    dst[outPos] = value;
    if (literalRun == 2) {
      table.Store(BucketOf(dst + outPos - 2), outPos - 2);
    } else {
      ++literalRun;
    }
    ++outPos;
  }

  // Copies `length` bytes from where table slot `slot` points; `roomy` allows writing kMaxCopy bytes.
  void Copy(uint32_t slot, uint32_t length, bool roomy) {
    const uint32_t ref = table.refs[slot];
    const uint8_t* from = Resolve(dst, ref);
    uint8_t* to = dst + outPos;
    if (roomy && (ref == kStartRef || outPos - ref >= kMaxCopy)) {
      std::memcpy(to, from, kMaxCopy);
    } else {
      for (uint32_t i = 0; i < length; ++i) to[i] = from[i];  // may overlap forwards
    }
    for (uint32_t back = literalRun; back > 0; --back) {
      table.Store(BucketOf(dst + outPos - back), outPos - back);
    }
    table.Store(slot / kBucketDepth, outPos);
    literalRun = 0;
    outPos += length;
  }

  // Decodes one group; kChecked tests the stream end and the output room before every item.
  template <bool kChecked>
  int16_t Group() {
    if (kChecked && srcLength - inPos < kControlBytes) return LZRW3A_ERR_TRUNCATED;
    const uint32_t control = uint32_t{src[inPos]} | (uint32_t{src[inPos + 1]} << 8);
    inPos += kControlBytes;
    for (uint32_t item = 0; item < kGroupItems; ++item) {
      if (kChecked && inPos == srcLength) break;
      if (control & (1u << item)) {
        if (kChecked && srcLength - inPos < kCopyItemBytes) return LZRW3A_ERR_TRUNCATED;
        const uint32_t high = src[inPos];
        const uint32_t slot = ((high & 0xF0) << 4) | src[inPos + 1];
        const uint32_t length = (high & 0x0F) + kMinCopy;
        inPos += kCopyItemBytes;
        if (kChecked && length > dstCapacity - outPos) return LZRW3A_ERR_OVERFLOW;
        Copy(slot, length, !kChecked);
      } else {
        if (kChecked && outPos == dstCapacity) return LZRW3A_ERR_OVERFLOW;
        Literal(src[inPos++]);
      }
    }
    return LZRW3A_OK;
  }

  int16_t Run() {
    while (inPos < srcLength) {
      const bool roomy = srcLength - inPos >= kFullGroupStream && dstCapacity - outPos >= kFullGroupOutput;
      const int16_t result = roomy ? Group<false>() : Group<true>();
      if (result != LZRW3A_OK) return result;
    }
    return LZRW3A_OK;
  }
};

void WriteHead(uint8_t* dst, uint8_t flag) {
  dst[0] = flag;
  dst[1] = dst[2] = dst[3] = 0;
}

}  // namespace

const LZRW3A_IDENTITY* LZRW3A_GetIdentity() { return &kIdentity; }

int16_t LZRW3A_Compress(void* workMemory, const uint8_t* src, uint32_t srcLength, uint8_t* dst,
                        uint32_t dstCapacity, uint32_t* dstLength) {
  if (!workMemory || (!src && srcLength > 0) || !dst || !dstLength) return LZRW3A_ERR_ARGUMENT;
  if (srcLength > UINT32_MAX - LZRW3A_MAX_EXPANSION || dstCapacity < srcLength + LZRW3A_MAX_EXPANSION) {
    return LZRW3A_ERR_ARGUMENT;
  }
  WriteHead(dst, LZRW3A_FLAG_COMPRESSED);
  Compressor compressor{HashTable(workMemory), src, srcLength, dst, LZRW3A_HEAD_BYTES, 0, -1, -1};
  if (compressor.Run()) {
    *dstLength = compressor.outPos;
    return LZRW3A_OK;
  }
  WriteHead(dst, LZRW3A_FLAG_STORED);
  if (srcLength > 0) std::memcpy(dst + LZRW3A_HEAD_BYTES, src, srcLength);
  *dstLength = srcLength + LZRW3A_HEAD_BYTES;
  return LZRW3A_OK;
}

int16_t LZRW3A_Decompress(void* workMemory, const uint8_t* src, uint32_t srcLength, uint8_t* dst,
                          uint32_t dstCapacity, uint32_t* dstLength) {
  if (!workMemory || !src || (!dst && dstCapacity > 0) || !dstLength) return LZRW3A_ERR_ARGUMENT;
  *dstLength = 0;
  if (srcLength < LZRW3A_HEAD_BYTES) return LZRW3A_ERR_HEAD;
  if (src[0] == LZRW3A_FLAG_STORED) {
    const uint32_t length = srcLength - LZRW3A_HEAD_BYTES;
    if (length > dstCapacity) return LZRW3A_ERR_OVERFLOW;
    if (length > 0) std::memcpy(dst, src + LZRW3A_HEAD_BYTES, length);
    *dstLength = length;
    return LZRW3A_OK;
  }
  if (src[0] != LZRW3A_FLAG_COMPRESSED) return LZRW3A_ERR_HEAD;
  Decompressor decompressor{HashTable(workMemory), src, srcLength, LZRW3A_HEAD_BYTES, dst, dstCapacity, 0, 0};
  const int16_t result = decompressor.Run();
  *dstLength = decompressor.outPos;
  return result;
}

int16_t LZRW3A_Run(LZRW3A_CALL* call) {
  if (!call) return LZRW3A_ERR_ARGUMENT;
  switch (call->action) {
    case LZRW3A_ACTION_IDENTITY:
      call->identity = &kIdentity;
      return LZRW3A_OK;
    case LZRW3A_ACTION_COMPRESS:
      return LZRW3A_Compress(call->workMemory, call->src, call->srcLength, call->dst, call->dstCapacity,
                             &call->dstLength);
    case LZRW3A_ACTION_DECOMPRESS:
      return LZRW3A_Decompress(call->workMemory, call->src, call->srcLength, call->dst, call->dstCapacity,
                               &call->dstLength);
    default:
      return LZRW3A_ERR_ARGUMENT;
  }
}
