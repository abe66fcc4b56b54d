// Test helper: key pairs made for one test (no key is ever stored with the tests) and packets
// signed with them, as packettool signs them.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/modules/src/standard/version.h"

#include "engine/packets/packetsig/packet_file.h"
#include "engine/packets/packetsig/packet_keys.h"
#include "engine/packets/packetsig/packet_sig.h"

namespace packettest {

struct KeyPair {
  PKTKEY_PUBLIC publicKey;
  PKTKEY_SECRET secretKey;
};

inline KeyPair NewKeyPair() {
  KeyPair pair{};
  EXPECT_EQ(0, PKTKEY_Generate(&pair.publicKey, &pair.secretKey));
  return pair;
}

// The public key in base64, as parcelo.ini holds it.
inline std::string PublicText(const KeyPair& pair) {
  char text[PKTKEY_PUBLIC_TEXT_SIZE];
  PKTKEY_PublicText(pair.publicKey, text);
  return text;
}

// The key id as text.
inline std::string IdText(const KeyPair& pair) {
  uint8_t id[PKTKEY_ID_SIZE];
  char text[PKTKEY_ID_TEXT_SIZE];
  PKTKEY_Id(pair.publicKey, id);
  PKTKEY_IdText(id, text);
  return text;
}

// The bytes of a version header for product "Signiert" with `version` and `patchLevel`.
inline std::string VersionHeader(int16_t version, int patchLevel) {
  VERSION header{};
  std::snprintf(header.name, sizeof header.name, "Signiert");
  header.version = version;
  header.patchLevel = static_cast<int16_t>(patchLevel);
  uint8_t bytes[VERSION_FILE_SIZE];
  VERSION_Build(&header, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline PKTKEY_TRUSTED Trusted(std::initializer_list<const KeyPair*> pairs) {
  PKTKEY_TRUSTED trusted{};
  for (const KeyPair* pair : pairs) trusted.keys[trusted.count++] = pair->publicKey;
  return trusted;
}

// Signs the packet file at `path` in place with the key.
inline void SignFile(const std::string& path, const KeyPair& pair) {
  PACKET_FILE packet;
  ASSERT_TRUE(packet.Open(path.c_str())) << packet.Problem();
  ASSERT_EQ(nullptr, PKTSIG_WriteSigned(packet, pair.secretKey, path.c_str()));
}

}  // namespace packettest
