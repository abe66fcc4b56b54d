// The checks a downloaded packet must pass before anything of it is unpacked, when the installation
// trusts a publisher's key ("parcelo.ini" [security] public_key): a signature by a trusted key over
// exactly the content it holds, and a version header that moves the installation forward. A packet
// that would lower the version or the patch level is a rollback; one that brings the patch level
// the installation already has was installed before (a replay). Main thread only.
#pragma once
#include <cstdint>

#include "engine/packets/packetsig/packet_keys.h"

enum PKTCHECK_FAULT : int16_t {
  PKTCHECK_PASSED = 0,
  PKTCHECK_UNREADABLE = 1,        // not a packet that can be read
  PKTCHECK_UNSIGNED = 2,
  PKTCHECK_OTHER_KEY = 3,         // signed by a key the installation does not trust
  PKTCHECK_SIGNATURE_DAMAGED = 4, // the signature entry is cut short or not in the format
  PKTCHECK_MISMATCH = 5,          // the content does not match the signature
  PKTCHECK_NO_VERSION = 6,        // it carries no readable version header
  PKTCHECK_LOWER_VERSION = 7,
  PKTCHECK_LOWER_PATCH = 8,
  PKTCHECK_REPLAY = 9,            // it brings the patch level the installation has already
};

// The version and patch level of an installation.
struct PKTCHECK_LEVEL {
  int16_t version;
  int16_t patchLevel;
};

struct PKTCHECK_REPORT {
  PKTCHECK_FAULT fault;
  char keyId[PKTKEY_ID_TEXT_SIZE];  // the key the signature names, or ""
  PKTCHECK_LEVEL carried;           // the level the packet brings (when it carries a version header)
  char problem[160];                // why it cannot be read (PKTCHECK_UNREADABLE), or ""
};

// Checks the packet file `packetFile` against the trusted keys and the level the installation is at
// (or will be at after the packets before this one). Passed: `level` becomes the packet's level.
// The outcome goes to `report` and is returned.
PKTCHECK_FAULT PKTCHECK_Check(const char* packetFile, const PKTKEY_TRUSTED& trusted, PKTCHECK_LEVEL* level,
                              PKTCHECK_REPORT* report);
