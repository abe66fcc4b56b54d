// The version header.
#include "engine/modules/src/standard/version.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"

namespace {

// 16-byte name tables, as stored by the program.
constexpr char kTypeNames[][16] = {"Final", "Beta", "Demo"};
constexpr char kLanguageNames[][16] = {"German", "English", "French"};

// Reads a little-endian signed 16-bit value. For example, the bytes 0x34, 0x12 give 0x1234, and
// 0xFF, 0xFF give -1.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

void PutS16(uint8_t* p, int16_t value) {
  p[0] = static_cast<uint8_t>(value);
  // The cast to uint16_t makes the shift work on the bit pattern, so -2 (0xFFFE) stores 0xFE and
  // then 0xFF.
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// Copies a fixed-width text field that may lack its NUL.
void CopyField(char* out, const uint8_t* field, size_t width) {
  // At most `width` bytes are copied, so `out` needs width + 1 chars. A 32-byte name with no NUL
  // becomes 32 characters plus the terminator in name[33].
  size_t length = 0;
  while (length < width && field[length] != 0) ++length;
  std::memcpy(out, field, length);
  out[length] = '\0';
}

}  // namespace

int16_t VERSION_Parse(VERSION* version, const uint8_t* data, uint32_t size) {
  *version = VERSION{};
  // The object is reset before the checks, so a null or short buffer leaves it empty, and
  // VERSION_Load passes that on.
  if (!data || size < VERSION_FILE_SIZE) return -1;
  // The name takes bytes 0..31 and the title 32..47. Four 16-bit fields follow at 48, 50, 52 and
  // 54, so the header ends at 56.
  CopyField(version->name, data, 32);
  CopyField(version->title, data + 32, 16);
  version->version = S16(data + 48);
  version->type = S16(data + 50);
  version->patchLevel = S16(data + 52);
  version->language = S16(data + 54);
  return 0;
}

void VERSION_Build(const VERSION* version, uint8_t data[VERSION_FILE_SIZE]) {
  // Zero-filling first pads each text after its characters. strnlen caps each copy at its field
  // width.
  std::memset(data, 0, VERSION_FILE_SIZE);
  std::memcpy(data, version->name, strnlen(version->name, 32));
  std::memcpy(data + 32, version->title, strnlen(version->title, 16));
  PutS16(data + 48, version->version);
  PutS16(data + 50, version->type);
  PutS16(data + 52, version->patchLevel);
  PutS16(data + 54, version->language);
}

int16_t VERSION_Load(VERSION* version, const char* fileName) {
  *version = VERSION{};
  int32_t size = 0;
  // No destination buffer is passed, so the returned buffer is freed below with BL_DebugFreeMem
  // once parsing is done.
  auto* data = static_cast<uint8_t*>(FILE_Load(fileName, nullptr, 0, &size));
  if (!data) return -1;
  int16_t result = VERSION_Parse(version, data, static_cast<uint32_t>(size));
  BL_DebugFreeMem(data);
  return result;
}

const char* VERSION_TypeName(int16_t type) { return type >= 0 && type <= 2 ? kTypeNames[type] : "???"; }

const char* VERSION_LanguageName(int16_t language) {
  return language >= 0 && language <= 2 ? kLanguageNames[language] : "???";
}

size_t VERSION_Text(const VERSION* version, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  int written = std::snprintf(buffer, size, "%s - %s\nVersion: %d Patchlevel: %d\nType: %s - %s\n", version->name,
                              version->title, version->version, version->patchLevel,
                              VERSION_TypeName(version->type), VERSION_LanguageName(version->language));
  if (written < 0) return 0;
  // snprintf returns the length it would have written. When the text is cut, size - 1 characters
  // were stored: 80 needed with size 64 returns 63.
  return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}
