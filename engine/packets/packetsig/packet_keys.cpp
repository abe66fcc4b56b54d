// Packet signing keys: key pairs, key ids, the text forms and the secret key file.
#include "engine/packets/packetsig/packet_keys.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/common/src/file/filehelp.h"
#include "engine/platform/plat_file.h"

namespace {

constexpr const char* kSecretFileLabel = "PARCELO-PACKET-SECRET-KEY-1";
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
// The secret key file: its label line and one line of base64 (88 characters), with some room for
// line ends written by an editor.
constexpr int32_t kSecretFileMax = 256;

bool CryptoReady() { return sodium_init() >= 0; }

// Decodes exactly `size` bytes from the base64 text [text, end); false when it is anything else.
bool DecodeExactly(const char* text, const char* end, uint8_t* out, size_t size) {
  size_t decoded = 0;
  const char* stop = nullptr;
  return sodium_base642bin(out, size, text, static_cast<size_t>(end - text), nullptr, &decoded, &stop, kVariant) == 0 &&
         decoded == size && stop == end;
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// Splits the secret file's text into its two lines, without their line ends (LF or CR LF); false
// when it is not two lines.
bool SplitSecretText(char* text, const char** label, const char** key) {
  char* end = text + std::strlen(text);
  while (end > text && (end[-1] == '\n' || end[-1] == '\r')) *--end = '\0';
  char* newline = std::strchr(text, '\n');
  if (!newline) return false;
  *newline = '\0';
  if (newline > text && newline[-1] == '\r') newline[-1] = '\0';
  *label = text;
  *key = newline + 1;
  return true;
}

}  // namespace

int16_t PKTKEY_Generate(PKTKEY_PUBLIC* publicKey, PKTKEY_SECRET* secretKey) {
  if (!CryptoReady()) return -1;
  return crypto_sign_keypair(publicKey->bytes, secretKey->bytes) == 0 ? 0 : -1;
}

void PKTKEY_Wipe(PKTKEY_SECRET* secretKey) { sodium_memzero(secretKey->bytes, sizeof secretKey->bytes); }

PKTKEY_PUBLIC PKTKEY_PublicOf(const PKTKEY_SECRET& secretKey) {
  PKTKEY_PUBLIC publicKey;
  crypto_sign_ed25519_sk_to_pk(publicKey.bytes, secretKey.bytes);
  return publicKey;
}

void PKTKEY_Id(const PKTKEY_PUBLIC& publicKey, uint8_t id[PKTKEY_ID_SIZE]) {
  uint8_t hash[32];
  CryptoReady();
  crypto_generichash(hash, sizeof hash, publicKey.bytes, sizeof publicKey.bytes, nullptr, 0);
  std::memcpy(id, hash, PKTKEY_ID_SIZE);
}

void PKTKEY_IdText(const uint8_t id[PKTKEY_ID_SIZE], char out[PKTKEY_ID_TEXT_SIZE]) {
  sodium_bin2hex(out, PKTKEY_ID_TEXT_SIZE, id, PKTKEY_ID_SIZE);
}

void PKTKEY_PublicText(const PKTKEY_PUBLIC& publicKey, char out[PKTKEY_PUBLIC_TEXT_SIZE]) {
  sodium_bin2base64(out, PKTKEY_PUBLIC_TEXT_SIZE, publicKey.bytes, sizeof publicKey.bytes, kVariant);
}

const char* PKTKEY_ParseTrusted(const char* value, PKTKEY_TRUSTED* trusted) {
  trusted->count = 0;
  if (!CryptoReady()) return "the crypto library cannot start";
  const char* at = value;
  while (true) {
    while (IsSeparator(*at)) ++at;
    if (*at == '\0') return nullptr;
    const char* end = at;
    while (*end != '\0' && !IsSeparator(*end)) ++end;
    if (trusted->count == PKTKEY_MAX_TRUSTED) {
      trusted->count = 0;
      return "more than two keys are given";
    }
    if (!DecodeExactly(at, end, trusted->keys[trusted->count].bytes, PKTKEY_PUBLIC_SIZE)) {
      trusted->count = 0;
      return "a key is not 32 bytes in base64";
    }
    ++trusted->count;
    at = end;
  }
}

int16_t PKTKEY_WriteSecretFile(const char* path, const PKTKEY_SECRET& secretKey) {
  char text[kSecretFileMax];
  const int labelLength = std::snprintf(text, sizeof text, "%s\n", kSecretFileLabel);
  sodium_bin2base64(text + labelLength, sizeof text - static_cast<size_t>(labelLength), secretKey.bytes,
                    sizeof secretKey.bytes, kVariant);
  std::strcat(text, "\n");
  const size_t length = std::strlen(text);
  const int fd = PLAT_FileOpen(path, PLAT_OPEN_WRITE | PLAT_OPEN_PRIVATE);
  int16_t result = fd < 0 ? (PLAT_LastError() == EEXIST ? -1 : -2) : 0;
  if (fd >= 0) {
    const bool written = PLAT_FileWrite(fd, text, length) == static_cast<int64_t>(length);
    const bool closed = PLAT_FileClose(fd) == 0;
    if (!written || !closed) {
      PLAT_FileDelete(path);
      result = -2;
    }
  }
  sodium_memzero(text, sizeof text);
  return result;
}

const char* PKTKEY_ReadSecretFile(const char* path, PKTKEY_SECRET* secretKey) {
  if (!CryptoReady()) return "the crypto library cannot start";
  char text[kSecretFileMax + 1];
  int32_t size = 0;
  if (!FILE_Load(path, text, kSecretFileMax, &size)) return "it cannot be read, or it is not a secret key file";
  text[size] = '\0';
  const char* label = nullptr;
  const char* key = nullptr;
  const char* problem = nullptr;
  if (!SplitSecretText(text, &label, &key) || std::strcmp(label, kSecretFileLabel) != 0 ||
      !DecodeExactly(key, key + std::strlen(key), secretKey->bytes, PKTKEY_SECRET_SIZE)) {
    problem = "it is not a secret key file";
  } else {
    // The public half must be the one the seed gives, or signatures would name a key that cannot
    // verify them.
    uint8_t publicKey[PKTKEY_PUBLIC_SIZE];
    PKTKEY_SECRET again;
    crypto_sign_seed_keypair(publicKey, again.bytes, secretKey->bytes);
    if (sodium_memcmp(again.bytes, secretKey->bytes, PKTKEY_SECRET_SIZE) != 0) problem = "its key is damaged";
    PKTKEY_Wipe(&again);
  }
  sodium_memzero(text, sizeof text);
  if (problem) PKTKEY_Wipe(secretKey);
  return problem;
}
