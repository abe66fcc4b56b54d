// Signing packets with a secret key file, shared by the sign and build commands.
#pragma once

#include "engine/packets/packetsig/packet_keys.h"

// A secret key held in memory, wiped when it goes.
struct PacketKey {
  PKTKEY_SECRET secret{};
  ~PacketKey() { PKTKEY_Wipe(&secret); }
  // Reads the secret key file `keyFile`; false (reported) when it cannot be used.
  bool Read(const char* keyFile);
};

// Signs the packet file in place with `secretKey` (a signature it had is replaced); the exit status.
// A packet that carries no readable version.hdr is refused: a checking installation could not tell
// it from a rollback or a replay.
int PacketSignWith(const char* packetFile, const PKTKEY_SECRET& secretKey);
