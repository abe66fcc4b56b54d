// Text libraries from text containers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/extended/src/fcf_tcf.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "tests/gfx/gfx_support.h"

namespace {

class TxtlibTest : public ::testing::Test {
 protected:
  // Every Write overwrites the same texts.txt.
  std::string Write(const std::string& text) {
    std::string path = folder.File("texts.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  CollectedLog log;
  ScratchFolder folder;
  // One library is reused across the calls within a test; a failed load leaves it with Size 0.
  FCFLIB_TXT library;
};

// LoadTexts keeps only #TEXT records and numbers them consecutively, so TEXT(2) becomes entry 1;
// the non-ASCII bytes come back unchanged.
TEST_F(TxtlibTest, EntriesCountTextRecordsOnly) {
  ASSERT_EQ(library.LoadTexts(Write("#TEXT(0){Erster Text}\r\n#NAME(1){anders}\r\n#TEXT(2){Dritter "
                                    "\xFC\xDF}\r\n").c_str()),
            0);
  ASSERT_EQ(library.Size(), 2);
  EXPECT_STREQ(library.GetText(0), "Erster Text");
  EXPECT_STREQ(library.GetText(1), "Dritter \xFC\xDF");
  EXPECT_EQ(library.GetText(2), nullptr);
  EXPECT_EQ(library.GetText(-1), nullptr);
}

TEST_F(TxtlibTest, EveryTypeTakesAllRecordsAndMissingValuesAreEmpty) {
  // FCF_EVERY_TYPE keeps the #NAME record as well; a record with no braces or with empty braces
  // gives "". The 16 is the flag without which building is refused, as the next test shows.
  ASSERT_EQ(library.FCF_LoadTextContainer(Write("#TEXT(0){a}#NAME(1)#TEXT{}").c_str(), FCF_EVERY_TYPE, 16), 0);
  ASSERT_EQ(library.Size(), 3);
  EXPECT_STREQ(library.GetText(0), "a");
  EXPECT_STREQ(library.GetText(1), "");
  EXPECT_STREQ(library.GetText(2), "");
}

TEST_F(TxtlibTest, AFileWithoutTextRecordsGivesAnEmptyLibrary) {
  ASSERT_EQ(library.LoadTexts(Write("no tokens at all").c_str()), 0);
  EXPECT_EQ(library.Size(), 0);
}

TEST_F(TxtlibTest, BuildingWithoutTheTextFlagIsRefused) {
  std::string text = "#TEXT(0){a}";
  // The caller owns the token list and frees it after building.
  FCF_TOKENLIST* tokens = FCF_ReadTokens(text.data(), static_cast<uint32_t>(text.size()));
  ASSERT_NE(tokens, nullptr);
  EXPECT_EQ(library.FCF_BuildTCFLibrary(tokens, static_cast<int32_t>(FCF_TAG_TEXT), 0), -1);
  EXPECT_EQ(library.FCF_BuildTCFLibrary(tokens, static_cast<int32_t>(FCF_TAG_TEXT), 16), 0);
  EXPECT_EQ(library.Size(), 1);
  FCF_FreeTokens(tokens);
  std::string path = Write(text);
  // The same refusal through FCF_LoadTextContainer logs its message and leaves the library empty,
  // even though the build just before had left one entry in it.
  EXPECT_EQ(library.FCF_LoadTextContainer(path.c_str(), static_cast<int32_t>(FCF_TAG_TEXT), 0), -1);
  EXPECT_TRUE(CollectedLog::Has("FCF_LoadTextContainer: File <" + path + ">, cannot build library."));
  EXPECT_EQ(library.Size(), 0);
}

TEST_F(TxtlibTest, TooManyTokensOrAMissingFileLoadNothing) {
  std::string many;
  // Because of <=, the file holds one token more than FCF_TEXT_TOKEN_CAPACITY.
  for (int i = 0; i <= FCF_TEXT_TOKEN_CAPACITY; ++i) many += "#TEXT{x}";
  std::string path = Write(many);
  EXPECT_EQ(library.LoadTexts(path.c_str()), -1);
  EXPECT_TRUE(CollectedLog::Has("FCF_LoadTextContainer: File <" + path + ">, cannot create token list."));
  EXPECT_EQ(library.LoadTexts(folder.File("missing.txt").c_str()), -1);
  EXPECT_EQ(library.Size(), 0);
}

TEST_F(TxtlibTest, DumpLogsEachEntryWithItsNumber) {
  ASSERT_EQ(library.LoadTexts(Write("#TEXT(0){eins}#TEXT(1){zwei}").c_str()), 0);
  // Clearing the log first leaves only Dump's lines to compare: an ID line for each entry, then
  // its text.
  CollectedLog::Lines().clear();
  library.Dump();
  EXPECT_EQ(CollectedLog::Lines(), (std::vector<std::string>{"+++ID: 0\n", "eins", "+++ID: 1\n", "zwei"}));
}

}  // namespace
