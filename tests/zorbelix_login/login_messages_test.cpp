// Login messages from the player and registration data, the result texts, the chat line, the
// body-part messages of a changed look and the player data's fields.
#include "zorbelix_client/client/src/login/login_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_codec.h"
#include "zorbelix_client/client/src/login/chat_line.h"
#include "zorbelix_client/client/src/login/look_change.h"

namespace {

// Reads a little-endian 16-bit value of a built record.
int16_t At16(const std::vector<uint8_t>& record, size_t offset) {
  // The low byte comes first. The cast makes values from 0x8000 up negative, so the bytes FE FF
  // read as -2, which is what the version check expects.
  return static_cast<int16_t>(record[offset] | record[offset + 1] << 8);
}
// The top byte is shifted as uint32_t so that a byte of 0x80 or more cannot overflow into int's
// sign bit. For example, the bytes 13 BB CC DD read back as 0xDDCCBB13.
int32_t At32(const std::vector<uint8_t>& record, size_t offset) {
  return static_cast<int32_t>(record[offset] | record[offset + 1] << 8 | record[offset + 2] << 16 |
                              static_cast<uint32_t>(record[offset + 3]) << 24);
}
// Reads up to the first zero byte from offset, so the field must be terminated inside the record.
std::string TextAt(const std::vector<uint8_t>& record, size_t offset) {
  return reinterpret_cast<const char*>(record.data() + offset);
}

class FirstLoginTest : public ::testing::Test {
 protected:
  FirstLoginTest() { player_.SetLogin("neu_user", "pw_neu"); }
  PLAYER_DATA player_;
  REGISTRATION_DATA registration_;
};

// Layout traced by the checks: type at 0, name at 16, password at 80, mail at 144, and the two
// 16-bit arguments at 216 and 218. Then come six 16-bit look slots at 220, a zero word at 232,
// four hobbies at 236, five stat values at 252 and the town at 272, for 336 bytes in all.
TEST_F(FirstLoginTest, RecordCarriesLookHobbiesStatsTownAndMail) {
  registration_.look[0] = 77;  // not sent
  registration_.look[REG_LOOK_HAIR] = 3;
  registration_.look[REG_LOOK_ARMLEFT] = 11;
  registration_.look[REG_LOOK_ARMRIGHT] = 12;
  registration_.look[REG_LOOK_BODY] = 20;
  registration_.look[5] = 88;  // not sent
  registration_.look[REG_LOOK_SEX] = 2;
  registration_.hobbies[0] = 99;  // not sent
  // Hobbies 1 to 4 hold 10, 20, 30 and 40 and appear in that order from offset 236 on.
  for (int i = 1; i <= 4; ++i) registration_.hobbies[i] = static_cast<int16_t>(10 * i);
  // The person text holds the town first and the mail from kRegistrationTownWidth on.
  std::strcpy(registration_.person, "M\xFCnchen");
  std::strcpy(registration_.person + kRegistrationTownWidth, "neu@example.org");

  const std::vector<uint8_t> record = ZBX_Build(LOGIN_FirstLoginMessage(player_, registration_, 3, 7));
  ASSERT_EQ(record.size(), 336u);
  EXPECT_EQ(At32(record, 0), ZBXMSG_FIRSTLOGIN);
  EXPECT_EQ(TextAt(record, 16), "neu_user");
  EXPECT_EQ(TextAt(record, 80), "pw_neu");
  EXPECT_EQ(TextAt(record, 144), "neu@example.org");
  EXPECT_EQ(At16(record, 216), 3);
  EXPECT_EQ(At16(record, 218), 7);
  // The fifth slot is zero in the record even though look index 5 was set to 88.
  const int16_t look[] = {3, 11, 12, 20, 0, 2};  // hair, arms, body, reserved, sex
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At16(record, 220 + 2 * i), look[i]) << i;
  EXPECT_EQ(At32(record, 232), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At32(record, 236 + 4 * i), 10 * (i + 1)) << i;
  // The five stat slots hold 4 each, although the registration sets no stats.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At32(record, 252 + 4 * i), 4) << i;
  EXPECT_EQ(TextAt(record, 272), "M\xFCnchen");
}

// A default registration zeroes every 16-bit slot from 220 to 251, which covers the look, the zero
// word and the hobbies. The stats still hold 4.
TEST_F(FirstLoginTest, NoLookDataSendsZeros) {
  const std::vector<uint8_t> record = ZBX_Build(LOGIN_FirstLoginMessage(player_, registration_, 1, 0));
  ASSERT_EQ(record.size(), 336u);
  for (size_t offset = 220; offset < 252; offset += 2) EXPECT_EQ(At16(record, offset), 0) << offset;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At32(record, 252 + 4 * i), 4) << i;
  EXPECT_EQ(TextAt(record, 144), "");
  EXPECT_EQ(TextAt(record, 272), "");
}

// The town fills its whole width with no terminator. The message keeps exactly that many
// characters, and the mail is read from its own offset instead of being merged into the town.
TEST_F(FirstLoginTest, TownStopsAtItsPartOfThePersonText) {
  std::memset(registration_.person, 'T', kRegistrationTownWidth);  // no terminator before the mail
  std::strcpy(registration_.person + kRegistrationTownWidth, "a@b.de");
  ZBXM_FIRSTLOGIN message = LOGIN_FirstLoginMessage(player_, registration_, 1, 0);
  EXPECT_EQ(std::string(message.town), std::string(kRegistrationTownWidth, 'T'));
  EXPECT_STREQ(message.mail, "a@b.de");
}

// The plain login record is 220 bytes and carries no mail or look data: bytes 144 to 215 stay
// zero, and the negative first argument survives as -2.
TEST(Login, RecordCarriesNamePasswordVersionAndPatch) {
  PLAYER_DATA player;
  player.SetLogin("anna", "geheim");
  const std::vector<uint8_t> record = ZBX_Build(LOGIN_LoginMessage(player, -2, 12));
  ASSERT_EQ(record.size(), 220u);
  EXPECT_EQ(At32(record, 0), ZBXMSG_LOGIN);
  EXPECT_EQ(TextAt(record, 16), "anna");
  EXPECT_EQ(TextAt(record, 80), "geheim");
  for (size_t offset = 144; offset < 216; ++offset) EXPECT_EQ(record[offset], 0) << offset;
  EXPECT_EQ(At16(record, 216), -2);
  EXPECT_EQ(At16(record, 218), 12);
}

// Codes 0 to 8 each pick one text. Any other code, negative ones included, gives the unknown text
// with the number written in.
TEST(LoginTexts, ReasonsByCode) {
  EXPECT_STREQ(LOGIN_RefusedText(), "Login nicht m\xF6glich!");
  EXPECT_STREQ(LOGIN_AcceptedText(), "Login erfolgreich!");
  const char* expected[] = {"Allgemeiner Serverfehler.",
                            "User in Datenbank nicht gefunden.",
                            "User ist bereits im Zorbel.",
                            "Username schon vorhanden!",
                            "Zuviele User im Zorbel!",
                            "User konnte nicht angelegt werden.",
                            "Userdaten konnten nicht geladen werden!",
                            "User Status 0: Login abgelehnt!",
                            "Falsche Programmversion!"};
  for (int32_t code = 0; code <= 8; ++code) EXPECT_EQ(LOGIN_ReasonText(code), expected[code]) << code;
  EXPECT_EQ(LOGIN_ReasonText(ZBX_LOGIN_FULL), "Zuviele User im Zorbel!");
  EXPECT_EQ(LOGIN_ReasonText(9), "Unbekannter Grund (Code 9).");
  EXPECT_EQ(LOGIN_ReasonText(-1), "Unbekannter Grund (Code -1).");
}

// The text is the sender name, a colon and the line, with a private prefix when the partner is
// nonzero. The line keeps at most 61 characters: lines of 60 and 61 pass whole, and 70 is cut to
// 61. Bytes above 0x7F pass unchanged.
TEST(ChatLine, TextByLengthAndPartner) {
  struct Case {
    std::string line;
    int32_t partner;
    std::string text;
  };
  const std::string sixty(60, 's');
  const std::string seventy = std::string(61, 'x') + "123456789";
  const Case cases[] = {
      {"hallo", 0, "anna: hallo"},
      {"gr\xFC\xDF dich", 0, "anna: gr\xFC\xDF dich"},
      {"psst", 42, "Privat von anna: psst"},
      {sixty, 0, "anna: " + sixty},
      {sixty + "y", 0, "anna: " + sixty + "y"},
      {seventy, 0, "anna: " + std::string(61, 'x')},
      {seventy, 42, "Privat von anna: " + std::string(61, 'x')},
  };
  for (const Case& c : cases) {
    ZBXM_CHAT message{};
    ASSERT_TRUE(CHATLINE_Build(c.line.c_str(), "anna", 7, c.partner, &message)) << c.line;
    EXPECT_EQ(std::string(message.text), c.text);
    EXPECT_EQ(message.sender, 7);
    EXPECT_EQ(message.partner, c.partner);
    EXPECT_EQ(message.privateFlag, c.partner != 0 ? 1 : 0);
  }
}

// An empty or null line returns false before anything is written, so the preset sender keeps its
// value of 5.
TEST(ChatLine, EmptyLineSendsNothing) {
  ZBXM_CHAT message{};
  message.sender = 5;
  EXPECT_FALSE(CHATLINE_Build("", "anna", 7, 0, &message));
  EXPECT_FALSE(CHATLINE_Build(nullptr, "anna", 7, 0, &message));
  EXPECT_EQ(message.sender, 5);  // untouched
}

// A 63-character name, the private prefix and a 70-character line would overflow the text field.
// The result fills the field exactly, leaving room for the terminator, and the built record
// carries the same text at offset 16.
TEST(ChatLine, LongNameStaysInsideTheTextField) {
  ZBXM_CHAT message{};
  const std::string name(63, 'n');
  ASSERT_TRUE(CHATLINE_Build(std::string(70, 'x').c_str(), name.c_str(), 7, 3, &message));
  EXPECT_EQ(std::strlen(message.text), sizeof message.text - 1);
  const std::vector<uint8_t> record = ZBX_Build(message);
  EXPECT_EQ(TextAt(record, 16), std::string(message.text));
}

// Only the changed parts are sent, hair, left arm, right arm, body in that order, each as message
// 13 of 24 bytes: own ID at 16, part at 20, new library number at 22.
TEST(LookChange, OneBodyPartMessagePerChangedPart) {
  // The starting look is hair 1, left arm 0, right arm 3, body 2. A case with no change sends
  // nothing, and changing both arms sends two messages in part order.
  const int16_t before[kLookParts] = {1, 0, 3, 2};
  const struct {
    int16_t after[kLookParts];
    std::vector<std::pair<int16_t, int16_t>> sent;  // part, number
  } cases[] = {
      {{1, 0, 3, 2}, {}},
      {{7, 0, 3, 2}, {{ZBX_PART_HAIR, 7}}},
      {{1, 2, 0, 2}, {{ZBX_PART_ARMLEFT, 2}, {ZBX_PART_ARMRIGHT, 0}}},
      {{99, 1, 2, 4}, {{ZBX_PART_HAIR, 99}, {ZBX_PART_ARMLEFT, 1}, {ZBX_PART_ARMRIGHT, 2}, {ZBX_PART_BODY, 4}}},
  };
  for (const auto& c : cases) {
    // 42 is written into every message as the sender's ID at offset 16.
    const std::vector<ZBXM_BODYPART> messages = LOOKCHANGE_Build(42, before, c.after);
    ASSERT_EQ(messages.size(), c.sent.size()) << c.after[0] << c.after[1] << c.after[2] << c.after[3];
    for (size_t i = 0; i < messages.size(); ++i) {
      const std::vector<uint8_t> record = ZBX_Build(messages[i]);
      ASSERT_EQ(record.size(), 24u);
      EXPECT_EQ(At32(record, 0), ZBXMSG_BODYPART);
      EXPECT_EQ(static_cast<uint32_t>(At32(record, 4)), 0xDDCCBB13u);
      EXPECT_EQ(At32(record, 16), 42);
      EXPECT_EQ(At16(record, 20), c.sent[i].first);
      EXPECT_EQ(At16(record, 22), c.sent[i].second);
    }
  }
}

// A fresh player has no net ID, no figure and no held item, with a held type of -1. Hobbies take
// indices 0 to 3 and stats 0 to 4; any other index returns false and changes nothing.
TEST(PlayerData, FieldsByIndexAndHeldItem) {
  PLAYER_DATA player;
  EXPECT_EQ(player.NetId(), 0u);
  EXPECT_EQ(player.FigureId(), 0);
  EXPECT_FALSE(player.HoldsItem());
  EXPECT_EQ(player.HeldItemType(), -1);

  EXPECT_TRUE(player.SetHobby(3, 17));
  EXPECT_FALSE(player.SetHobby(4, 1));
  EXPECT_FALSE(player.SetHobby(-1, 1));
  EXPECT_EQ(player.Hobby(3), 17);
  EXPECT_EQ(player.Hobby(4), 0);
  EXPECT_TRUE(player.SetStat(4, 9));
  EXPECT_FALSE(player.SetStat(5, 9));
  EXPECT_EQ(player.Stat(4), 9);
  EXPECT_TRUE(player.SetStat(0, 0x12345));  // kept as a 16-bit value
  EXPECT_EQ(player.Stat(0), 0x2345);

  player.HoldItem(501, 12);
  EXPECT_TRUE(player.HoldsItem());
  EXPECT_EQ(player.HeldItem(), 501);
  EXPECT_EQ(player.HeldItemType(), 12);
  // Clearing sets both the item and its type back to -1.
  player.ClearHeldItem();
  EXPECT_EQ(player.HeldItem(), -1);
  EXPECT_EQ(player.HeldItemType(), -1);

  // An 80-character name is cut to 63 characters, and a null password is stored as an empty text.
  player.SetLogin(std::string(80, 'L').c_str(), nullptr);
  EXPECT_EQ(std::strlen(player.Name()), 63u);
  EXPECT_STREQ(player.Password(), "");
  player.SetHomeTown("K\xF6ln");
  EXPECT_STREQ(player.HomeTown(), "K\xF6ln");
}

}  // namespace
