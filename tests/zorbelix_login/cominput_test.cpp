// COMINPUT: allowed characters, maximum length, editing, mask, cursor and hit test.
#include "zorbelix_client/client/src/login/cominput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rectangle is {x, y, width, height}. The tests below only need a field, not a particular
// position.
constexpr COMINPUT_RECT kChatRect = {0, 0, 400, 15};
constexpr char kLoginCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// A refused character leaves the text unchanged, and so does the seventeenth character, since the
// limit is 16.
TEST(ComInput, LoginNameTakesSixteenCharactersOfItsSet) {
  COMINPUT name({340, 306, 370, 18}, 16, kLoginCharacters);
  EXPECT_FALSE(name.AddChar(' '));
  EXPECT_FALSE(name.AddChar('-'));
  EXPECT_FALSE(name.AddChar('\xE4'));
  for (char c : std::string("Abc_defghij01234")) EXPECT_TRUE(name.AddChar(c)) << c;
  EXPECT_FALSE(name.AddChar('z'));
  EXPECT_STREQ(name.Text(), "Abc_defghij01234");
  EXPECT_EQ(name.Length(), 16);
}

// Each flag is tested on its own in an 80-character field. COMINPUT_ALL still refuses control
// characters, '~' and '|'.
TEST(ComInput, CharsetFlagsAddTheirCharacters) {
  struct Case {
    uint16_t flags;
    std::string accepted;
    std::string refused;
  };
  const Case cases[] = {
      {COMINPUT_LOWER, "az ", "AZ09"},
      {COMINPUT_UPPER, "AZ ", "az"},
      {COMINPUT_DIGITS, "0129", "a "},
      {COMINPUT_PATH, ":\\", "/"},
      {COMINPUT_MATH, "-+*/=,<>", ".:"},
      {COMINPUT_PUNCTUATION, "!?.,;:-_'\"&@", "+()"},
      {COMINPUT_GERMAN, "\xDF\xE4\xF6\xFC\xC4\xD6\xDC", "ae\xE9"},
      {COMINPUT_BRACKETS, "(){}[]", "<>"},
      {COMINPUT_ALL, "aZ5:\\+@\xE4\xDF]", "\t\n\r\x01\xE9~|"},
  };
  for (const Case& c : cases) {
    COMINPUT input(kChatRect, 80, c.flags);
    for (char ch : c.accepted) EXPECT_TRUE(input.Allows(ch)) << "flags " << c.flags << " char " << int(ch);
    for (char ch : c.refused) EXPECT_FALSE(input.Allows(ch)) << "flags " << c.flags << " char " << int(ch);
  }
}

TEST(ComInput, ChatLineTakesUmlautsAndRefusesTabs) {
  COMINPUT chat(kChatRect, 80, COMINPUT_ALL);
  EXPECT_TRUE(chat.AddChar('\xE4'));
  EXPECT_FALSE(chat.AddChar('\t'));
  EXPECT_FALSE(chat.AddChar('\0'));
  EXPECT_STREQ(chat.Text(), "\xE4");
}

TEST(ComInput, ChatLineStopsAtEightyCharacters) {
  COMINPUT chat(kChatRect, 80, COMINPUT_ALL);
  // SetText cuts at the maximum length: 85 characters become 80.
  chat.SetText(std::string(85, 'q').c_str());
  EXPECT_EQ(chat.Length(), 80);
}

// SetText replaces the old text and drops only the refused characters (here ' ' and ':'); it does
// not reject the whole string.
TEST(ComInput, SetTextDropsRefusedCharacters) {
  COMINPUT server({340, 226, 370, 18}, 35, "0123456789._-/\\abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  server.SetText("old");
  server.SetText("welt 1.zorbel:de");
  EXPECT_STREQ(server.Text(), "welt1.zorbelde");
}

TEST(ComInput, DeleteAndClearEditTheEnd) {
  COMINPUT chat(kChatRect, 80, COMINPUT_ALL);
  // On an empty field DeleteLast returns false.
  EXPECT_FALSE(chat.DeleteLast());
  chat.SetText("abc");
  EXPECT_TRUE(chat.DeleteLast());
  EXPECT_STREQ(chat.Text(), "ab");
  EXPECT_TRUE(chat.AddChar('x'));
  EXPECT_STREQ(chat.Text(), "abx");
  chat.Clear();
  EXPECT_STREQ(chat.Text(), "");
  EXPECT_EQ(chat.Length(), 0);
  EXPECT_TRUE(chat.AddChar('n'));
  EXPECT_STREQ(chat.Text(), "n");
}

// The mask shows one '*' per character, and the shown cursor adds '<' after them. Text() keeps the
// real characters throughout.
TEST(ComInput, MaskedFieldShowsMasksAndKeepsTheText) {
  COMINPUT password({340, 384, 370, 18}, 16, kLoginCharacters);
  password.SetMasked(true);
  password.SetText("se_cret1");
  EXPECT_EQ(password.DisplayText(), "********");
  password.ShowCursor();
  EXPECT_EQ(password.DisplayText(), "********<");
  password.DeleteLast();
  EXPECT_STREQ(password.Text(), "se_cret");
  password.SetMasked(false);
  password.HideCursor();
  EXPECT_EQ(password.DisplayText(), "se_cret");
}

// Changed() is read-and-clear: it reports a change once and then returns false. HideCursor here
// alters nothing visible, so it is not reported.
TEST(ComInput, ChangesAreReportedOnceForRedrawing) {
  COMINPUT chat(kChatRect, 80, COMINPUT_ALL);
  EXPECT_TRUE(chat.Changed());  // a new field is drawn once
  EXPECT_FALSE(chat.Changed());
  EXPECT_FALSE(chat.AddChar('\t'));
  EXPECT_FALSE(chat.Changed());  // a refused character changes nothing
  chat.AddChar('a');
  EXPECT_TRUE(chat.Changed());
  chat.HideCursor();
  EXPECT_FALSE(chat.Changed());
  chat.ShowCursor();
  EXPECT_TRUE(chat.Changed());
}

// The right and bottom edges are excluded: 340 + 370 = 710 and 306 + 18 = 324 both miss.
TEST(ComInput, HitCoversTheRectangleOnly) {
  COMINPUT line({340, 306, 370, 18}, 16, kLoginCharacters);
  EXPECT_TRUE(line.Hit(340, 306));
  EXPECT_TRUE(line.Hit(709, 323));
  EXPECT_FALSE(line.Hit(339, 310));
  EXPECT_FALSE(line.Hit(710, 310));
  EXPECT_FALSE(line.Hit(400, 324));
  EXPECT_FALSE(line.Hit(400, 305));
}

// A maximum above the buffer is clamped to kCapacity - 1, keeping room for the terminating zero. A
// null character set allows nothing.
TEST(ComInput, MaximumIsCappedAtTheBuffer) {
  COMINPUT big(kChatRect, 5000, COMINPUT_ALL);
  EXPECT_EQ(big.MaxLength(), COMINPUT::kCapacity - 1);
  big.SetText(std::string(2000, 'w').c_str());
  EXPECT_EQ(big.Length(), COMINPUT::kCapacity - 1);
  COMINPUT none(kChatRect, 10, static_cast<const char*>(nullptr));
  EXPECT_FALSE(none.AddChar('a'));
}

}  // namespace
