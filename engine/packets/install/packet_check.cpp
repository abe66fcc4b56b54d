// Checking a downloaded packet: open it, check its signature, then its version header against the
// installation's level.
#include "engine/packets/install/packet_check.h"

#include <cstdio>

#include "engine/modules/src/standard/version.h"
#include "engine/packets/packetsig/packet_file.h"
#include "engine/packets/packetsig/packet_sig.h"

namespace {

// The fault of each signature state, indexed by PKTSIG_STATE.
constexpr PKTCHECK_FAULT kSignatureFaults[] = {
    PKTCHECK_PASSED,    PKTCHECK_UNSIGNED, PKTCHECK_OTHER_KEY, PKTCHECK_SIGNATURE_DAMAGED,
    PKTCHECK_MISMATCH, PKTCHECK_UNREADABLE,
};
static_assert(sizeof kSignatureFaults / sizeof kSignatureFaults[0] == PKTSIG_UNREADABLE + 1, "one fault per state");

// The fault of a packet that brings `carried` to an installation at `level`.
PKTCHECK_FAULT LevelFault(const PKTCHECK_LEVEL& carried, const PKTCHECK_LEVEL& level) {
  if (carried.version < level.version) return PKTCHECK_LOWER_VERSION;
  if (carried.patchLevel < level.patchLevel) return PKTCHECK_LOWER_PATCH;
  if (carried.patchLevel == level.patchLevel) return PKTCHECK_REPLAY;
  return PKTCHECK_PASSED;
}

}  // namespace

PKTCHECK_FAULT PKTCHECK_Check(const char* packetFile, const PKTKEY_TRUSTED& trusted, PKTCHECK_LEVEL* level,
                              PKTCHECK_REPORT* report) {
  *report = PKTCHECK_REPORT{};
  PACKET_FILE packet;
  if (!packet.Open(packetFile)) {
    std::snprintf(report->problem, sizeof report->problem, "%s", packet.Problem());
    return report->fault = PKTCHECK_UNREADABLE;
  }
  uint8_t keyId[PKTKEY_ID_SIZE];
  const PKTSIG_STATE state = PKTSIG_Check(packet, trusted, nullptr, keyId);
  if (state == PKTSIG_VALID || state == PKTSIG_OTHER_KEY || state == PKTSIG_MISMATCH) {
    PKTKEY_IdText(keyId, report->keyId);
  }
  if (state == PKTSIG_UNREADABLE) {
    std::snprintf(report->problem, sizeof report->problem, "an entry of the packet runs past its data part");
  }
  if (state != PKTSIG_VALID) return report->fault = kSignatureFaults[state];
  // Only a signed packet's version header is worth reading: the publisher put it there.
  VERSION version{};
  if (packet.CarriedVersion(&version) != 0) return report->fault = PKTCHECK_NO_VERSION;
  report->carried = PKTCHECK_LEVEL{version.version, version.patchLevel};
  report->fault = LevelFault(report->carried, *level);
  if (report->fault == PKTCHECK_PASSED) *level = report->carried;
  return report->fault;
}
