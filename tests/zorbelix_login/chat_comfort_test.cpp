// The chat line's comforts: the input history, mentions of the own name, and time stamps.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/file/scratch_dir.h"
#include "zorbelix_client/client/src/login/chat_history.h"
#include "zorbelix_client/client/src/login/chat_mention.h"
#include "zorbelix_client/client/src/login/chat_stamp.h"

namespace {

std::string Text(const std::string* line) { return line ? *line : "<none>"; }

// The first Older call saves the half-typed line. Stepping Newer past the newest entry returns
// that saved line once, and the next call gives nullptr.
TEST(ChatHistory, UpWalksBackDownWalksForwardAndPastTheNewestGivesBackTheTypedLine) {
  CHAT_HISTORY history;
  EXPECT_EQ(history.Older("half"), nullptr);  // nothing sent yet
  history.Add("eins");
  history.Add("zwei");
  history.Add("drei");
  EXPECT_EQ(history.Newer(), nullptr);  // not browsing
  EXPECT_EQ(Text(history.Older("halb getippt")), "drei");
  EXPECT_EQ(Text(history.Older("drei")), "zwei");
  EXPECT_EQ(Text(history.Older("zwei")), "eins");
  EXPECT_EQ(history.Older("eins"), nullptr);  // the oldest stays
  EXPECT_EQ(Text(history.Newer()), "zwei");
  EXPECT_EQ(Text(history.Newer()), "drei");
  EXPECT_EQ(Text(history.Newer()), "halb getippt");
  EXPECT_EQ(history.Newer(), nullptr);  // browsing ended
  // A new browse starts again at the newest line and keeps the new typed line.
  EXPECT_EQ(Text(history.Older("neu")), "drei");
  EXPECT_EQ(Text(history.Newer()), "neu");
}

// Adding a line while browsing ends the browse, so the next Older starts again at the newest
// entry, which is now the edited line.
TEST(ChatHistory, SendingAnEditedLineAddsItAndEndsBrowsing) {
  CHAT_HISTORY history;
  history.Add("hallo");
  history.Add("wie geht's?");
  EXPECT_EQ(Text(history.Older("")), "wie geht's?");
  EXPECT_EQ(Text(history.Older("")), "hallo");
  history.Add("hallo Jörg");  // the recalled line, edited and sent
  EXPECT_EQ(history.Newer(), nullptr);
  EXPECT_EQ(Text(history.Older("")), "hallo Jörg");
  EXPECT_EQ(Text(history.Older("")), "wie geht's?");
  EXPECT_EQ(Text(history.Older("")), "hallo");
}

// An empty line and a line equal to the one just added are skipped. That leaves 1 + 60 = 61 lines
// against a cap of kChatHistoryLines; the oldest 11 ("gleich" and "Zeile 1" to "Zeile 10") are
// dropped, so "Zeile 11" is the oldest left.
TEST(ChatHistory, KeepsTheNewestFiftyAndSkipsEmptyLinesAndRepeats) {
  CHAT_HISTORY history;
  history.Add("");
  EXPECT_EQ(history.Count(), 0);
  history.Add("gleich");
  history.Add("gleich");
  EXPECT_EQ(history.Count(), 1);
  for (int i = 1; i <= 60; ++i) history.Add("Zeile " + std::to_string(i));
  EXPECT_EQ(history.Count(), kChatHistoryLines);
  std::string oldest;
  while (const std::string* line = history.Older("")) oldest = *line;
  EXPECT_EQ(oldest, "Zeile 11");
}

// Names and texts are single bytes, not UTF-8. A match needs word edges where letters, digits and
// '_' count as part of a word. Text up to the sender's ": " is skipped, and an empty name never
// matches.
TEST(ChatMention, NameAsAWordInAnyCaseWithUmlauts) {
  struct Case {
    const char* text;
    const char* name;
    bool named;
  };
  const Case cases[] = {
      {"Anna: hallo J\xF6rg", "J\xF6rg", true},
      {"Anna: HALLO J\xD6RG!", "J\xF6rg", true},           // upper-case umlaut
      {"Anna: j\xF6rg, kommst du?", "J\xD6RG", true},
      {"Anna: J\xF6rgen ist da", "J\xF6rg", false},          // inside a longer name
      {"Anna: MaxJ\xF6rg", "J\xF6rg", false},
      {"Anna: J\xF6rg_2 ist da", "J\xF6rg", false},           // '_' belongs to names
      {"Anna: wo ist \xC4nne?", "\xE4nne", true},
      {"Anna: (Bob)", "bob", true},
      {"Anna: Jorg", "J\xF6rg", false},                      // o is not ö
      {"Bob: hallo", "Bob", false},                          // the sender's prefix does not count
      {"Privat von Bob: hallo bob", "Bob", true},
      {"Privat von Bob: hallo", "Bob", false},
      {"Anna: ", "Anna", false},
      {"Bob", "Bob", true},                                  // a line without a prefix is searched whole
      {"Anna: hallo", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CHATMENTION_Names(c.text, c.name), c.named) << c.text << " / " << c.name;
}

// Folding works on byte values. Capitals map to their lower-case byte, and bytes without a pair
// come back unchanged.
TEST(ChatMention, LowerCaseFoldsTheWindows1252Letters) {
  EXPECT_EQ(CHATMENTION_Lower('A'), 'a');
  EXPECT_EQ(CHATMENTION_Lower(0xC4), 0xE4);  // Ä
  EXPECT_EQ(CHATMENTION_Lower(0xDC), 0xFC);  // Ü
  EXPECT_EQ(CHATMENTION_Lower(0x8A), 0x9A);  // Š
  EXPECT_EQ(CHATMENTION_Lower(0x9F), 0xFF);  // Ÿ
  EXPECT_EQ(CHATMENTION_Lower(0xD7), 0xD7);  // × is no letter
  EXPECT_EQ(CHATMENTION_Lower(0xDF), 0xDF);  // ß has no capital here
  EXPECT_EQ(CHATMENTION_Lower('['), '[');
}

// Hours and minutes are zero-padded to two digits. Hour 24 and minute 60 both come out as 00, and
// a null line is stamped like an empty one.
TEST(ChatStamp, TwoDigitHourAndMinuteBeforeTheLine) {
  EXPECT_EQ(CHATSTAMP_Stamped("Anna: hallo", 9, 5), "[09:05] Anna: hallo");
  EXPECT_EQ(CHATSTAMP_Stamped("x", 23, 59), "[23:59] x");
  EXPECT_EQ(CHATSTAMP_Stamped("", 0, 0), "[00:00] ");
  EXPECT_EQ(CHATSTAMP_Stamped(nullptr, 24, 60), "[00:00] ");
}

// The section and key match regardless of case, spaces around '=' and CRLF endings are accepted,
// and "1", "yes" and "Ja" switch it on. A missing file, any other value, or the key in another
// section leaves it off.
TEST(ChatStamp, TheSettingIsOffUnlessTheFileSaysYes) {
  ScratchDir scratch;
  const std::string ini = scratch.File("zorbel.ini");
  EXPECT_FALSE(CHATSTAMP_Enabled(ini.c_str()));  // no file
  const struct {
    const char* text;
    bool on;
  } cases[] = {
      {"[connect_data]\nport=7072\n", false},
      {"[chat]\ntime_stamps=0\n", false},
      {"[chat]\ntime_stamps=nein\n", false},
      {"[chat]\ntime_stamps=1\n", true},
      {"[Chat]\r\nTime_Stamps = Ja\r\n", true},
      {"[chat]\ntime_stamps=yes\n", true},
      {"[other]\ntime_stamps=1\n", false},
  };
  for (const auto& c : cases) {
    ScratchDir::Write(ini, c.text);
    EXPECT_EQ(CHATSTAMP_Enabled(ini.c_str()), c.on) << c.text;
  }
}

}  // namespace
