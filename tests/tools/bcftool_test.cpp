// bcftool: building, listing and extracting containers; building and dumping text libraries.
#include <string>

#include "engine/common/src/pack/le32.h"
#include "tests/tools/tool_run.h"

namespace {

using BcfTool = ToolTest;

// Entries of 9, 1000 and 1 bytes, so the offsets and sizes checked below can be worked out by
// hand.
TEST_F(BcfTool, BuildListAndExtract) {
  const std::string first = Write("first", "entry one");
  const std::string second = Write("second", std::string(1000, 'x'));
  const std::string third = Write("third", "3");
  const ToolResult build = Run(BCF_TOOL, {"build", Path("c.bcf"), first, second, third});
  ASSERT_EQ(0, build.status) << build.err;
  const std::string container = Read("c.bcf");
  // The leading table offset (4), the 1010 entry bytes and a table of three 4-byte offsets (12).
  ASSERT_EQ(4u + 9 + 1000 + 1 + 12, container.size());
  // The first word points past the data part, 4 + 9 + 1000 + 1 = 1014, where the table starts.
  EXPECT_EQ(1014u, LE32_Get(container.data()));
  // Each entry starts where the one before it ends: 4, 4 + 9 = 13 and 13 + 1000 = 1013.
  EXPECT_EQ(4u, LE32_Get(container.data() + 1014));
  EXPECT_EQ(13u, LE32_Get(container.data() + 1018));
  EXPECT_EQ(1013u, LE32_Get(container.data() + 1022));

  const ToolResult list = Run(BCF_TOOL, {"list", Path("c.bcf")});
  ASSERT_EQ(0, list.status);
  // The last entry's size reaches to the data part's end, 1014 - 1013 = 1.
  EXPECT_EQ("entries: 3, data part: 1014 bytes\n"
            " index     offset       size\n"
            "     0          4          9\n"
            "     1         13       1000\n"
            "     2       1013          1\n",
            list.out);

  ASSERT_EQ(0, Run(BCF_TOOL, {"extract", Path("c.bcf"), "1", Path("out")}).status);
  EXPECT_EQ(std::string(1000, 'x'), Read("out"));
  ASSERT_EQ(0, Run(BCF_TOOL, {"extract", Path("c.bcf"), "2", Path("out")}).status);
  EXPECT_EQ("3", Read("out"));
}

TEST_F(BcfTool, SizesReachToTheNextHigherEntry) {
  // Hand-made container: entries stored out of order (table 9, 4) and a shared offset.
  std::string bytes(12 + 12, '\0');
  // An entry's size reaches to the next higher offset in the table or to the data part's end (12),
  // not to the next table slot, so offset 9 gives the 3 bytes "FGH", offset 4 the 5 bytes "abcde"
  // and the repeated 9 gives 3 again.
  LE32_Put(bytes.data(), 12);
  bytes.replace(4, 8, "abcdeFGH");
  LE32_Put(bytes.data() + 12, 9);
  LE32_Put(bytes.data() + 16, 4);
  LE32_Put(bytes.data() + 20, 9);
  Write("odd.bcf", bytes);
  const ToolResult list = Run(BCF_TOOL, {"list", Path("odd.bcf")});
  ASSERT_EQ(0, list.status);
  EXPECT_NE(std::string::npos, list.out.find("     0          9          3\n"
                                             "     1          4          5\n"
                                             "     2          9          3\n"));
  ASSERT_EQ(0, Run(BCF_TOOL, {"extract", Path("odd.bcf"), "0", Path("out")}).status);
  EXPECT_EQ("FGH", Read("out"));
}

TEST_F(BcfTool, RefusedInput) {
  // A table at offset 8 holding the single offset 8: the entry starts at the data part's end,
  // which the tool refuses as outside the data part.
  std::string badOffset(12, '\0');
  LE32_Put(badOffset.data(), 8);
  LE32_Put(badOffset.data() + 8, 8);
  Write("bad.bcf", badOffset);
  // built.bcf exists empty beforehand; the build replaces it with a one-entry container used for
  // the index errors.
  Write("built.bcf", "");
  ASSERT_EQ(0, Run(BCF_TOOL, {"build", Path("built.bcf"), Write("a", "a")}).status);
  const struct {
    const char* what;
    std::initializer_list<std::string> args;
    const char* message;
  } cases[] = {
      {"entry offset outside", {"list", Path("bad.bcf")}, "FCF: LoadBCFObjectList: Entry offset outside the data part."},
      {"extract from a damaged container", {"extract", Path("bad.bcf"), "0", Path("out")},
       "FCF: LoadBCFObjectList: Entry offset outside the data part."},
      {"no such entry", {"extract", Path("built.bcf"), "1", Path("out")}, "the container has no entry 1 (it has 1)"},
      {"not an index", {"extract", Path("built.bcf"), "x1", Path("out")}, "not an index: x1"},
      {"empty input file", {"build", Path("new.bcf"), Write("empty", "")}, "as an entry"},
      {"missing input file", {"build", Path("new.bcf"), Path("missing")}, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = Run(BCF_TOOL, c.args);
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
  }
  // No refused command left an output file behind.
  EXPECT_FALSE(Exists("out"));
  EXPECT_FALSE(Exists("new.bcf"));
  // A wrong command line exits with 2, apart from 1 for refused input.
  EXPECT_EQ(2, Run(BCF_TOOL, {"list"}).status);
  EXPECT_EQ(0, Run(BCF_TOOL, {"--help"}).status);
}

TEST_F(BcfTool, TextLibraryInWindows1252) {
  // UTF-8 input with CRLF and LF line ends and an empty line; each line becomes one #TEXT(n){...}
  // record ended by CRLF, with ü, ß, ö and € stored as their Windows-1252 bytes FC, DF, F6 and 80.
  const std::string lines = "Hallo\r\nGr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x82\xAC\n\nWas?\n";
  ASSERT_EQ(0, Run(BCF_TOOL, {"tcf-build", Write("texts.txt", lines), Path("texts.tcf")}).status);
  EXPECT_EQ("#TEXT(0){Hallo}\r\n#TEXT(1){Gr\xFC\xDF" "e aus K\xF6ln \x80}\r\n#TEXT(2){}\r\n#TEXT(3){Was?}\r\n",
            Read("texts.tcf"));
  const struct {
    const char* index;
    const char* text;
  } dumps[] = {{"0", "Hallo\n"}, {"1", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x82\xAC\n"}, {"2", "\n"}, {"3", "Was?\n"}};
  // tcf-dump turns each text back into UTF-8 and adds a newline, so the empty text 2 prints as a
  // lone newline.
  for (const auto& dump : dumps) {
    const ToolResult result = Run(BCF_TOOL, {"tcf-dump", Path("texts.tcf"), dump.index});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(dump.text, result.out);
  }
  // Index 4 is one past the last of the four texts.
  const ToolResult beyond = Run(BCF_TOOL, {"tcf-dump", Path("texts.tcf"), "4"});
  EXPECT_EQ(1, beyond.status);
  EXPECT_NE(std::string::npos, beyond.err.find("the library has no text 4 (it has 4)"));
}

TEST_F(BcfTool, TextsThatCannotBeStoredAreRefusedWithTheLineNumber) {
  const struct {
    const char* what;
    std::string lines;
    const char* message;
  } cases[] = {
      {"snowman", "fine\nstill fine\nsnow \xE2\x98\x83 man\n", "line 3: the character"},
      {"malformed", "\xC3\n", "line 1: the character"},
      {"hash", "ok\n#1\n", "line 2: a text cannot hold '#'"},
      {"closing brace", "a}\n", "line 1: a text cannot hold '}'"},
  };
  // A snowman has no Windows-1252 code, a lone C3 byte is a cut UTF-8 sequence, and '#' and '}'
  // take part in the #TEXT(n){...} framing; each refusal names its 1-based line and writes no
  // file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = Run(BCF_TOOL, {"tcf-build", Write("in.txt", c.lines), Path("out.tcf")});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_FALSE(Exists("out.tcf"));
  }
}

}  // namespace
