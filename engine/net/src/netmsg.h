// NETMSG: the envelope that carries every kernel message over a connection. An envelope is a
// 28-byte header (seven little-endian 32-bit fields) followed by `length` payload bytes guarded by
// a CRC-32; the next envelope follows right after it, without padding or trailer.
#pragma once
#include <cstddef>
#include <cstdint>

struct NET_USER;
struct NET_CONNECTION;

// The first four bytes of every envelope (EF FB BA DA on the wire).
inline constexpr uint32_t NET_MAGIC = 0xDABAFBEFu;
inline constexpr uint32_t NET_HEADER_SIZE = 28;
// Payload limit a receiver applies unless configured otherwise.
inline constexpr uint32_t NET_DEFAULT_MAX_PAYLOAD = 64u * 1024u * 1024u;

// Reserved network IDs; users get 1..capacity from the server's address system.
inline constexpr uint32_t USR_SERVER = 0xEFFFFFCCu;
inline constexpr uint32_t USR_ALL = 0xEFFFFFDDu;
inline constexpr uint32_t USR_NOID = 0xEFFFFFEEu;

// Kernel message types (header field `type`).
enum NET_MSGTYPE : int32_t {
  NET_MSGTYPE_TIMESYNC = 1,
  NET_MSGTYPE_CUSTOMDATA = 2,
  NET_MSGTYPE_LOGMEON = 3,
  NET_MSGTYPE_LOGMEOFF = 4,
  NET_MSGTYPE_LOGONACCEPTED = 5,
  NET_MSGTYPE_LOGOFFACCEPTED = 6,
  NET_MSGTYPE_USRREMOVE = 8,   // local only: the envelope's user is to be removed
  NET_MSGTYPE_NEWUSER = 9,     // local only: the envelope's connection was just accepted
  NET_MSGTYPE_STAYINGALIVE = 11,
  NET_MSGTYPE_FILE = 12,
  NET_MSGTYPE_GROUPDATA = 14,
};

// Receive status of an envelope taken off a stream.
enum NET_RECVSTATUS : int16_t {
  NET_RECV_SOCKETERROR = 1,  // socket error while reading
  NET_RECV_CLOSED = 2,       // connection closed by the peer
  NET_RECV_NOMEMORY = 3,     // no memory for the payload, or more payload announced than allowed
  NET_RECV_COMPLETE = 4,     // complete, valid envelope
  NET_RECV_STRAY = 5,        // header shorter than 28 bytes
  NET_RECV_FOREIGN = 6,      // 28 bytes read but the magic is wrong
  NET_RECV_INCOMPLETE = 7,   // payload shorter than announced
  NET_RECV_BADCRC = 8,       // payload complete but the CRC is wrong
};

// The envelope header fields, in wire order.
struct NET_HEADER {
  uint32_t magic;
  uint32_t sender;
  uint32_t receiver;
  int32_t type;
  uint32_t reserved;  // written as 0, ignored on receipt
  uint32_t length;    // payload bytes following the header
  uint32_t crc;       // CRC-32 of the payload
};

struct NET_SHAREDPAYLOAD;

// An envelope in memory; owned by whichever queue or function holds it.
struct NET_ENVELOPE {
  int16_t status;          // NET_RECVSTATUS of a received envelope
  uint8_t* payload;        // owned (or the bytes of `shared`); allocated through the memory manager, may be null
  uint32_t payloadLength;
  NET_HEADER header;
  NET_USER* user;              // user it came from or belongs to
  NET_CONNECTION* connection;  // connection it came in on (or, for NEWUSER, the new one)
  bool crcKept;                // header `crc` already holds the payload's CRC-32 (a checked payload
                               // passed on unchanged): sending keeps it instead of computing it
  NET_SHAREDPAYLOAD* shared;   // set when `payload` is a read-only block shared with other envelopes
  uint32_t coalesceKey;        // 0, or the key under which a newer queued envelope replaces this one
  NET_ENVELOPE* queueNext;     // links of the write queue holding the envelope (NET_OUTQUEUE)
  NET_ENVELOPE* queuePrev;
  NET_ENVELOPE* keyedNext;
  NET_ENVELOPE* keyedPrev;
};

// Creates an envelope around `payload` (taking ownership; may be null with length 0) with the
// magic and header length set; null when memory runs out (the payload is then not taken).
NET_ENVELOPE* NET_CreateEnvelope(uint8_t* payload, uint32_t length);
// Creates a payload-less local message of `type` for the kernel read queue; null on no memory.
NET_ENVELOPE* NET_CreateLocalEnvelope(int32_t type, NET_USER* user, NET_CONNECTION* connection);
// Gives the payload (if any; a block of at least payloadLength bytes) back through
// NET_ReleasePayload, or drops the envelope's reference to a shared payload, and frees the
// envelope; null is ignored.
void NET_FreeEnvelope(NET_ENVELOPE* envelope);
// A copy of `length` (> 0) bytes of `data` that envelopes can share read-only, with its CRC-32
// computed once; the caller holds the one reference. Null on no memory.
NET_SHAREDPAYLOAD* NET_SharePayload(const void* data, uint32_t length);
// Drops one reference; the block is freed with its last one (null is ignored). Thread-safe.
void NET_ReleaseShared(NET_SHAREDPAYLOAD* shared);
// An envelope carrying the shared payload (adding a reference), its header's `crc` already set;
// null on no memory.
NET_ENVELOPE* NET_CreateSharedEnvelope(NET_SHAREDPAYLOAD* shared);
// Writes the header as its 28 wire bytes.
void NET_EncodeHeader(const NET_HEADER* header, uint8_t out[NET_HEADER_SIZE]);
// Reads a header from its 28 wire bytes.
void NET_DecodeHeader(const uint8_t in[NET_HEADER_SIZE], NET_HEADER* header);

// Little-endian 32-bit field access inside payloads.
uint32_t NET_GetU32(const uint8_t* at);
void NET_PutU32(uint8_t* at, uint32_t value);
