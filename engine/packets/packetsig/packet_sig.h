// Signatures of update packets. A signed packet carries one entry after its files, the signature
// entry (88 bytes, numbers 32-bit little-endian):
//
//   0   8   "PKTSIGN" and a zero byte: the format's name
//   8   4   format 1: Ed25519 over the BLAKE2b-512 digest of the packet's content
//   12  4   header size 24
//   16  8   id of the key that signed (packet_keys.h)
//   24  64  the Ed25519 signature of the 24 header bytes followed by the content digest
//
// The content digest covers entries 0..n in order (the file list and every packed file, each by its
// exact extent, packet_file.h), each as its length (32-bit little-endian) followed by its bytes. So
// one changed byte of any entry, of the header or of the signature breaks the signature, and what an
// installer reads of a verified packet is exactly what was signed.
#pragma once
#include <cstdint>

#include "engine/packets/packetsig/packet_keys.h"

class PACKET_FILE;

constexpr const char* PKTSIG_NAME = "PKTSIGN";
constexpr uint32_t PKTSIG_NAME_SIZE = 8;  // with its zero byte
constexpr uint32_t PKTSIG_FORMAT = 1;
constexpr uint32_t PKTSIG_HEADER_SIZE = 24;
constexpr uint32_t PKTSIG_SIGNATURE_SIZE = 64;
constexpr uint32_t PKTSIG_ENTRY_SIZE = PKTSIG_HEADER_SIZE + PKTSIG_SIGNATURE_SIZE;
// Field offsets inside the signature entry.
constexpr uint32_t PKTSIG_OFS_FORMAT = 8;
constexpr uint32_t PKTSIG_OFS_HEADER_SIZE = 12;
constexpr uint32_t PKTSIG_OFS_KEY_ID = 16;

// The state of a packet's signature.
enum PKTSIG_STATE : int16_t {
  PKTSIG_VALID = 0,        // signed by a trusted key, and the content is what was signed
  PKTSIG_UNSIGNED = 1,     // no signature entry
  PKTSIG_OTHER_KEY = 2,    // signed by a key that is not trusted
  PKTSIG_DAMAGED = 3,      // the signature entry is cut short or not in the format
  PKTSIG_MISMATCH = 4,     // the content or the signature was changed after signing
  PKTSIG_UNREADABLE = 5,   // an entry's extent cannot be read, so the content cannot be checked
};

// The key id a packet's signature entry names: PKTSIG_VALID with the id stored (the signature is not
// checked), PKTSIG_UNSIGNED, or PKTSIG_DAMAGED.
PKTSIG_STATE PKTSIG_ReadKeyId(const PACKET_FILE& packet, uint8_t keyId[PKTKEY_ID_SIZE]);
// Checks the packet's signature against the trusted keys. PKTSIG_VALID stores the index of the key
// that verified it in *keyIndex (when given); the id the entry names is stored in `keyId` whenever
// the entry can be read.
PKTSIG_STATE PKTSIG_Check(const PACKET_FILE& packet, const PKTKEY_TRUSTED& trusted, int32_t* keyIndex,
                          uint8_t keyId[PKTKEY_ID_SIZE]);
// Writes the packet signed with `secretKey` as the file `path`: its entries 0..n by their extents,
// then a new signature entry (one it had is replaced). The file is written under a temporary name
// and renamed, so `path` may be the packet's own file. Null when written, else why not.
const char* PKTSIG_WriteSigned(const PACKET_FILE& packet, const PKTKEY_SECRET& secretKey, const char* path);
