// Opening packets for reading, with the failure reported on stderr.
#pragma once

#include "engine/packets/packetsig/packet_file.h"

// Opens the packet at `path` into `packet`; false (reported) when it cannot be loaded, its file list
// is damaged or its entries are not the files' (and a signature entry).
bool PacketOpen(PACKET_FILE* packet, const char* path);
