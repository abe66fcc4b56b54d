// PARCELO: the packet list of the packet server, shared by the update client and the server. Packet
// n brings an installation from patch level n to the next level. The server loads the list from its
// configuration file; the client receives it in a module 8 message and works out what it needs.
//
// Wire form (little-endian): count (16), reserved 0 (16), 4 bytes without meaning, then count
// records of 88 bytes: comment (32), date (16), file name (32), each zero-terminated, flags (32,
// bit 0 = not available) and the packet file's size (32, signed).
#pragma once
#include <cstdint>

// The update client's messages: NETPLAYMSG module 8.
constexpr int16_t PARCELO_MODULE = 8;
enum PARCELO_MSGID : int16_t {
  PARCELO_MSG_VERSION = 0,  // client to server: the first 56 bytes of the version header
  PARCELO_MSG_LIST = 1,     // server to client: the packet list in its wire form
  PARCELO_MSG_REQUEST = 2,  // client to server: the 16-bit packet number wanted
  PARCELO_MSG_REFUSED = 3,  // server to client: the request cannot be served
};

constexpr uint32_t PARCELO_RECORD_SIZE = 88;
constexpr uint32_t PARCELO_LIST_HEAD = 8;
constexpr uint32_t PARCELO_NOT_AVAILABLE = 1;  // flag bit
// Most packets a list holds: section names carry three digits.
constexpr int16_t PARCELO_MAX_PACKETS = 1000;

// One packet (88 bytes in memory and on the wire).
struct PARCELO_PACKET {
  char comment[32];   // zero-terminated, at most 31 characters
  char date[16];      // zero-terminated, at most 15 characters
  char fileName[32];  // the packet file on the server, zero-terminated, at most 31 characters
  uint32_t flags;     // PARCELO_NOT_AVAILABLE
  int32_t size;       // bytes of the packet file; 0 for a packet that is not available
};
static_assert(sizeof(PARCELO_PACKET) == PARCELO_RECORD_SIZE, "a packet record is 88 bytes");

// A packet list: one memory-manager block holding this head and its records; free it with
// PARCELO::FreePacketList.
struct PARCELO_LIST {
  int16_t count;
  int16_t reserved;
  PARCELO_PACKET* records;  // count records, right behind the head in the same block
};

class PARCELO {
 public:
  PARCELO() = default;
  PARCELO(const PARCELO&) = delete;
  PARCELO& operator=(const PARCELO&) = delete;
  // Frees the current list.
  ~PARCELO();

  // Reads the server's configuration file: [header] packet_count, then one section packet_000,
  // packet_001, ... per packet with comment, date, filename and available ("NO" = not available).
  // The size of an available packet is the length of its file, looked up relative to the working
  // directory. A new list, or null (logged at 16 on the default log).
  static PARCELO_LIST* LoadPacketList(const char* configFile);
  // A new list for `count` packets (0 to PARCELO_MAX_PACKETS) with zeroed records, or null.
  static PARCELO_LIST* AllocPacketListStruct(int32_t count);
  // Copies the records of `source` into `target`, or into a new list of source's count when
  // `target` is null. The target, or null when it cannot be allocated or holds fewer records.
  static PARCELO_LIST* CopyPacketList(const PARCELO_LIST* source, PARCELO_LIST* target);
  // Frees a list (null is ignored).
  static void FreePacketList(PARCELO_LIST* list);
  // Reads a list from its wire form of `length` bytes, never past them; texts are cut to their
  // fields' terminated length. Null for a body shorter than its head or than the records its count
  // announces, or a count outside 0..PARCELO_MAX_PACKETS (*damaged set when given), or when memory
  // runs out.
  static PARCELO_LIST* ReadPacketList(const uint8_t* body, uint32_t length, bool* damaged = nullptr);
  // The wire form of a list: a new memory-manager block of 8 + count x 88 bytes (its length in
  // *length), or null.
  static uint8_t* WritePacketList(const PARCELO_LIST* list, uint32_t* length);

  // Makes `list` (owned from now on) the current list; the old one is freed.
  void ReplaceList(PARCELO_LIST* list);
  // The record of packet `index`, or null outside 0..count-1.
  const PARCELO_PACKET* Record(int32_t index) const;
  // The packet file name of packet `index`, or null outside.
  const char* FileName(int32_t index) const;
  // 1 when packet `index` exists and is available, else 0.
  int32_t IsAvailable(int32_t index) const;
  // The current list, or null.
  const PARCELO_LIST* List() const { return list_; }
  // Number of packets, 0 without a list.
  int32_t Count() const;
  // The available packets from `patchLevel` (negative counts as 0) to the end of the list, in
  // order, into `numbers` (room for `capacity`; further ones are not taken). Their count.
  int32_t NeededPackets(int32_t patchLevel, int16_t* numbers, int32_t capacity) const;

 private:
  PARCELO_LIST* list_ = nullptr;
};
