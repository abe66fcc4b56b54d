// Payload records, the application-message prefix, received file names and the address system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/net/src/netaddrsys.h"
#include "engine/net/src/netfilename.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netrecords.h"

namespace {

// Copies the builder's block and frees it through the memory manager, so each record can be
// compared as a plain vector.
std::vector<uint8_t> Take(uint8_t* block, uint32_t length) {
  std::vector<uint8_t> bytes(block, block + length);
  BL_DebugFreeMem(block);
  return bytes;
}

TEST(LogonRecord, RequestLayoutOfTheUpdateClient) {
  const std::vector<uint8_t> record = Take(NET_BuildLogonRecord(USR_NOID, "updater", "not-set"), 52);
  // The first eight bytes are taken as listed. The name lies at 8, the tag at 40, byte 48 is 1 and
  // every other byte stays zero.
  uint8_t expected[52] = {0xEF, 0xFB, 0xBA, 0xDA, 0xEE, 0xFF, 0xFF, 0xEF};
  std::memcpy(expected + 8, "updater", 7);
  std::memcpy(expected + 40, "not-set", 7);
  expected[48] = 1;
  EXPECT_EQ(record, std::vector<uint8_t>(expected, expected + 52));
}

// The name field spans bytes 8 to 39 and the tag field 40 to 47, each keeping a terminating zero:
// 40 'n' characters become 31, and "toolongtag" becomes "toolong".
TEST(LogonRecord, LongNameAndTagAreCutAndParseBack) {
  const std::string longName(40, 'n');
  uint8_t* block = NET_BuildLogonRecord(17, longName.c_str(), "toolongtag");
  NET_ADDRRECORD record;
  ASSERT_EQ(NET_ParseLogonRecord(block, NET_LOGONRECORD_SIZE, &record), 0);
  EXPECT_EQ(record.id, 17u);
  EXPECT_EQ(std::string(record.name), std::string(31, 'n'));
  EXPECT_STREQ(record.tag, "toolong");
  EXPECT_EQ(record.inUse, 1u);
  // A buffer one byte shorter than the record is refused with -1.
  EXPECT_EQ(NET_ParseLogonRecord(block, NET_LOGONRECORD_SIZE - 1, &record), -1);
  BL_DebugFreeMem(block);
}

TEST(LogonRecord, LogoffRecordIsMagicThenZeros) {
  const std::vector<uint8_t> record = Take(NET_BuildLogoffRecord(), 52);
  std::vector<uint8_t> expected(52, 0);
  expected[0] = 0xEF, expected[1] = 0xFB, expected[2] = 0xBA, expected[3] = 0xDA;
  EXPECT_EQ(record, expected);
}

// The prefix is the module and then the id, each as two bytes with the low byte first, followed by
// the body: module 8 and id 2 give 8, 0, 2, 0.
TEST(PlayMessage, PrefixBuildsAndParses) {
  const uint8_t body[2] = {0x34, 0x12};
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(body, 2, 8, 2, &length);
  ASSERT_EQ(length, 6u);
  EXPECT_EQ(std::vector<uint8_t>(message, message + 6), (std::vector<uint8_t>{8, 0, 2, 0, 0x34, 0x12}));
  uint32_t bodyLength = 0;
  const uint8_t* parsed = NETPLAYMSG_Parse(message, length, &bodyLength);
  EXPECT_EQ(parsed, message + 4);
  EXPECT_EQ(bodyLength, 2u);
  EXPECT_EQ(NETPLAYMSG_Module(message), 8);
  EXPECT_EQ(NETPLAYMSG_Id(message), 2);
  // Three bytes cannot hold the four-byte prefix, so Parse returns null.
  EXPECT_EQ(NETPLAYMSG_Parse(message, 3, &bodyLength), nullptr);
  BL_DebugFreeMem(message);

  // A missing body gives the bare four-byte prefix. Negative module and id values come back
  // unchanged through the accessors.
  uint8_t* empty = NETPLAYMSG_Build(nullptr, 0, -1, -2, &length);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(NETPLAYMSG_Module(empty), -1);
  EXPECT_EQ(NETPLAYMSG_Id(empty), -2);
  BL_DebugFreeMem(empty);
}

// A file record with the given name, data, and optionally forged offset and length fields.
std::vector<uint8_t> FileRecord(const std::string& name, const std::string& data, int64_t offset = -1,
                                int64_t length = -1) {
  // The name is written at the start of the head, the data offset at 128 and the data length at
  // 132. Passing offset or length replaces the value written by NET_WriteFileHead.
  std::vector<uint8_t> record(NET_FILERECORD_HEAD + data.size());
  NET_WriteFileHead(record.data(), name.c_str(), static_cast<uint32_t>(data.size()));
  std::memcpy(record.data() + NET_FILERECORD_HEAD, data.data(), data.size());
  if (offset >= 0) NET_PutU32(record.data() + 128, static_cast<uint32_t>(offset));
  if (length >= 0) NET_PutU32(record.data() + 132, static_cast<uint32_t>(length));
  return record;
}

TEST(FileRecord, ValidRecordGivesNameAndData) {
  const std::vector<uint8_t> record = FileRecord("p1.bcf", "content");
  NET_FILEVIEW view;
  ASSERT_EQ(NET_ParseFileRecord(record.data(), static_cast<uint32_t>(record.size()), &view), 0);
  EXPECT_STREQ(view.name, "p1.bcf");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.data), view.dataLength), "content");
  // The offset field holds 136, where the data starts.
  EXPECT_EQ(NET_GetU32(record.data() + 128), 136u);
}

TEST(FileRecord, DamagedRecordsAreRefused) {
  std::vector<uint8_t> unterminated = FileRecord("x", "");
  // All 128 name bytes are 'a', so the name has no terminating zero.
  std::memset(unterminated.data(), 'a', 128);
  const struct {
    const char* name;
    std::vector<uint8_t> record;
  } cases[] = {
      {"data beyond payload", FileRecord("f", "abc", 136, 4)},
      {"offset inside head", FileRecord("f", "abc", 100, 3)},
      {"offset far out", FileRecord("f", "abc", 0xFFFFFFF0, 0x20)},
      {"name not terminated", unterminated},
      {"shorter than head", std::vector<uint8_t>(100, 0)},
  };
  for (const auto& c : cases) {
    NET_FILEVIEW view;
    EXPECT_EQ(NET_ParseFileRecord(c.record.data(), static_cast<uint32_t>(c.record.size()), &view), -1) << c.name;
  }
}

TEST(ReceivedFileName, OnlyBareNamesAreAccepted) {
  for (const char* good : {"packet01.bcf", "a.b", "README", "x y.txt"}) {
    EXPECT_EQ(NET_IsBareFileName(good), 1) << good;
  }
  // Refused are empty and dot-only names, "..", anything containing "..", either slash, a drive
  // prefix, and control characters such as tab, 0x07 and 0x7F. Spaces and inner dots are allowed.
  for (const char* bad : {"", ".", "..", "../evil", "a..b", "dir/file", "dir\\file", "/etc/passwd", "\\root",
                          "C:file", "c:\\x", "tab\tname", "bell\x07", "del\x7F"}) {
    EXPECT_EQ(NET_IsBareFileName(bad), 0) << bad;
  }
}

TEST(ReceivedFileName, PathInsideTheDownloadFolder) {
  char path[32];
  // An empty folder gives the bare name, and a folder that already ends in '/' does not get a
  // second one.
  ASSERT_EQ(NET_DownloadPath("", "f.bin", path, sizeof path), 0);
  EXPECT_STREQ(path, "f.bin");
  ASSERT_EQ(NET_DownloadPath("dl", "f.bin", path, sizeof path), 0);
  EXPECT_STREQ(path, "dl/f.bin");
  ASSERT_EQ(NET_DownloadPath("dl/", "f.bin", path, sizeof path), 0);
  EXPECT_STREQ(path, "dl/f.bin");
  // "a-rather-long-folder-name/file.bin" is 34 characters plus the terminator, which does not fit
  // the 32-byte buffer, so -1 comes back.
  EXPECT_EQ(NET_DownloadPath("a-rather-long-folder-name", "file.bin", path, sizeof path), -1);
  // BareName keeps what follows the last '/', '\\' or drive colon.
  EXPECT_STREQ(NET_BareName("data\\packets/p1.bcf"), "p1.bcf");
  EXPECT_STREQ(NET_BareName("D:p2.bcf"), "p2.bcf");
  EXPECT_STREQ(NET_BareName("plain"), "plain");
}

TEST(AddressSystem, HandsOutLowestIdsAndTakesThemBack) {
  // A capacity of three: the fourth insert is refused, and after a removal the lowest free id, 1,
  // is handed out again.
  ADDR* system = ADDRInitSystem(3);
  ASSERT_NE(system, nullptr);
  NET_ADDRRECORD* first = ADDRInsert(system, "a", "t");
  NET_ADDRRECORD* second = ADDRInsert(system, "b", "t");
  NET_ADDRRECORD* third = ADDRInsert(system, "c", "t");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->id, 1u);
  EXPECT_EQ(second->id, 2u);
  EXPECT_EQ(third->id, 3u);
  EXPECT_EQ(ADDRIsFull(system), 1);
  EXPECT_EQ(ADDRInsert(system, "d", "t"), nullptr);
  ADDRRemove(system, first);
  EXPECT_EQ(ADDRIsFull(system), 0);
  NET_ADDRRECORD* again = ADDRInsert(system, "e", "t");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, 1u);
  ADDRFreeSystem(system);
}

TEST(AddressSystem, RecordWithOverwrittenIdStillReturnsItsPoolId) {
  // A client stores the ID its server assigned into the record it inserted.
  ADDR* system = ADDRInitSystem(1);
  // Each round needs the only slot. An insert succeeds only if the previous remove freed the slot
  // despite the record's id having been overwritten.
  for (uint32_t serverId : {7u, 9u, 250u}) {
    NET_ADDRRECORD* record = ADDRInsert(system, "", "");
    ASSERT_NE(record, nullptr) << serverId;
    NET_SetAddrRecord(record, serverId, "me", "-");
    ADDRRemove(system, record);
  }
  ADDRFreeSystem(system);
}

}  // namespace
