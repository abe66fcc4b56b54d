// Installing an update packet into the installation folder (the working directory), all or
// nothing. A packet is a BCF container: entry 0 its file list, entries 1..n the files packed with
// KORPACK. Every file is unpacked and checked against the size and CRC-32 of its file-list entry
// into a staging folder beside the targets; only when all of them check out, and a journal of the
// targets is on disk (install_journal.h), are they renamed into place, and the files they replace
// are kept in the staging folder until the last one is placed. Any failure leaves the installation
// as it was; a kill or power loss is rolled back at the next start. Main thread only.
#pragma once
#include <cstdint>

#include "engine/packets/install/packet_names.h"
#include "engine/packets/filelist/fliste.h"

// The staging folder, inside the installation folder. One left behind by an interrupted run may
// hold the only copy of replaced files, so an installation refuses to start while it exists.
constexpr const char* PKTINST_STAGING_FOLDER = PACKETNAME_STAGING_FOLDER;

enum PKTINST_FAULT : int16_t {
  PKTINST_DONE = 0,
  PKTINST_NO_MEMORY = 1,     // the library or the file list could not be allocated
  PKTINST_NOT_LOADED = 2,    // the packet file cannot be loaded as a container
  PKTINST_BAD_LIST = 3,      // entry 0 is not a readable file list
  PKTINST_BAD_NAME = 4,      // a name leads outside the installation folder or names a folder
  PKTINST_NOT_UNPACKED = 5,  // a file's entry is missing or cannot be unpacked
  PKTINST_MISMATCH = 6,      // an unpacked file's size or CRC-32 differs from its file-list entry
  PKTINST_NOT_STAGED = 7,    // the staging folder cannot be made, or a file cannot be written to it
  PKTINST_NOT_PLACED = 8,    // a file cannot be moved into place (the installation was put back)
  PKTINST_STAGING_LEFT = 9,  // a staging folder of an earlier run is in the way
  PKTINST_STOPPED = 10,      // stopped by the test hook, as if the process had been killed
};

struct PKTINST_REPORT {
  PKTINST_FAULT fault;
  char name[FLISTE_NAME_SIZE];  // the file of the list concerned, or ""
};

// For tests: `hook` is called with a step number, counted from 1, before every step of an
// installation that changes the disk; when it returns true the installation stops right there and
// leaves everything as a kill would. Null turns it off.
void PKTINST_SetStepHook(bool (*hook)(int32_t step));
// Installs the packet file `packetFile` into the working directory; the outcome goes to `report`
// and is returned.
PKTINST_FAULT PKTINST_Install(const char* packetFile, PKTINST_REPORT* report);
