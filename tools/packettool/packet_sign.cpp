// packettool keygen, public-key, sign and verify: the publisher's key pair, signing a packet with
// its secret key, and checking a packet's signature against public keys. The secret key is never
// printed.
#include <cstdio>
#include <string>

#include "engine/packets/packetsig/packet_file.h"
#include "engine/packets/packetsig/packet_keys.h"
#include "engine/packets/packetsig/packet_sig.h"
#include "engine/modules/src/standard/version.h"
#include "tools/packettool/commands.h"
#include "tools/packettool/packet_open.h"
#include "tools/packettool/packet_sign.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// The key id is derived from the public key by PKTKEY_Id and then turned into text; both buffers
// take their sizes from the key header's constants.
std::string IdText(const PKTKEY_PUBLIC& publicKey) {
  uint8_t id[PKTKEY_ID_SIZE];
  char text[PKTKEY_ID_TEXT_SIZE];
  PKTKEY_Id(publicKey, id);
  PKTKEY_IdText(id, text);
  return text;
}

// Prints the public key as the line for "parcelo.ini" and its id.
void PrintPublicKey(const PKTKEY_PUBLIC& publicKey) {
  char text[PKTKEY_PUBLIC_TEXT_SIZE];
  PKTKEY_PublicText(publicKey, text);
  std::printf("key id: %s\n", IdText(publicKey).c_str());
  // The second line is printed as the literal public_key= entry, so it can be copied into the
  // configuration as it stands.
  std::printf("public key, for the installations' parcelo.ini under [security]:\npublic_key=%s\n", text);
}

}  // namespace

bool PacketKey::Read(const char* keyFile) {
  // A null result means the key was read into secret; any other result is the reason, and secret
  // is wiped by the destructor either way.
  if (const char* problem = PKTKEY_ReadSecretFile(keyFile, &secret)) {
    ToolEnv_Fail(std::string("cannot use the secret key file ") + keyFile + ": " + problem);
    return false;
  }
  return true;
}

int PacketKeygen(const char* keyFile) {
  PacketKey key;
  PKTKEY_PUBLIC publicKey;
  // The secret sits in a PacketKey, so it is wiped on each return below, failed ones included.
  if (PKTKEY_Generate(&publicKey, &key.secret) != 0) return ToolEnv_Fail("cannot make a key pair");
  const int16_t written = PKTKEY_WriteSecretFile(keyFile, key.secret);
  // A result of -1 means the file already exists; any other nonzero result is reported as a failed
  // write.
  if (written == -1) {
    return ToolEnv_Fail(std::string("the file ") + keyFile + " exists; a secret key file is never overwritten");
  }
  if (written != 0) return ToolEnv_Fail(std::string("cannot write the secret key file ") + keyFile);
  std::printf("secret key: %s (only its owner may read it; keep it off the packet server)\n", keyFile);
  PrintPublicKey(publicKey);
  return 0;
}

int PacketPublicKey(const char* keyFile) {
  PacketKey key;
  if (!key.Read(keyFile)) return 1;
  PrintPublicKey(PKTKEY_PublicOf(key.secret));
  return 0;
}

int PacketSignWith(const char* packetFile, const PKTKEY_SECRET& secretKey) {
  // The packet is opened and checked before anything is written; the signature goes into the same
  // file.
  PACKET_FILE packet;
  if (!PacketOpen(&packet, packetFile)) return 1;
  VERSION version{};
  const int16_t carried = packet.CarriedVersion(&version);
  // A result of -1 means the packet has no version.hdr, and any other nonzero one means it cannot
  // be read; both refuse signing.
  if (carried != 0) {
    return ToolEnv_Fail(std::string("the packet ") + packetFile +
                        (carried == -1 ? " carries no version.hdr" : " carries a version.hdr that cannot be read") +
                        "; an installation that checks signatures needs it to refuse rollbacks and replays");
  }
  if (const char* problem = PKTSIG_WriteSigned(packet, secretKey, packetFile)) {
    return ToolEnv_Fail(std::string("cannot sign the packet ") + packetFile + ": " + problem);
  }
  // The patch level shown is the one read from the packet's version.hdr above.
  std::printf("packet %s signed with key %s (patch level %d)\n", packetFile,
              IdText(PKTKEY_PublicOf(secretKey)).c_str(), static_cast<int>(version.patchLevel));
  return 0;
}

int PacketSign(const char* packetFile, const char* keyFile) {
  PacketKey key;
  if (!key.Read(keyFile)) return 1;
  return PacketSignWith(packetFile, key.secret);
}

int PacketVerify(const char* packetFile, int keyCount, char** keys) {
  PKTKEY_TRUSTED trusted{};
  std::string value;
  // The keys are joined with single spaces, so "A" and "B" become one value "A B" for
  // PKTKEY_ParseTrusted.
  for (int i = 0; i < keyCount; ++i) value += std::string(i ? " " : "") + keys[i];
  if (const char* problem = PKTKEY_ParseTrusted(value.c_str(), &trusted)) {
    return ToolEnv_Fail(std::string("cannot read the public keys: ") + problem);
  }
  PACKET_FILE packet;
  if (!PacketOpen(&packet, packetFile)) return 1;
  // The id starts zeroed so that its text is made from defined bytes in every state PKTSIG_Check
  // returns.
  uint8_t id[PKTKEY_ID_SIZE] = {};
  char idText[PKTKEY_ID_TEXT_SIZE];
  const PKTSIG_STATE state = PKTSIG_Check(packet, trusted, nullptr, id);
  PKTKEY_IdText(id, idText);
  const std::string name = std::string("the packet ") + packetFile;
  switch (state) {
    case PKTSIG_VALID:
      std::printf("packet %s: signature valid, key %s\n", packetFile, idText);
      return 0;
    case PKTSIG_UNSIGNED:
      return ToolEnv_Fail(name + " is not signed");
    case PKTSIG_OTHER_KEY:
      return ToolEnv_Fail(name + " is signed by another key (" + idText + ")");
    case PKTSIG_DAMAGED:
      return ToolEnv_Fail(name + " has a damaged signature entry");
    case PKTSIG_MISMATCH:
      return ToolEnv_Fail(name + " does not match its signature: it was changed after signing");
    // An unreadable packet falls through to the last line, as does any state not listed here.
    case PKTSIG_UNREADABLE:
      break;
  }
  return ToolEnv_Fail(name + " holds an entry that runs past its data part");
}
