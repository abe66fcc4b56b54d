// "connect.set" read and written whole, and the fallback to "zorbel.ini".
#include "zorbelix_client/client/src/login/connect_set.h"

#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/common/src/file/filehelp.h"

namespace {

constexpr int kPasswordOffset = kConnectNameWidth;
constexpr int kServerOffset = kConnectNameWidth + kConnectPasswordWidth;
static_assert(kServerOffset + kConnectServerWidth == kConnectSetSize);

// Copies a field of `width` bytes into `target` of the same width, terminating it.
template <size_t N>
void TakeField(char (&target)[N], const char* source) {
  std::memcpy(target, source, N - 1);
  target[N - 1] = '\0';
}

// Copies a text into `target`, cut to fit and terminated; null counts as empty.
template <size_t N>
void TakeText(char (&target)[N], const char* text) {
  std::strncpy(target, text ? text : "", N - 1);
  target[N - 1] = '\0';
}

// Copies the text of an entry of N bytes into a zeroed record field of the same width, leaving
// its last byte zero.
template <size_t N>
void PutField(char* field, const char (&text)[N]) {
  std::memcpy(field, text, strnlen(text, N - 1));
}

}  // namespace

bool CONNECT_ReadSet(const char* path, CONNECT_ENTRIES* entries) {
  if (!ExistFile(path)) return false;
  if (LengthFile(path) != kConnectSetSize) {
    LOG_Printf(nullptr, LOG_ERROR, "connect.set: %s is not %d bytes long, ignored", path, kConnectSetSize);
    return false;
  }
  char record[kConnectSetSize];
  if (!FILE_Load(path, record, sizeof record, nullptr)) return false;
  TakeField(entries->login, record);
  TakeField(entries->password, record + kPasswordOffset);
  TakeField(entries->server, record + kServerOffset);
  return true;
}

bool CONNECT_WriteSet(const char* path, const CONNECT_ENTRIES& entries) {
  char record[kConnectSetSize] = {};
  PutField(record, entries.login);
  PutField(record + kServerOffset, entries.server);
  return FILE_Save(path, record, kConnectSetSize) == kConnectSetSize;
}

CONNECT_ENTRIES CONNECT_InitialEntries(const char* setPath, const char* iniPath) {
  CONNECT_ENTRIES entries;
  if (CONNECT_ReadSet(setPath, &entries)) return entries;
  CFG* config = CFG_Open(iniPath);
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "unable to open zorbel.ini");
    return entries;
  }
  TakeText(entries.login, CFG_Get(config, "connect_data", "login"));
  TakeText(entries.password, CFG_Get(config, "connect_data", "password"));
  TakeText(entries.server, CFG_Get(config, "connect_data", "server"));
  CFG_Close(config);
  return entries;
}
