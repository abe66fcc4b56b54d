// KRNL receiving: custom data, files and group messages taken from the kernel read queue, on both
// sides (a server relays what is not addressed to it). Main thread only.
#pragma once
#include <cstdint>

struct NET_DRIVER;
struct NET_ENVELOPE;
struct NET_FILEVIEW;

// Type 2: raises CLI_DataReceived (client) or SRV_DataReceived (server, for USR_SERVER), or relays
// (the payload may move on with the relayed envelope, leaving `envelope` without one).
int16_t KRNL_DistributeData(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Type 12: stores the file and raises the received or failed event (-1 after a failed receipt),
// or relays like KRNL_DistributeData (server).
int16_t KRNL_DistributeFile(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Checks a file record and writes its data under its bare name into the driver's download folder;
// 0, or -1 (nothing written) for a damaged record, a name that is not a bare file name, or a
// failed write. `view` is filled as far as the record allows (name "" when it has none).
int16_t KRNL_ReceiveFile(NET_DRIVER* driver, const uint8_t* payload, uint32_t length, NET_FILEVIEW* view);
// Type 14: raises CLI_GroupDataReceived (client) or fans out through the group handler (server).
int16_t KRNL_DistributeGroupData(NET_DRIVER* driver, NET_ENVELOPE* envelope);
