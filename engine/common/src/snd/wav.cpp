// PCM WAV files: the RIFF chunk walk and the writer.
#include "engine/common/src/snd/wav.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"

namespace {

// Every chunk starts with a 4-byte id and a 32-bit little-endian size. The size excludes these 8
// bytes and any pad byte.
constexpr uint32_t kChunkHead = 8;     // chunk id and size
// The first chunk after the RIFF header sits at offset 12.
constexpr uint32_t kRiffHead = 12;     // "RIFF", size, "WAVE"
constexpr uint32_t kFmtPlain = 16;     // fmt chunk of plain PCM
// Size of an extensible fmt chunk's data: its sub-format field ends at 24 + 16 = 40.
constexpr uint32_t kFmtExtensible = 40;
constexpr uint16_t kTagPcm = 1;
// Extensible files name their real format in the sub-format field, which ReadFmt checks.
constexpr uint16_t kTagExtensible = 0xFFFE;
// Offsets inside the fmt chunk's data.
constexpr uint32_t kFmtTag = 0;
constexpr uint32_t kFmtChannels = 2;
constexpr uint32_t kFmtRate = 4;
constexpr uint32_t kFmtByteRate = 8;
constexpr uint32_t kFmtBlockAlign = 12;
constexpr uint32_t kFmtBits = 14;
// Read only for the extensible format.
constexpr uint32_t kFmtValidBits = 18;
constexpr uint32_t kFmtSubFormat = 24;
// The sub-format GUID of extensible PCM after its leading 16-bit tag.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Compares exactly four bytes, so ids in the image need no terminator.
bool IdIs(const uint8_t* at, const char* id) { return std::memcmp(at, id, 4) == 0; }

// The chunk id as printable text (other bytes shown as '?').
void IdText(const uint8_t* at, char out[5]) {
  // Chunk ids come from the file, so bytes outside printable ASCII are replaced before they go
  // into a message.
  for (int i = 0; i < 4; ++i) out[i] = at[i] >= 0x20 && at[i] < 0x7F ? static_cast<char>(at[i]) : '?';
  out[4] = '\0';
}

// Format values read from a fmt chunk, wide as the file stores them.
struct FmtValues {
  // Kept in 32 bits so SNDPCM_CheckValues sees the file's values before WAV_Parse narrows them.
  uint32_t tag, channels, rate, blockAlign, bits;
};

// Reads a fmt chunk of `size` bytes; false (logged) when it is too short or not PCM.
bool ReadFmt(const uint8_t* fmt, uint32_t size, FmtValues* values) {
  char text[160];
  // The 16-byte minimum covers every field read next, up to the bits at offsets 14 and 15.
  if (size < kFmtPlain) {
    std::snprintf(text, sizeof text, "WAV_Parse: fmt chunk of %lu bytes; it needs at least 16.",
                  static_cast<unsigned long>(size));
    LogError(text);
    return false;
  }
  *values = {LE16_Get(fmt + kFmtTag), LE16_Get(fmt + kFmtChannels), LE32_Get(fmt + kFmtRate),
             LE16_Get(fmt + kFmtBlockAlign), LE16_Get(fmt + kFmtBits)};
  if (values->tag == kTagExtensible) {
    if (size < kFmtExtensible) {
      LogError("WAV_Parse: Extensible fmt chunk shorter than 40 bytes.");
      return false;
    }
    const uint8_t* sub = fmt + kFmtSubFormat;
    // The sub-format is PCM when its leading 16-bit tag is 1 and the next 14 bytes equal
    // kPcmGuidTail.
    const bool pcm = LE16_Get(sub) == kTagPcm && std::memcmp(sub + 2, kPcmGuidTail, sizeof kPcmGuidTail) == 0;
    if (!pcm) {
      LogError("WAV_Parse: Extensible WAV data whose sub-format is not PCM is not supported; only PCM.");
      return false;
    }
    // Samples whose valid bits differ from their container size are refused.
    if (LE16_Get(fmt + kFmtValidBits) != values->bits) {
      std::snprintf(text, sizeof text, "WAV_Parse: %u valid bits in %lu-bit samples are not supported.",
                    unsigned{LE16_Get(fmt + kFmtValidBits)}, static_cast<unsigned long>(values->bits));
      LogError(text);
      return false;
    }
    // Rewriting the tag lets the extensible PCM case pass the plain-PCM test below.
    values->tag = kTagPcm;
  }
  if (values->tag != kTagPcm) {
    std::snprintf(text, sizeof text,
                  "WAV_Parse: Compressed or non-PCM WAV data (format tag %lu) is not supported; only PCM.",
                  static_cast<unsigned long>(values->tag));
    LogError(text);
    return false;
  }
  return true;
}

// Where the walk found the two chunks it needs.
struct Chunks {
  // Points at each chunk's data, past its 8-byte head. Each stays null until its chunk is found.
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
};

// Walks the chunks between kRiffHead and `end`; false (logged) when one runs past the end or the
// fmt or data chunk is missing or doubled.
bool WalkChunks(const uint8_t* image, uint32_t end, Chunks* chunks) {
  char text[160];
  // A 64-bit position cannot wrap when a size near 4 GiB and its pad are added.
  uint64_t at = kRiffHead;
  // Bytes after the last whole chunk head, fewer than 8 of them, are ignored.
  while (at + kChunkHead <= end) {
    const uint8_t* head = image + at;
    const uint32_t size = LE32_Get(head + 4);
    char id[5];
    IdText(head, id);
    // The loop condition keeps end - at - 8 from going below 0. With end 100 and at 12, sizes up
    // to 80 pass.
    if (size > end - at - kChunkHead) {
      std::snprintf(text, sizeof text, "WAV_Parse: Chunk '%s' of %lu bytes runs past the end of the file.", id,
                    static_cast<unsigned long>(size));
      LogError(text);
      return false;
    }
    const bool isFmt = IdIs(head, "fmt ");
    const bool isData = IdIs(head, "data");
    // A second fmt or data chunk is refused rather than replacing the first.
    if ((isFmt && chunks->fmt) || (isData && chunks->data)) {
      std::snprintf(text, sizeof text, "WAV_Parse: More than one '%s' chunk.", id);
      LogError(text);
      return false;
    }
    if (isFmt) {
      chunks->fmt = head + kChunkHead;
      chunks->fmtSize = size;
    } else if (isData) {
      chunks->data = head + kChunkHead;
      chunks->dataSize = size;
    }
    // An odd size adds a pad byte, so a 7-byte chunk moves the position by 16. A pad that passes
    // end simply ends the loop.
    at += kChunkHead + uint64_t{size} + (size & 1);  // chunks are padded to even sizes
  }
  // The message names the fmt chunk when both chunks are missing.
  if (!chunks->fmt || !chunks->data) {
    LogError(chunks->fmt ? "WAV_Parse: No data chunk." : "WAV_Parse: No fmt chunk.");
    return false;
  }
  return true;
}

}  // namespace

int16_t WAV_Parse(const void* image, uint32_t size, SNDPCM_BLOCK* pcm) {
  const auto* bytes = static_cast<const uint8_t*>(image);
  // The size test comes before the ids are read, so an image shorter than 12 bytes is never read
  // past.
  if (!bytes || !pcm || size < kRiffHead || !IdIs(bytes, "RIFF") || !IdIs(bytes + 8, "WAVE")) {
    LogError("WAV_Parse: Not a RIFF WAVE file.");
    return -1;
  }
  const uint32_t riffSize = LE32_Get(bytes + 4);
  // The RIFF size counts the bytes after its first 8. size - 8 cannot wrap here, since size is at
  // least 12.
  if (riffSize > size - kChunkHead) {
    char text[160];
    std::snprintf(text, sizeof text, "WAV_Parse: RIFF size of %lu bytes runs past the end of the %lu-byte file.",
                  static_cast<unsigned long>(riffSize), static_cast<unsigned long>(size));
    LogError(text);
    return -1;
  }
  Chunks chunks;
  FmtValues fmt{};
  // The walk stops at 8 + riffSize, never past the image. ReadFmt runs only once both chunks were
  // found.
  if (!WalkChunks(bytes, kChunkHead + riffSize, &chunks) || !ReadFmt(chunks.fmt, chunks.fmtSize, &fmt)) return -1;
  // The wide values are checked before the narrowing casts below, so a file rate of 70000 is
  // refused rather than truncated.
  if (SNDPCM_CheckValues(fmt.bits, fmt.channels, fmt.rate, chunks.dataSize, "WAV_Parse") != 0) return -1;
  // Block align must equal one frame: 2 channels of 16 bits need 4 bytes.
  if (fmt.blockAlign != fmt.channels * fmt.bits / 8) {
    char text[160];
    std::snprintf(text, sizeof text, "WAV_Parse: Block align of %lu bytes does not fit %lu channels of %lu bits.",
                  static_cast<unsigned long>(fmt.blockAlign), static_cast<unsigned long>(fmt.channels),
                  static_cast<unsigned long>(fmt.bits));
    LogError(text);
    return -1;
  }
  pcm->format = {static_cast<uint8_t>(fmt.bits), static_cast<uint8_t>(fmt.channels),
                 static_cast<uint16_t>(fmt.rate)};
  pcm->length = chunks.dataSize;
  // The data points into the image, which must outlive the block.
  pcm->data = chunks.data;
  return 0;
}

void* WAV_Build(const SNDPCM_BLOCK& pcm, uint32_t* imageLength) {
  if (!imageLength || !pcm.data) {
    LogError("WAV_Build: No data.");
    return nullptr;
  }
  if (SNDPCM_Check(pcm.format, pcm.length, "WAV_Build") != 0) return nullptr;
  // RIFF chunks have even sizes, so an odd length gets one pad byte after the data.
  const uint32_t pad = pcm.length & 1;
  // Keeps 44 + length + pad within 32 bits.
  if (pcm.length > UINT32_MAX - WAV_HEADER_SIZE - pad) {
    LogError("WAV_Build: PCM data too long.");
    return nullptr;
  }
  const uint32_t total = WAV_HEADER_SIZE + pcm.length + pad;
  auto* image = static_cast<uint8_t*>(BL_GETMEM(total));
  if (!image) {
    LogError("WAV_Build: Cannot alloc file image.");
    return nullptr;
  }
  const uint32_t frameBytes = SNDPCM_FrameBytes(pcm.format);
  std::memcpy(image, "RIFF", 4);
  // The RIFF size excludes the "RIFF" id and this size field.
  LE32_Put(image + 4, total - kChunkHead);
  std::memcpy(image + 8, "WAVE", 4);
  uint8_t* fmt = image + kRiffHead;
  std::memcpy(fmt, "fmt ", 4);
  LE32_Put(fmt + 4, kFmtPlain);
  fmt += kChunkHead;
  LE16_Put(fmt + kFmtTag, kTagPcm);
  LE16_Put(fmt + kFmtChannels, pcm.format.channels);
  LE32_Put(fmt + kFmtRate, pcm.format.samplesPerSecond);
  // At most 65535 * 4 bytes per second, so this cannot overflow. 22050 Hz stereo 16-bit gives
  // 88200.
  LE32_Put(fmt + kFmtByteRate, pcm.format.samplesPerSecond * frameBytes);
  LE16_Put(fmt + kFmtBlockAlign, static_cast<uint16_t>(frameBytes));
  LE16_Put(fmt + kFmtBits, pcm.format.bitsPerSample);
  // 12 + 8 + 16 = 36, so the data chunk head ends at byte 44, which is WAV_HEADER_SIZE.
  uint8_t* data = fmt + kFmtPlain;
  std::memcpy(data, "data", 4);
  // The chunk size excludes the pad byte.
  LE32_Put(data + 4, pcm.length);
  std::memcpy(data + kChunkHead, pcm.data, pcm.length);
  if (pad) data[kChunkHead + pcm.length] = 0;
  *imageLength = total;
  return image;
}
