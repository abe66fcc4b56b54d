// LZRW3-A compressor and decompressor. Both sides keep the same hash table of 4096 references and make
// exactly the same stores in the same order, so a copy item only has to name a table slot.
#include "engine/common/src/pack/lzrw3a.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/common/src/pack/lzrw3a_search.h"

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

// Finds the best entry by reading each entry's bytes where its reference points.
struct PlainSearch {
  struct Head {};  // nothing is kept beside a reference

  static Head Read(const uint8_t*) { return {}; }
  static Head None() { return {}; }
  void Remember(uint32_t, Head) {}

  // Longest match among the bucket's entries, the first of equal ones: length in the low byte,
  // entry above it.
  uint32_t Best(const HashTable& table, const uint8_t* src, const uint8_t* here, uint32_t bucket, Head) const {
    const uint32_t* entries = table.refs + bucket * kBucketDepth;
    uint32_t bestLength = 0;
    uint32_t bestEntry = 0;
    for (uint32_t entry = 0; entry < kBucketDepth; ++entry) {
      const uint32_t length = MatchLength(here, Resolve(src, entries[entry]));
      if (length > bestLength) {
        bestLength = length;
        bestEntry = entry;
      }
    }
    return (bestEntry << 8) | bestLength;
  }
};

#if defined(__SSE2__)
// Finds the best entry from the first 16 bytes of every entry, kept beside the table: one row of
// 128 bytes per bucket is compared with eight 16-byte compares, and the input is read again only
// for entries whose first 16 bytes all match.
struct TaggedSearch {
  using Head = __m128i;
  static constexpr uint32_t kHeadBytes = 16;

  __m128i* heads;  // kTableEntries slots, the bytes at each entry's reference

  // The first bytes at a position with at least kMaxCopy bytes left.
  static Head Read(const uint8_t* here) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(here)); }
  // Stands for a position without a bucket: such a position is stored only after the last search.
  static Head None() { return _mm_setzero_si128(); }
  void Remember(uint32_t slot, Head head) { _mm_store_si128(heads + slot, head); }

  [[gnu::always_inline]] uint32_t Best(const HashTable& table, const uint8_t* src, const uint8_t* here,
                                       uint32_t bucket, Head head) const {
    const __m128i* row = heads + bucket * kBucketDepth;
    // Key of an entry: equal leading bytes above, then the entry in reverse, so the largest key
    // is the longest match and, among equal ones, the first entry.
    uint32_t bestKey = 0;
#pragma GCC unroll 8
    for (uint32_t entry = 0; entry < kBucketDepth; ++entry) {
      const uint32_t equal =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(row + entry), head)));
      const uint32_t length = static_cast<uint32_t>(std::countr_zero(~equal));  // bits 16.. of ~equal are set
      bestKey = std::max(bestKey, (length << 3) | (kBucketDepth - 1 - entry));
    }
    const uint32_t first = kBucketDepth - 1 - (bestKey & 7);
    if ((bestKey >> 3) < kHeadBytes) return (first << 8) | (bestKey >> 3);
    uint32_t bestLength = 0;
    uint32_t bestEntry = first;
    for (uint32_t entry = first; entry < kBucketDepth; ++entry) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(row + entry), head)) != 0xFFFF) continue;
      const uint32_t length = MatchLength(here, Resolve(src, table.refs[bucket * kBucketDepth + entry]));
      if (length > bestLength) {
        bestLength = length;
        bestEntry = entry;
      }
    }
    return (bestEntry << 8) | bestLength;
  }
};
#endif

template <class Search>
struct Compressor {
  using Head = typename Search::Head;

  HashTable table;
  Search search;
  const uint8_t* src;
  uint32_t srcLength;
  uint8_t* out;
  uint32_t outPos;
  uint32_t pos;
  // Buckets of the last two positions coded as literals and not yet stored (-1: none), and what
  // the search keeps of them.
  int32_t pendingOlder;
  int32_t pendingNewer;
  Head headOlder;
  Head headNewer;

  void Store(uint32_t bucket, uint32_t position, Head head) {
    search.Remember(bucket * kBucketDepth + table.cycle, head);
    table.Store(bucket, position);
  }

  // Codes one item at pos; returns 1 for a copy item, 0 for a literal.
  [[gnu::always_inline]] uint32_t CodeItem() {
    uint32_t bucket = 0;
    Head head = Search::None();
    uint32_t best = 0;
    if (srcLength - pos >= kMaxCopy) {
      const uint8_t* here = src + pos;
      bucket = BucketOf(here);
      head = Search::Read(here);
      best = search.Best(table, src, here, bucket, head);
    }
    const uint32_t bestLength = best & 0xFF;
    if (bestLength >= kMinCopy) {
      const uint32_t slot = bucket * kBucketDepth + (best >> 8);
      out[outPos++] = static_cast<uint8_t>(((slot >> 4) & 0xF0) | (bestLength - kMinCopy));
      out[outPos++] = static_cast<uint8_t>(slot & 0xFF);
      if (pendingOlder >= 0) Store(static_cast<uint32_t>(pendingOlder), pos - 2, headOlder);
      if (pendingNewer >= 0) Store(static_cast<uint32_t>(pendingNewer), pos - 1, headNewer);
      Store(bucket, pos, head);
      pendingOlder = -1;
      pendingNewer = -1;
      pos += bestLength;
      return 1;
    }
    out[outPos++] = src[pos];
    if (pendingOlder >= 0) Store(static_cast<uint32_t>(pendingOlder), pos - 2, headOlder);
    pendingOlder = pendingNewer;
    headOlder = headNewer;
    pendingNewer = static_cast<int32_t>(bucket);
    headNewer = head;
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

// Copies a copy item's `length` bytes (at most kMaxCopy) to out + at from where `ref` points. The
// source may overlap the destination forwards, so bytes are taken front to back as written. With
// `roomy`, kMaxCopy bytes may be written, and whole blocks are moved where the distance allows.
[[gnu::always_inline]] inline void CopyItem(uint8_t* out, uint32_t at, uint32_t ref, uint32_t length, bool roomy) {
  uint8_t* to = out + at;
  if (roomy && (ref == kStartRef || at - ref >= 16)) {
    const uint8_t* from = Resolve(out, ref);
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, kMaxCopy - 16);
  } else if (roomy && at - ref >= 8) {
    const uint8_t* from = out + ref;
    std::memcpy(to, from, 8);
    std::memcpy(to + 8, from + 8, 8);
    std::memcpy(to + 16, from + 16, kMaxCopy - 16);
  } else {
    const uint8_t* from = Resolve(out, ref);
    for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

struct Decompressor {
  HashTable table;
  const uint8_t* src;
  uint32_t srcLength;
  uint32_t inPos;
  uint8_t* dst;
  uint32_t dstCapacity;
  uint32_t outPos;
  uint32_t literalRun;  // literals since the last copy item, at most 2

  // Decodes one group; kChecked tests the stream end and the output room before every item, else
  // the stream holds a whole group and the output has room for 16 of the longest copies. The state
  // lives in locals meanwhile, since any byte written to the output could otherwise be taken to
  // change it.
  template <bool kChecked>
  int16_t Group() {
    if (kChecked && srcLength - inPos < kControlBytes) return LZRW3A_ERR_TRUNCATED;
    const uint8_t* in = src + inPos;
    const uint8_t* const end = src + srcLength;
    const uint32_t capacity = dstCapacity;
    uint8_t* const out = dst;
    uint32_t* const refs = table.refs;
    uint32_t at = outPos;
    uint32_t run = literalRun;
    uint32_t cycle = table.cycle;
    auto store = [&](uint32_t bucket, uint32_t position) {
      refs[bucket * kBucketDepth + cycle] = position;
      cycle = (cycle + 1) & (kBucketDepth - 1);
    };
    const uint32_t control = uint32_t{in[0]} | (uint32_t{in[1]} << 8);
    in += kControlBytes;
    int16_t result = LZRW3A_OK;
    for (uint32_t item = 0; item < kGroupItems; ++item) {
      if (kChecked && in == end) break;
      if (control & (1u << item)) {
        if (kChecked && end - in < kCopyItemBytes) {
          result = LZRW3A_ERR_TRUNCATED;
          break;
        }
        const uint32_t high = in[0];
        const uint32_t slot = ((high & 0xF0) << 4) | in[1];
        const uint32_t length = (high & 0x0F) + kMinCopy;
        in += kCopyItemBytes;
        if (kChecked && length > capacity - at) {
          result = LZRW3A_ERR_OVERFLOW;
          break;
        }
        CopyItem(out, at, refs[slot], length, !kChecked);
        for (uint32_t back = run; back > 0; --back) store(BucketOf(out + at - back), at - back);
        store(slot / kBucketDepth, at);
        run = 0;
        at += length;
      } else {
        if (kChecked && at == capacity) {
          result = LZRW3A_ERR_OVERFLOW;
          break;
        }
        out[at] = *in++;
        if (run == 2) {
          store(BucketOf(out + at - 2), at - 2);
        } else {
          ++run;
        }
        ++at;
      }
    }
    inPos = static_cast<uint32_t>(in - src);
    outPos = at;
    literalRun = run;
    table.cycle = cycle;
    return result;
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
  return LZRW3A_CompressWith(LZRW3A_HasTaggedSearch() ? LZRW3A_SEARCH_TAGGED : LZRW3A_SEARCH_PLAIN, workMemory, src,
                             srcLength, dst, dstCapacity, dstLength);
}

bool LZRW3A_HasTaggedSearch() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

int16_t LZRW3A_CompressWith(LZRW3A_SEARCH search, void* workMemory, const uint8_t* src, uint32_t srcLength,
                            uint8_t* dst, uint32_t dstCapacity, uint32_t* dstLength) {
  if (!workMemory || (!src && srcLength > 0) || !dst || !dstLength) return LZRW3A_ERR_ARGUMENT;
  if (srcLength > UINT32_MAX - LZRW3A_MAX_EXPANSION || dstCapacity < srcLength + LZRW3A_MAX_EXPANSION) {
    return LZRW3A_ERR_ARGUMENT;
  }
  if (search == LZRW3A_SEARCH_TAGGED && !LZRW3A_HasTaggedSearch()) return LZRW3A_ERR_ARGUMENT;
  WriteHead(dst, LZRW3A_FLAG_COMPRESSED);
  bool packed = false;
  uint32_t packedLength = 0;
#if defined(__SSE2__)
  if (search == LZRW3A_SEARCH_TAGGED) {
    alignas(16) __m128i heads[kTableEntries];
    const __m128i startHead = TaggedSearch::Read(kStartText);
    for (__m128i& head : heads) head = startHead;
    Compressor<TaggedSearch> compressor{HashTable(workMemory), TaggedSearch{heads}, src, srcLength, dst,
                                        LZRW3A_HEAD_BYTES, 0, -1, -1, TaggedSearch::None(), TaggedSearch::None()};
    packed = compressor.Run();
    packedLength = compressor.outPos;
  }
#endif
  if (search == LZRW3A_SEARCH_PLAIN) {
    Compressor<PlainSearch> compressor{HashTable(workMemory), PlainSearch{}, src, srcLength, dst,
                                       LZRW3A_HEAD_BYTES, 0, -1, -1, {}, {}};
    packed = compressor.Run();
    packedLength = compressor.outPos;
  }
  if (packed) {
    *dstLength = packedLength;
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
