// KRNL sending: wrapping payloads in envelopes and queueing them on the writer of the user that
// carries the traffic. Main thread only.
#pragma once
#include <cstdint>

struct NET_DRIVER;
struct NET_ENVELOPE;
struct NET_USER;

// Queues `payload` (taken over in every case; freed on failure) as an envelope of `type` from
// `sender` to `receiver` on the user's writer; 0, or -1 (logged). A write queue past the
// driver's limit drops the user's connection.
int16_t SendSingleMessage(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, NET_USER* user, int32_t type,
                          uint8_t* payload, uint32_t length);
// Sends a copy of `data`. USR_ALL fans out to every logged-on user but the sender. Otherwise the
// carrying user is, on a server, the user whose ID is the receiver and, on a client, its own
// connection (the user whose ID is the sender). 0, or -1 when there is no such user or the send
// fails (also for empty data, which cannot travel).
int16_t KRNL_SendMessage(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, int32_t type, const void* data,
                         uint32_t length);
// Sends `data` to every user with an address record whose ID differs from the sender (under the
// user-list mutex), all envelopes sharing one copy of it; 0, or -1 when any send failed.
int16_t KRNL_SendToAll(NET_DRIVER* driver, uint32_t sender, int32_t type, const void* data, uint32_t length);
// Server: sends `data` to each of the `count` users whose IDs `receivers` lists (each envelope
// addressed to its receiver, all sharing one copy of the data). A non-zero `coalesceKey` lets the
// envelope replace one with the same key still waiting in a receiver's write queue. A receiver
// whose write queue passes the driver's limit has its connection dropped (logged once). 0, or -1
// when any receiver is unknown or any send failed (the others are still sent to).
int16_t KRNL_SendToMany(NET_DRIVER* driver, uint32_t sender, const uint32_t* receivers, uint32_t count, int32_t type,
                        const void* data, uint32_t length, uint32_t coalesceKey);
// Server: passes a received envelope, whose payload the reader has checked against its CRC, on to
// its receiver (USR_ALL: a copy to every logged-on user but the sender), keeping sender, receiver,
// type and CRC. A single receiver takes the payload over (the envelope is left without one); the
// CRC is not computed again. 0, or -1 when there is no payload or no such user or the send fails.
int16_t KRNL_PassOn(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Loads a file (path at most 127 characters) and sends it as a file record carrying the file's
// bare name (the path's last component); 0 or -1.
int16_t KRNL_SendFile(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, const char* fileName);
// Sends the group ID followed by `data` as GROUPDATA from `sender` to USR_SERVER; 0 or -1.
int16_t KRNL_SendGroupData(NET_DRIVER* driver, uint32_t sender, uint32_t groupId, const void* data, uint32_t length);
