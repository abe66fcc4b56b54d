// File list of update packets.
#include "engine/packets/filelist/fliste.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/pack/korpckt.h"
#include "engine/common/src/pack/le32.h"
#include "engine/extended/src/fcf_tcf.h"

namespace {

// Offsets of the fields inside one 80-byte entry.
constexpr uint32_t kOfsSize = 64;
constexpr uint32_t kOfsSizeAgain = 68;
constexpr uint32_t kOfsCrc = 72;
// The reserved field ends at 76 + 4 = 80, exactly FLISTE_ENTRY_SIZE, so the entries follow the
// 12-byte head back to back.
constexpr uint32_t kOfsReserved = 76;
// Largest count whose record still fits 32-bit lengths.
constexpr uint32_t kMaxCount = (UINT32_MAX - FLISTE_HEAD_SIZE) / FLISTE_ENTRY_SIZE;

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// A list node holding one entry.
class FLISTE_NODE : public OBJNODE {
 public:
  // The node keeps its own copy of the entry, so the caller's entry may go away after Append.
  explicit FLISTE_NODE(const FLISTE_ENTRY& value) : entry(value) {}
  FLISTE_ENTRY entry;
};

// The cast holds because Append is the only place nodes enter list_, and it always creates
// FLISTE_NODE objects.
const FLISTE_ENTRY& EntryOf(const OBJNODE* node) { return static_cast<const FLISTE_NODE*>(node)->entry; }

// A name that fills all 64 bytes without a zero byte is refused.
bool NameTerminated(const char* name) { return std::memchr(name, '\0', FLISTE_NAME_SIZE) != nullptr; }

void PutEntry(uint8_t* at, const FLISTE_ENTRY& entry) {
  // Zeroing first leaves the name padding and the reserved word zero. strlen stays below 64
  // because Append refuses unterminated names, so the copy never leaves the name field.
  std::memset(at, 0, FLISTE_ENTRY_SIZE);
  std::memcpy(at, entry.name, std::strlen(entry.name));
  LE32_Put(at + kOfsSize, static_cast<uint32_t>(entry.size));
  LE32_Put(at + kOfsSizeAgain, static_cast<uint32_t>(entry.sizeAgain));
  LE32_Put(at + kOfsCrc, entry.crc);
  LE32_Put(at + kOfsReserved, 0);
}

FLISTE_ENTRY GetEntry(const uint8_t* at) {
  FLISTE_ENTRY entry;
  // All 64 name bytes are copied raw. FillFromRecord passes the entry to Append, which checks the
  // terminating zero. The reserved word at 76 is not read.
  std::memcpy(entry.name, at, FLISTE_NAME_SIZE);
  entry.size = static_cast<int32_t>(LE32_Get(at + kOfsSize));
  entry.sizeAgain = static_cast<int32_t>(LE32_Get(at + kOfsSizeAgain));
  entry.crc = LE32_Get(at + kOfsCrc);
  return entry;
}

}  // namespace

void FLISTE_FreeFlat(FLISTE_FLAT* flat) {
  if (!flat) return;
  if (flat->entries) BL_DebugFreeMem(flat->entries);
  BL_DebugFreeMem(flat);
}

FListe::FListe() { OBJLIST_Init(&list_); }

FListe::~FListe() { Clear(); }

void FListe::Clear() { OBJLIST_Clear(&list_, 1); }

int32_t FListe::Count() const { return static_cast<int32_t>(list_.count); }

int16_t FListe::Append(const FLISTE_ENTRY& entry) {
  if (!NameTerminated(entry.name)) {
    LogError("FListe::Append: File name not terminated.");
    return -1;
  }
  FLISTE_NODE* node = BL_NEW FLISTE_NODE(entry);
  if (!node) {
    LogError("FListe::Append: Cannot alloc entry.");
    return -1;
  }
  OBJLIST_Append(&list_, node);
  return 0;
}

int16_t FListe::AddFile(const char* fileName) {
  FLISTE_ENTRY entry{};
  // Refusing 64 or more characters lets strcpy below fit: 63 characters plus the zero fill the
  // 64-byte name.
  if (!fileName || std::strlen(fileName) >= FLISTE_NAME_SIZE) {
    LogError("FListe::AddFile: File name too long.");
    return -1;
  }
  KORPCKT content;
  if (content.LoadFromFile(fileName) != 0) {
    LogError("FListe::AddFile: Cannot load file.");
    return -1;
  }
  std::strcpy(entry.name, fileName);
  entry.size = static_cast<int32_t>(content.GetSize());
  entry.sizeAgain = entry.size;
  entry.crc = content.GetChecksum();
  return Append(entry);
}

int16_t FListe::FillFromRecord(const void* record, uint32_t length) {
  // Clearing first means every failure below leaves the list empty.
  Clear();
  const auto* bytes = static_cast<const uint8_t*>(record);
  if (!bytes || length < FLISTE_HEAD_SIZE) {
    LogError("FListe::FillFromRecord: Record shorter than its head.");
    return -1;
  }
  const int32_t count = static_cast<int32_t>(LE32_Get(bytes));
  // Dividing instead of multiplying cannot overflow. For example, length 172 gives (172 - 12) / 80
  // = 2, so a count of 3 is refused. Bytes left after the last entry are ignored: length 100
  // allows one entry and skips 8 bytes.
  if (count < 0 || static_cast<uint32_t>(count) > (length - FLISTE_HEAD_SIZE) / FLISTE_ENTRY_SIZE) {
    LogError("FListe::FillFromRecord: Count runs past the data.");
    return -1;
  }
  for (int32_t i = 0; i < count; ++i) {
    const FLISTE_ENTRY entry = GetEntry(bytes + FLISTE_HEAD_SIZE + static_cast<size_t>(i) * FLISTE_ENTRY_SIZE);
    // Append fails on a name without its zero. Clearing then drops the entries already read, so no
    // partial list remains.
    if (Append(entry) != 0) {
      Clear();
      return -1;
    }
  }
  return 0;
}

int16_t FListe::BuildFromTextLibrary(const char* tcfFileName) {
  Clear();
  int32_t size = 0;
  auto* text = static_cast<char*>(FILE_Load(tcfFileName, nullptr, 0, &size));
  if (!text) {
    LogError("FListe::BuildFromTextLibrary: Cannot load text library.");
    return -1;
  }
  FCF_TOKENLIST* tokens = FCF_ReadTokens(text, static_cast<uint32_t>(size), FCF_TEXT_TOKEN_CAPACITY);
  int16_t result = tokens ? 0 : -1;
  int32_t textIndex = 0;
  for (int32_t i = 0; tokens && result == 0 && i < tokens->count; ++i) {
    const FCF_TOKEN& token = tokens->tokens[i];
    // Tokens other than TEXT are skipped. The first TEXT token is counted but skipped too; only
    // later ones name files.
    if (token.tag != FCF_TAG_TEXT || textIndex++ == 0) continue;
    char name[FLISTE_NAME_SIZE];
    // valueLength is at most 63 here, so the zero written at index valueLength stays inside name.
    if (token.valueLength >= FLISTE_NAME_SIZE) {
      LogError("FListe::BuildFromTextLibrary: File name too long.");
      result = -1;
      break;
    }
    std::memcpy(name, token.value, token.valueLength);
    name[token.valueLength] = '\0';
    result = AddFile(name);
  }
  FCF_FreeTokens(tokens);
  BL_DebugFreeMem(text);
  // Files added before the failure are dropped as well.
  if (result != 0) Clear();
  return result;
}

void* FListe::MakeRecord(uint32_t* length) const {
  // kMaxCount is (4294967295 - 12) / 80 = 53687091. That gives at most 12 + 4294967280 =
  // 4294967292 bytes, so total below cannot wrap.
  if (!length || list_.count > kMaxCount) return nullptr;
  const uint32_t total = FLISTE_HEAD_SIZE + list_.count * FLISTE_ENTRY_SIZE;
  auto* record = static_cast<uint8_t*>(BL_GETMEM(total));
  if (!record) {
    LogError("FListe::MakeRecord: Cannot alloc record.");
    return nullptr;
  }
  // The head holds the count and two reserved words written as zero.
  LE32_Put(record, list_.count);
  LE32_Put(record + 4, 0);
  LE32_Put(record + 8, 0);
  uint8_t* at = record + FLISTE_HEAD_SIZE;
  // The node and the write position advance together, one 80-byte entry per node in list order.
  for (const OBJNODE* node = list_.first; node; node = node->next, at += FLISTE_ENTRY_SIZE) {
    PutEntry(at, EntryOf(node));
  }
  *length = total;
  return record;
}

int16_t FListe::WriteFile(const char* fileName) const {
  uint32_t length = 0;
  void* record = MakeRecord(&length);
  if (!record) return -1;
  // FILE_Save takes a signed 32-bit length, so longer records are refused before saving.
  const int32_t written = length <= static_cast<uint32_t>(INT32_MAX)
                              ? FILE_Save(fileName, record, static_cast<int32_t>(length))
                              : -1;
  BL_DebugFreeMem(record);
  if (written < 0) {
    LogError("FListe::WriteFile: Cannot save file list.");
    return -1;
  }
  return 0;
}

int16_t FListe::ReadFile(const char* fileName) {
  Clear();
  int32_t size = 0;
  void* record = FILE_Load(fileName, nullptr, 0, &size);
  if (!record) {
    LogError("FListe::ReadFile: Cannot load file list.");
    return -1;
  }
  // A negative size from FILE_Load would become a huge length. FillFromRecord's count check still
  // bounds what is read.
  const int16_t result = FillFromRecord(record, static_cast<uint32_t>(size));
  BL_DebugFreeMem(record);
  return result;
}

void FListe::Print(std::FILE* out) const {
  std::fprintf(out, "\nMax: %d", static_cast<int>(list_.count));
  int number = 1;
  for (const OBJNODE* node = list_.first; node; node = node->next, ++number) {
    const FLISTE_ENTRY& entry = EntryOf(node);
    // The name stands in its quotes as it is; the padding follows them, keeping the columns.
    const int length = static_cast<int>(strnlen(entry.name, sizeof entry.name));
    // Names shorter than 12 characters are padded up to 12. For example, "a.dat" (5) gets 7
    // spaces; longer names get none.
    std::fprintf(out, "\n#%02d: '%s',%*s size:%10d, crc:%10d", number, entry.name, length < 12 ? 12 - length : 0, "",
                 static_cast<int>(entry.size), static_cast<int>(entry.crc));
  }
  std::fprintf(out, "\n\n");
}

FLISTE_FLAT* FListe::MakeFlat() const {
  auto* flat = static_cast<FLISTE_FLAT*>(BL_GETMEM(sizeof(FLISTE_FLAT)));
  // At least one slot is allocated, so an empty list still gets a non-null block while count stays
  // 0.
  auto* entries = static_cast<FLISTE_ENTRY*>(BL_GETMEM(sizeof(FLISTE_ENTRY) * (list_.count > 0 ? list_.count : 1)));
  if (!flat || !entries) {
    if (flat) BL_DebugFreeMem(flat);
    if (entries) BL_DebugFreeMem(entries);
    LogError("FListe::MakeFlat: Cannot alloc flat list.");
    return nullptr;
  }
  flat->count = static_cast<int32_t>(list_.count);
  flat->entries = entries;
  // Entries are copied by value in list order, so the flat copy does not depend on the list
  // afterwards.
  for (const OBJNODE* node = list_.first; node; node = node->next) *entries++ = EntryOf(node);
  return flat;
}
