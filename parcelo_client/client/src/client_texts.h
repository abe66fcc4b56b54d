// The texts of the update client: their numbers in the text library "parcelo.txt", and the lines
// the client formats from them.
#pragma once
#include <cstddef>
#include <cstdint>

class FCFLIB_TXT;
struct PARCELO_PACKET;

// Text numbers in "parcelo.txt" (text 10 is not used).
enum CLIENT_TEXT : int32_t {
  TEXT_CONNECTING = 0,          // before the log-on request
  TEXT_ALREADY_CONNECTED = 1,
  TEXT_LOGGING_OFF = 2,
  TEXT_NOT_LOGGED_ON = 3,       // nothing to log off
  TEXT_LOGON_ACCEPTED = 4,
  TEXT_LOGOFF_ACCEPTED = 5,
  TEXT_CONNECTION_LOST = 6,
  TEXT_CONNECTION_CLOSED = 7,
  TEXT_NO_CONNECTION = 8,       // the log-on request failed
  TEXT_LOGOFF_FAILED = 9,
  TEXT_LOGGED_ON = 11,
  TEXT_VERSION_SENT = 12,
  TEXT_LIST_RECEIVED = 13,
  TEXT_REQUESTING = 14,         // followed by the packet number
  TEXT_ALL_RECEIVED = 15,
  TEXT_INSTALLING = 16,
  TEXT_DELETING = 17,
  TEXT_UPDATE_DONE = 18,
  TEXT_SERVER = 19,             // followed by address, port and key
  TEXT_RECEIVED = 20,           // followed by a packet file name
  TEXT_INSTALL_PACKET = 21,     // followed by a packet file name
  TEXT_DELETED = 22,            // followed by a packet file name
  TEXT_UP_TO_DATE = 23,
  TEXT_PACKETS_NEEDED = 24,
  TEXT_PACKET = 25,             // packet line: 25 number 26 size KB 27 date 28 comment
  TEXT_PACKET_SIZE = 26,
  TEXT_PACKET_DATE = 27,
  TEXT_PACKET_COMMENT = 28,
  TEXT_TOTAL = 29,              // total line: count 29 size KB 30
  TEXT_TOTAL_END = 30,
  TEXT_REFUSED = 31,
  TEXT_PREPARING = 32,          // the update run starts
  TEXT_ASK_TITLE = 33,          // the requester: title, three lines, two buttons
  TEXT_ASK_LINE1 = 34,
  TEXT_ASK_LINE2 = 35,
  TEXT_ASK_LINE3 = 36,
  TEXT_ASK_YES = 37,
  TEXT_ASK_NO = 38,
  TEXT_PLEASE_CONFIRM = 39,
  TEXT_PROGRAM_ENDS = 40,
  TEXT_WAITING = 41,            // waiting line: 41 seconds 42
  TEXT_WAITING_END = 42,
  TEXT_HOST_UNKNOWN = 43,
  TEXT_HOST_FOUND = 44,
};

// Text `number` of the library, or "???" when there is none.
const char* CLIENT_Text(const FCFLIB_TXT* texts, int32_t number);
// A size in whole KiB as the lists show it: bytes / 1024, at least 1.
int64_t CLIENT_KiB(int64_t bytes);
// "%s%d%s%ld KB%s%s%s%s": texts 25, the number, 26, the size in KiB, 27, the date, 28, the comment.
void CLIENT_PacketLine(char* out, size_t size, const FCFLIB_TXT* texts, int32_t number, const PARCELO_PACKET* packet);
// "%d%s%ld KB%s": the count, text 29, the total size in KiB (of the summed bytes), text 30.
void CLIENT_TotalLine(char* out, size_t size, const FCFLIB_TXT* texts, int32_t count, int64_t totalBytes);
