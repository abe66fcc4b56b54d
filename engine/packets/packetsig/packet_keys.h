// The Ed25519 keys that sign update packets: the publisher's key pair, the public keys an
// installation trusts ("parcelo.ini" [security] public_key: one key, or two while a publisher rolls
// over to a new one), the key id a signature names, and the secret key file.
//
// Text forms: a public key is its 32 bytes in base64 (44 characters); a key id is the first 8 bytes
// of the BLAKE2b-256 hash of the public key, as 16 lower-case hex digits. A secret key file holds
// the line "PARCELO-PACKET-SECRET-KEY-1" and the 64 bytes of the secret key (seed and public key) in
// base64 on the next line; it is made for its owner alone and never overwritten. Secret keys are
// never logged or printed; wipe them with PKTKEY_Wipe after use.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t PKTKEY_PUBLIC_SIZE = 32;
constexpr uint32_t PKTKEY_SECRET_SIZE = 64;
constexpr uint32_t PKTKEY_ID_SIZE = 8;
constexpr size_t PKTKEY_PUBLIC_TEXT_SIZE = 45;  // 44 base64 characters and the terminating zero
constexpr size_t PKTKEY_ID_TEXT_SIZE = 17;      // 16 hex digits and the terminating zero
constexpr int32_t PKTKEY_MAX_TRUSTED = 2;

struct PKTKEY_PUBLIC {
  uint8_t bytes[PKTKEY_PUBLIC_SIZE];
};

struct PKTKEY_SECRET {
  uint8_t bytes[PKTKEY_SECRET_SIZE];
};

// The public keys an installation trusts; count 0 means packets are not verified.
struct PKTKEY_TRUSTED {
  int32_t count;
  PKTKEY_PUBLIC keys[PKTKEY_MAX_TRUSTED];
};

// Makes a new key pair from the system's random source; 0, or -1 when the crypto library cannot start.
int16_t PKTKEY_Generate(PKTKEY_PUBLIC* publicKey, PKTKEY_SECRET* secretKey);
// Overwrites a secret key in memory with zeros.
void PKTKEY_Wipe(PKTKEY_SECRET* secretKey);
// The public half of a secret key.
PKTKEY_PUBLIC PKTKEY_PublicOf(const PKTKEY_SECRET& secretKey);

// The key id of a public key.
void PKTKEY_Id(const PKTKEY_PUBLIC& publicKey, uint8_t id[PKTKEY_ID_SIZE]);
// A key id as text into `out` (PKTKEY_ID_TEXT_SIZE bytes).
void PKTKEY_IdText(const uint8_t id[PKTKEY_ID_SIZE], char out[PKTKEY_ID_TEXT_SIZE]);
// A public key in base64 into `out` (PKTKEY_PUBLIC_TEXT_SIZE bytes).
void PKTKEY_PublicText(const PKTKEY_PUBLIC& publicKey, char out[PKTKEY_PUBLIC_TEXT_SIZE]);
// Reads the trusted keys from a public_key value: one or two base64 keys separated by a comma or
// blanks. Null when read (an empty value gives no key), else why not (`trusted` is then empty).
const char* PKTKEY_ParseTrusted(const char* value, PKTKEY_TRUSTED* trusted);

// Writes `secretKey` as a new secret key file `path` that only its owner may read. 0; -1 when the
// name exists already (it is never overwritten); -2 when the file cannot be written (nothing is left).
int16_t PKTKEY_WriteSecretFile(const char* path, const PKTKEY_SECRET& secretKey);
// Reads a secret key file. Null when read, else why not: it cannot be read, is not a secret key
// file, or its key is damaged (its public half does not belong to its seed).
const char* PKTKEY_ReadSecretFile(const char* path, PKTKEY_SECRET* secretKey);
