// ZBXMSG: the world message table and the 16-byte world header.
//
// Every world message is a flat little-endian record that starts with the header and travels as
// the body of an application message of module 9 whose id is the message number:
//
//   offset 0   message number (32, signed, 1..43)
//   offset 4   tag of that number from the table (32)
//   offset 8   size of the whole message, header included (32)
//   offset 12  checksum: XOR of every byte of the message (as many as the size says), taken while
//              this field holds 71; a value 0..255
//
// The table gives each number its nominal size and tag. Tags are 0xDDCCBB00 plus a BCD-counted
// byte; numbers 40 and 41 share a tag, so from 41 on the tag byte is one behind the number.
#pragma once
#include <cstdint>

inline constexpr int16_t ZBXMSG_MODULE = 9;
inline constexpr uint32_t ZBXMSG_HEADER_SIZE = 16;
inline constexpr uint32_t ZBXMSG_CHECKSUM_SEED = 71;

enum ZBXMSG_NUMBER : int32_t {
  ZBXMSG_FIRSTLOGIN = 1,
  ZBXMSG_LOGIN = 2,
  ZBXMSG_LOGINOK = 3,
  ZBXMSG_LOGINFAILED = 4,
  ZBXMSG_ENTERLAYER = 5,
  ZBXMSG_LEAVELAYER = 6,
  ZBXMSG_CHANGELAYER = 7,
  ZBXMSG_WARP = 8,
  ZBXMSG_MOVE = 9,
  ZBXMSG_FACE = 10,
  ZBXMSG_GESTURE = 11,
  ZBXMSG_SETSEX = 12,
  ZBXMSG_BODYPART = 13,
  ZBXMSG_FIGURINFO = 14,
  ZBXMSG_HOBBY = 15,
  ZBXMSG_CHAT = 16,
  ZBXMSG_REQUESTINFO = 17,
  ZBXMSG_QUERY = 22,
  ZBXMSG_QUERYANSWER = 23,
  ZBXMSG_QUERYRESULT = 24,
  ZBXMSG_SIGN = 25,
  ZBXMSG_SIGN2 = 26,
  ZBXMSG_SIGN4 = 27,
  ZBXMSG_ITEMTAKEN = 30,
  ZBXMSG_NEWITEM = 31,
  ZBXMSG_ITEMREMOVED = 32,
  ZBXMSG_NOTTAKEN = 33,
  ZBXMSG_TAKEOK = 34,
  ZBXMSG_USEITEM = 35,
  ZBXMSG_GIVEITEM = 36,
  ZBXMSG_ACCEPTITEM = 37,
  ZBXMSG_MESSAGEBOX = 38,
  ZBXMSG_EFFECT = 39,
  ZBXMSG_WARPCMD = 40,
  ZBXMSG_LOOK = 41,
  ZBXMSG_MUSICLIST = 42,
  ZBXMSG_MUSICCHOICE = 43,
};

// One row of the table: nominal size, tag and a reserved zero.
struct ZBXMSG_ENTRY {
  uint32_t size;
  uint32_t tag;
  uint32_t reserved;
};

class ZBXMSG {
 public:
  static constexpr int32_t kLowest = 1;
  static constexpr int32_t kHighest = 43;

  // The table with the bounds 1 and 43.
  ZBXMSG();

  // True when `number` lies within the bounds.
  bool Valid(int32_t number) const { return number >= low_ && number <= high_; }
  // The row of a valid number (entry 0 for any other).
  const ZBXMSG_ENTRY& Entry(int32_t number) const;
  // Writes number, tag, `size` and the checksum into the first 16 bytes of `record`, whose body
  // must be complete; -1 (nothing written) for a number outside the bounds, else 0.
  int16_t FillHeader(int32_t number, uint8_t* record, uint32_t size) const;
  // False when `length` is 15 or less, the number is outside the bounds, the tag is not the
  // table's, the size field exceeds `length`, or the checksum does not match.
  bool Check(const uint8_t* record, uint32_t length) const;

  // XOR of bytes 0..size-1 of `record` with 71 in place of the checksum field.
  static uint32_t Checksum(const uint8_t* record, uint32_t size);

 private:
  int32_t low_;
  int32_t high_;
};

// The process's table (built once).
const ZBXMSG& ZBXMSG_Table();
