// The configuration file syntax: sections, entries, comments and the look-up rules.
#include <string>

#include "cfg_fixture.h"

namespace {

struct Lookup {
  const char* section;
  const char* key;
  const char* expected;  // nullptr: not found
};

// Checks each expected look-up in turn; a null expectation means CFG_Get must return null, and
// every failure message names the section and key so one failing row can be told from the others.
void ExpectLookups(const CFG* config, std::initializer_list<Lookup> lookups) {
  for (const Lookup& l : lookups) {
    const char* value = CFG_Get(config, l.section, l.key);
    if (l.expected) {
      EXPECT_STREQ(value, l.expected) << "[" << l.section << "] " << l.key;
    } else {
      // The value is only streamed when this check fails, that is when CFG_Get returned a string,
      // so the message shows what was found instead of null.
      EXPECT_EQ(value, nullptr) << "[" << l.section << "] " << l.key << " = " << value;
    }
  }
}

TEST_F(CfgFileTest, FileControlExample) {
  Open("[file_ctrl]\ninstall_path = C:\\Program\nmedia_search=ON\n");
  // Rows two and three show that look-ups ignore case and surrounding blanks or tabs in both
  // section and key; a missing key or a missing section gives null.
  ExpectLookups(config, {{"file_ctrl", "install_path", "C:\\Program"},
                         {"FILE_CTRL", "Media_Search", "ON"},
                         {" file_ctrl ", " media_search\t", "ON"},
                         {"file_ctrl", "missing", nullptr},
                         {"missing", "media_search", nullptr}});
}

TEST_F(CfgFileTest, SectionNamesLoseBlanksAndCase) {
  // Blanks inside a header are dropped but underscores are kept, so "[ File Ctrl ]" becomes
  // filectrl, a section apart from file_ctrl, while [FILE_CTRL] continues file_ctrl.
  Open("[ File Ctrl ]\na=spaced\n[file_ctrl]\na=underscore\n[FILE_CTRL]\nb=upper\n");
  ExpectLookups(config, {{"filectrl", "a", "spaced"},
                         {"File Ctrl", "a", "spaced"},
                         {"file_ctrl", "a", "underscore"},
                         {"file_ctrl", "b", "upper"},  // the same section, continued
                         {"filectrl", "b", nullptr}});
}

TEST_F(CfgFileTest, SectionsMayBeSplitOverSeveralPlaces) {
  Open("[one]\na=1\n[two]\na=2\n[One]\nb=3\n");
  ExpectLookups(config, {{"one", "a", "1"}, {"one", "b", "3"}, {"two", "a", "2"}, {"two", "b", nullptr}});
}

TEST_F(CfgFileTest, KeysLoseBlanksAndCaseValuesKeepInnerSpaceAndCase) {
  // Blanks and tabs are removed anywhere in a key, but a value loses only leading and trailing
  // ones; a semicolon after the equals sign stays in the value, and an empty value is an empty
  // string, not null.
  Open("[s]\nMedia Search = ON\n  Indented\tKey\t=\t Two  Words \t\nk = v ; not a comment\nK2=\n");
  ExpectLookups(config, {{"s", "mediasearch", "ON"},
                         {"s", "Media Search", "ON"},
                         {"s", "indentedkey", "Two  Words"},
                         {"s", "k", "v ; not a comment"},
                         {"s", "k2", ""}});
}

TEST_F(CfgFileTest, ValueIsEverythingAfterTheFirstEquals) {
  // Only the first equals sign splits the line, so "x==" gives key x with value "=", and "=novalue
  // key" gives an empty key.
  Open("[s]\na = b = c\n=novalue key\nx==\n");
  ExpectLookups(config, {{"s", "a", "b = c"}, {"s", "", "novalue key"}, {"s", "x", "="}});
}

TEST_F(CfgFileTest, HeaderWithTrailingTextIsIgnoredAndEntriesGoToThePreviousSection) {
  // A header counts only when its closing bracket ends the line, so "[section] ; note", "[second"
  // and "second]" open nothing and the entries after them stay in first.
  Open("[first]\na=1\n[section] ; note\nb=2\n[second\nc=3\nsecond]\nd=4\n");
  ExpectLookups(config, {{"first", "a", "1"},
                         {"first", "b", "2"},
                         {"first", "c", "3"},
                         {"first", "d", "4"},
                         {"section", "b", nullptr},
                         {"second", "c", nullptr}});
}

TEST_F(CfgFileTest, HeaderKeepsOnlyTheLastBracketOff) {
  // The name is what lies between the first character and the final bracket, with blanks removed:
  // "[a]]" names a], "[]" and "[ \t ]" both name the empty section, and an equals sign inside
  // brackets still makes a header.
  Open("[a]]\nk=1\n[b[c]\nk=2\n[]\nk=3\n[ \t ]\nj=4\n[x=y]\nk=5\n");
  ExpectLookups(config, {{"a]", "k", "1"}, {"b[c", "k", "2"}, {"", "k", "3"}, {"", "j", "4"}, {"x=y", "k", "5"}});
}

TEST_F(CfgFileTest, CommentsBlankLinesAndLinesWithoutEqualsAreSkipped) {
  // A semicolon starts a comment even after indentation, so ";b=2" is not key ;b; blank lines,
  // whitespace-only lines and lines without an equals sign add nothing.
  Open("; leading comment\n[s]\n   ; indented comment = no\n\n \t \nplain words\na=1\n;b=2\n");
  ExpectLookups(config, {{"s", "a", "1"},
                         {"s", ";b", nullptr},
                         {"s", "b", nullptr},
                         {"s", ";indentedcomment", nullptr}});
}

TEST_F(CfgFileTest, EntriesBeforeTheFirstSectionAreIgnored) {
  // An entry before any header has no section and cannot be reached, not even through the empty
  // section name.
  Open("a=1\n[s]\nb=2\n");
  ExpectLookups(config, {{"s", "a", nullptr}, {"s", "b", "2"}, {"", "a", nullptr}});
}

TEST_F(CfgFileTest, TheFirstOfTwoEqualKeysWins) {
  // A later duplicate does not replace the stored value, even when it is in a reopened section or
  // differs only in case.
  Open("[s]\nkey=first\nKEY = second\n[t]\nkey=other\n[s]\nkey=third\n");
  ExpectLookups(config, {{"s", "key", "first"}, {"t", "key", "other"}});
}

TEST_F(CfgFileTest, CarriageReturnLineEndsAndMissingFinalLineFeed) {
  // A carriage return before a line feed is treated as a blank, and the last line counts even
  // without a line feed.
  Open("[s]\r\na = 1 \r\n[ t ]\r\nb=2");
  ExpectLookups(config, {{"s", "a", "1"}, {"t", "b", "2"}});
}

TEST_F(CfgFileTest, TwoFilesParsedIntoOneConfiguration) {
  Open("[s]\na=1\n");
  // A second parse adds to the same configuration under the same first-wins rule, so a=late is
  // ignored; [S] continues section s, and success is reported as 1.
  ASSERT_EQ(CFG_Parse(config, Write("more.ini", "[S]\nb=2\na=late\n").c_str()), 1);
  ExpectLookups(config, {{"s", "a", "1"}, {"s", "b", "2"}});
}

TEST_F(CfgFileTest, ReachedThroughTheFunctionTableInOrder) {
  // The table must point at exactly these functions; the calls below then go only through it, in
  // the order create, parse, get.
  EXPECT_EQ(CFG_Funcs.create, &CFG_Create);
  EXPECT_EQ(CFG_Funcs.open, &CFG_Open);
  EXPECT_EQ(CFG_Funcs.parse, &CFG_Parse);
  EXPECT_EQ(CFG_Funcs.get, &CFG_Get);
  EXPECT_EQ(CFG_Funcs.close, &CFG_Close);
  config = CFG_Funcs.create();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(CFG_Funcs.parse(config, Write("t.ini", "[s]\nk=v\n").c_str()), 1);
  EXPECT_STREQ(CFG_Funcs.get(config, "s", "k"), "v");
}

}  // namespace
