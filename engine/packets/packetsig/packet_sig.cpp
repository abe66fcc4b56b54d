// Signing and checking update packets: the content digest, the signature entry, and the signed
// packet written out.
#include "engine/packets/packetsig/packet_sig.h"

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/pack/le32.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/platform/plat_file.h"
#include "engine/packets/packetsig/packet_file.h"

namespace {

constexpr uint32_t kDigestSize = crypto_generichash_BYTES_MAX;  // 64: BLAKE2b-512
// These checks tie the entry layout to the library's sizes, so a change on either side stops the
// build instead of producing entries of the wrong length.
static_assert(PKTSIG_SIGNATURE_SIZE == crypto_sign_BYTES, "an Ed25519 signature");
static_assert(PKTKEY_PUBLIC_SIZE == crypto_sign_PUBLICKEYBYTES && PKTKEY_SECRET_SIZE == crypto_sign_SECRETKEYBYTES,
              "Ed25519 keys");

// What is signed: the signature entry's header followed by the content digest.
struct SignedMessage {
  // 24 header bytes and a 64-byte digest make an 88-byte message: the same size as the entry, but
  // it holds the digest where the entry holds the signature.
  uint8_t bytes[PKTSIG_HEADER_SIZE + kDigestSize];
};

// The digest of entries 0..n into `digest`; false when an entry's extent cannot be read.
bool ContentDigest(const PACKET_FILE& packet, uint8_t digest[kDigestSize]) {
  crypto_generichash_state state;
  // Unkeyed BLAKE2b with a 64-byte output; signer and checker both reach this one function, so
  // they always hash the same way.
  crypto_generichash_init(&state, nullptr, 0, kDigestSize);
  // The bound `<= count` covers entry 0 and files 1..n but never the signature entry at n + 1, so
  // re-signing an already signed packet digests the same content.
  for (int32_t i = 0; i <= packet.Files().count; ++i) {
    uint32_t length = 0;
    const uint8_t* entry = packet.Extent(i, &length);
    if (!entry) return false;
    // Each entry is prefixed with its length so that bytes cannot move between neighbours
    // unnoticed: entries "AB","C" hash as 2,AB,1,C and entries "A","BC" as 1,A,2,BC.
    uint8_t prefix[4];
    LE32_Put(prefix, length);
    crypto_generichash_update(&state, prefix, sizeof prefix);
    crypto_generichash_update(&state, entry, length);
  }
  crypto_generichash_final(&state, digest, kDigestSize);
  return true;
}

// The message for `header`; false when the content cannot be read.
bool BuildMessage(const PACKET_FILE& packet, const uint8_t header[PKTSIG_HEADER_SIZE], SignedMessage* message) {
  // The header comes first so the signature also covers the name, format, header size and key id;
  // changing the id afterwards breaks verification.
  std::memcpy(message->bytes, header, PKTSIG_HEADER_SIZE);
  return ContentDigest(packet, message->bytes + PKTSIG_HEADER_SIZE);
}

// The packet's signature entry when it is in the format; null otherwise (or when there is none).
const uint8_t* FormattedEntry(const PACKET_FILE& packet) {
  uint32_t available = 0;
  const uint8_t* entry = packet.SignatureEntry(&available);
  // An entry shorter than 88 bytes gives null here, which callers report as damaged rather than
  // unsigned.
  if (!entry || available < PKTSIG_ENTRY_SIZE) return nullptr;
  const bool formatted = std::memcmp(entry, PKTSIG_NAME, PKTSIG_NAME_SIZE) == 0 &&
                         LE32_Get(entry + PKTSIG_OFS_FORMAT) == PKTSIG_FORMAT &&
                         LE32_Get(entry + PKTSIG_OFS_HEADER_SIZE) == PKTSIG_HEADER_SIZE;
  return formatted ? entry : nullptr;
}

}  // namespace

PKTSIG_STATE PKTSIG_ReadKeyId(const PACKET_FILE& packet, uint8_t keyId[PKTKEY_ID_SIZE]) {
  if (!packet.HasSignatureEntry()) return PKTSIG_UNSIGNED;
  const uint8_t* entry = FormattedEntry(packet);
  // An entry exists but is not in the format: it is damaged, not unsigned.
  if (!entry) return PKTSIG_DAMAGED;
  std::memcpy(keyId, entry + PKTSIG_OFS_KEY_ID, PKTKEY_ID_SIZE);
  return PKTSIG_VALID;
}

PKTSIG_STATE PKTSIG_Check(const PACKET_FILE& packet, const PKTKEY_TRUSTED& trusted, int32_t* keyIndex,
                          uint8_t keyId[PKTKEY_ID_SIZE]) {
  // The key id is stored before any check, so a caller can name it even for PKTSIG_OTHER_KEY or
  // PKTSIG_MISMATCH.
  const PKTSIG_STATE state = PKTSIG_ReadKeyId(packet, keyId);
  if (state != PKTSIG_VALID) return state;
  if (sodium_init() < 0) return PKTSIG_UNREADABLE;
  // Not null here, because PKTSIG_ReadKeyId just returned PKTSIG_VALID for the same packet.
  const uint8_t* entry = FormattedEntry(packet);
  int32_t key = -1;
  // Keys are matched by their 8-byte id and the first match wins. When trusted.count is 0, every
  // signed packet ends as PKTSIG_OTHER_KEY.
  for (int32_t i = 0; i < trusted.count && key < 0; ++i) {
    uint8_t id[PKTKEY_ID_SIZE];
    PKTKEY_Id(trusted.keys[i], id);
    if (std::memcmp(id, keyId, PKTKEY_ID_SIZE) == 0) key = i;
  }
  if (key < 0) return PKTSIG_OTHER_KEY;
  SignedMessage message;
  // The whole entry is passed, but BuildMessage copies only its first 24 header bytes.
  if (!BuildMessage(packet, entry, &message)) return PKTSIG_UNREADABLE;
  // The signature sits in entry bytes 24..87 and is checked against the 88-byte message.
  if (crypto_sign_verify_detached(entry + PKTSIG_HEADER_SIZE, message.bytes, sizeof message.bytes,
                                  trusted.keys[key].bytes) != 0) {
    return PKTSIG_MISMATCH;
  }
  // *keyIndex is written only on success.
  if (keyIndex) *keyIndex = key;
  return PKTSIG_VALID;
}

const char* PKTSIG_WriteSigned(const PACKET_FILE& packet, const PKTKEY_SECRET& secretKey, const char* path) {
  if (sodium_init() < 0) return "the crypto library cannot start";
  // The zero fill leaves the signature bytes zero until signing. The 8-byte name copy includes the
  // terminating zero of "PKTSIGN".
  uint8_t entry[PKTSIG_ENTRY_SIZE] = {};
  std::memcpy(entry, PKTSIG_NAME, PKTSIG_NAME_SIZE);
  LE32_Put(entry + PKTSIG_OFS_FORMAT, PKTSIG_FORMAT);
  LE32_Put(entry + PKTSIG_OFS_HEADER_SIZE, PKTSIG_HEADER_SIZE);
  // The id comes from the public half stored inside the secret key and fills bytes 16..23.
  PKTKEY_Id(PKTKEY_PublicOf(secretKey), entry + PKTSIG_OFS_KEY_ID);
  SignedMessage message;
  // The message is built once the 24 header bytes are final; the signature bytes are not part of
  // it.
  if (!BuildMessage(packet, entry, &message)) return "an entry of the packet runs past its data part";
  crypto_sign_detached(entry + PKTSIG_HEADER_SIZE, nullptr, message.bytes, sizeof message.bytes, secretKey.bytes);

  std::vector<const void*> data;
  std::vector<uint32_t> sizes;
  for (int32_t i = 0; i <= packet.Files().count; ++i) {
    uint32_t length = 0;
    // Extents are not null here, because BuildMessage already read every one of them. An old
    // signature entry is left out, which is how it is replaced.
    data.push_back(packet.Extent(i, &length));
    sizes.push_back(length);
  }
  // The new entry goes last, so the written packet holds n + 2 entries.
  data.push_back(entry);
  sizes.push_back(PKTSIG_ENTRY_SIZE);
  uint32_t length = 0;
  void* image = FCF_BuildBCF(data.data(), sizes.data(), static_cast<int32_t>(data.size()), &length);
  if (!image) return "the signed packet cannot be built";
  const std::string part = std::string(path) + ".part";
  // The save counts only when every byte is written; the image is freed either way.
  const bool saved = FILE_Save(part.c_str(), image, static_cast<int32_t>(length)) == static_cast<int32_t>(length);
  BL_DebugFreeMem(image);
  // On a failed save or rename the ".part" file is deleted, so nothing is left under that name.
  if (!saved || PLAT_FileRename(part.c_str(), path) != 0) {
    PLAT_FileDelete(part.c_str());
    return "the signed packet cannot be written";
  }
  return nullptr;
}
