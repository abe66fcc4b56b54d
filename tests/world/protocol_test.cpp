// The world message table, the header and its checksum, the table-driven layouts, the chat packet
// and the item type table.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/common/src/pack/le32.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

namespace {

// Tags end in the message number's decimal digits written as hex, so 10 gets 0xDDCCBB10, not
// 0xDDCCBB0A. Number 41 repeats 40's tag, and from 42 on each tag runs one behind its number (43
// gets 0xDDCCBB42).
TEST(WorldTable, TagsCountInDecimalAndFortyOneSharesFortysTag) {
  const ZBXMSG& table = ZBXMSG_Table();
  const struct {
    int32_t number;
    uint32_t size;
    uint32_t tag;
  } rows[] = {{1, 336, 0xDDCCBB01}, {9, 36, 0xDDCCBB09}, {10, 24, 0xDDCCBB10}, {19, 1872, 0xDDCCBB19},
              {38, 556, 0xDDCCBB38}, {40, 24, 0xDDCCBB40}, {41, 36, 0xDDCCBB40}, {42, 312, 0xDDCCBB41},
              {43, 24, 0xDDCCBB42}};
  for (const auto& row : rows) {
    EXPECT_EQ(table.Entry(row.number).size, row.size) << row.number;
    EXPECT_EQ(table.Entry(row.number).tag, row.tag) << row.number;
  }
  // 0 and 44 lie outside the table.
  EXPECT_FALSE(table.Valid(0));
  EXPECT_FALSE(table.Valid(44));
}

// Writes 71 into the checksum field of a copy, XORs all 156 bytes, and expects the stored field to
// equal the result.
TEST(WorldTable, ChecksumIsTheXorOfAllBytesWithSeventyOneInItsField) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Anna: Hallo!");
  chat.sender = 7;
  std::vector<uint8_t> record = ZBX_Build(chat);
  ASSERT_EQ(record.size(), 156u);
  uint32_t expected = 0;
  std::vector<uint8_t> copy = record;
  LE32_Put(&copy[12], 71);
  for (uint8_t b : copy) expected ^= b;
  EXPECT_EQ(LE32_Get(&record[12]), expected);
  // The XOR of single bytes always stays within 0..255, even in a 32-bit field.
  EXPECT_LE(expected, 255u);
  EXPECT_TRUE(ZBXMSG_Table().Check(record.data(), 156));
  // Byte 40 lies in the text body; flipping one bit must break the check.
  record[40] ^= 0x20;  // one body byte changes the checksum
  EXPECT_FALSE(ZBXMSG_Table().Check(record.data(), 156));
}

TEST(WorldTable, CheckRefusesBrokenHeaders) {
  const std::vector<uint8_t> good = ZBX_Build(ZBXM_LEAVELAYER{5});
  const ZBXMSG& table = ZBXMSG_Table();
  ASSERT_TRUE(table.Check(good.data(), 24));
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
    uint32_t length;
  } cases[] = {{"too short", 0, 6, 15},          {"number 0", 0, 0, 24},
               {"number 44", 0, 44, 24},         {"foreign tag", 4, 0xDDCCBB07, 24},
               {"size past the data", 8, 25, 24}, {"wrong checksum", 12, 0x1FF, 24}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    LE32_Put(&bad[c.offset], c.value);
    EXPECT_FALSE(table.Check(bad.data(), c.length)) << c.what;
  }
  // FillHeader refuses number 44 with -1.
  EXPECT_EQ(table.FillHeader(44, std::vector<uint8_t>(24).data(), 24), -1);
}

TEST(WorldLayouts, FieldsLandAtTheirOffsetsAndReadBack) {
  ZBXM_ENTERLAYER enter{};
  enter.id = 0x01020304;
  enter.layer = 3;
  enter.x = 160;
  enter.y = -96;
  enter.sex = 2;
  enter.item = -1;
  std::snprintf(enter.name, sizeof enter.name, "G\xFCnther");
  enter.attributeB = 9;
  const std::vector<uint8_t> r = ZBX_Build(enter);
  ASSERT_EQ(r.size(), 112u);
  // Field offsets: id at 16, layer at 20, y at 28, sex at 42, item at 44-45, name from 46,
  // attributeB at 110, in a 112-byte record.
  EXPECT_EQ(LE32_Get(&r[16]), 0x01020304u);
  EXPECT_EQ(r[20], 3);
  // LE32_Get returns an unsigned value; the cast recovers -96.
  EXPECT_EQ(static_cast<int32_t>(LE32_Get(&r[28])), -96);
  EXPECT_EQ(r[42], 2);
  // Item -1 is written as two 0xFF bytes.
  EXPECT_EQ(r[44], 0xFF);
  EXPECT_EQ(r[45], 0xFF);
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[46]), "G\xFCnther");
  EXPECT_EQ(r[110], 9);
  ZBXM_ENTERLAYER back;
  ASSERT_TRUE(ZBX_Read(r.data(), static_cast<uint32_t>(r.size()), &back));
  EXPECT_EQ(back.id, enter.id);
  EXPECT_EQ(back.y, -96);
  EXPECT_EQ(back.item, -1);
  EXPECT_STREQ(back.name, enter.name);
  EXPECT_EQ(back.attributeB, 9);

  ZBXM_SIGN4 sign{};
  for (int i = 0; i < 4; ++i) std::snprintf(sign.lines[i], sizeof sign.lines[i], "Zeile %d", i + 1);
  const std::vector<uint8_t> s = ZBX_Build(sign);
  EXPECT_STREQ(reinterpret_cast<const char*>(&s[210]), "Zeile 4");
  ZBXM_LOOK look = {-1, 2, -1, -1, 10, -1, 42};
  const std::vector<uint8_t> l = ZBX_Build(look);
  // The look's first -1 shows as 0xFF at 16, the 2 at 18 and the final 42 at 32.
  EXPECT_EQ(l[16], 0xFF);
  EXPECT_EQ(l[18], 2);
  EXPECT_EQ(LE32_Get(&l[32]), 42u);
}

TEST(WorldLayouts, ReadersRefuseShortPayloadsAndTerminateTexts) {
  ZBXM_CHAT chat{};
  // The structure's text has no terminator, and on the wire all 128 text bytes become 'y'.
  std::memset(chat.text, 'x', sizeof chat.text);  // no terminator in the structure
  std::vector<uint8_t> r = ZBX_Build(chat);
  std::memset(&r[16], 'y', 128);                  // nor on the wire
  ZBXM_CHAT back;
  ASSERT_TRUE(ZBX_Read(r.data(), 156, &back));
  // The reader still ends the text, keeping 127 characters and the terminator.
  EXPECT_EQ(std::strlen(back.text), 127u);
  // One byte short of 156 is refused.
  EXPECT_FALSE(ZBX_Read(r.data(), 155, &back));
  ZBXM_QUERY query;
  EXPECT_FALSE(ZBX_Read(r.data(), 156, &query));  // 156 bytes cannot hold a 312-byte poll
}

TEST(ChatPacket, BuildsTheHeaderAndRefusesWhatItCannotRead) {
  const int32_t values[4] = {12, 0, 0, 0};
  const std::vector<uint8_t> p = CHAT_BuildPacket("Willkommen", 4, 77, values);
  // A 28-byte header plus "Willkommen" (10 characters) and its terminator: 39 bytes.
  ASSERT_EQ(p.size(), 28u + 11u);
  EXPECT_EQ(p[0], 28);
  // The argument 4, with bit 0 set, gives 5.
  EXPECT_EQ(LE32_Get(&p[4]), 5u);  // bit 0 is always set
  // values[0] = 12 lands at offset 12.
  EXPECT_EQ(LE32_Get(&p[12]), 12u);
  CHAT_PACKET packet;
  ASSERT_TRUE(CHAT_ReadPacket(p.data(), static_cast<uint32_t>(p.size()), &packet));
  EXPECT_EQ(packet.text, "Willkommen");
  EXPECT_EQ(packet.value, 77);
  std::vector<uint8_t> unterminated(p.begin(), p.end() - 1);
  EXPECT_FALSE(CHAT_ReadPacket(unterminated.data(), static_cast<uint32_t>(unterminated.size()), &packet));
  std::vector<uint8_t> badOffset = p;
  badOffset[0] = 200;
  // A text offset of 200 points past the 39-byte packet, so the read is refused.
  EXPECT_FALSE(CHAT_ReadPacket(badOffset.data(), static_cast<uint32_t>(badOffset.size()), &packet));
  // 20 bytes cannot hold the 28-byte header.
  EXPECT_FALSE(CHAT_ReadPacket(p.data(), 20, &packet));
}

TEST(ItemTable, OnlyTypeElevenTargetsTheSelectedFigureAndOnlyFiftyEightAndNineAreUsedAtOnce) {
  for (int type = 0; type < kZbxItemTypes; ++type) {
    const ZBXITEMINFO* info = ZBX_ItemInfo(type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->values[ZBXITEM_TARGET] == ZBXITEM_TARGET_SELECTED, type == 11) << type;
    EXPECT_EQ(info->values[ZBXITEM_USEATONCE] == 1, type == 58 || type == 59) << type;
    // Every type's picture number equals the type itself.
    EXPECT_EQ(info->values[ZBXITEM_PICTURE], type);
    EXPECT_STRNE(ZBX_ItemName(type), "?");
  }
  // Both ends outside the table give null, not an entry.
  EXPECT_EQ(ZBX_ItemInfo(64), nullptr);
  EXPECT_EQ(ZBX_ItemInfo(-1), nullptr);
}

}  // namespace
