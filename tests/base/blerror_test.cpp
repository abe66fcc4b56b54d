// Base error messages: sentence building, level filtering, the outputs and the fatal handler.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/src/bfile.h"
#include "engine/base/src/blerror.h"
#include "tests/base/message_capture.h"

namespace {

// Codes passed to the fatal handler, in order; cleared in SetUp.
std::vector<int> g_fatalCodes;
void RecordFatal(int code) { g_fatalCodes.push_back(code); }

// Captures the messages, records fatal calls instead of exiting and restores the defaults.
class BaseErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fatalCodes.clear();
    // Installs the recorder, so a fatal level records its code instead of ending the test process.
    BLERR_SetFatalHandler(&RecordFatal);
  }
  void TearDown() override {
    // Restores the defaults the other tests rely on: all five levels pass (31), only level 1 is
    // fatal, std::exit handles fatal levels, and the message file is MSG.LOG.
    BLERR_SetLevelMask(31);
    BLERR_SetFatalMask(1);
    BLERR_SetFatalHandler(&std::exit);
    BLERR_SetFileName("MSG.LOG");
  }
  MessageCapture capture_;
};

std::string ReadWholeFile(const char* path) {
  std::string content;
  if (FILE* file = std::fopen(path, "rb")) {
    char buffer[512];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, read);
    std::fclose(file);
  }
  return content;
}

}  // namespace

TEST_F(BaseErrors, SentenceStartsWithLevelAndLocationAndEndsWithAFullStop) {
  // A null object part is left out of the location, and the words that follow are separated by
  // single spaces.
  BLERR_SetLocation(nullptr, "BASELIB MEM", "BL_DebugGetMem");
  SendBasicErrorMsg(4, 4, 30, 14, 15, 28);
  BLERR_SetLocation("OBJ", "MOD", "Fn");
  SendBasicErrorMsg(4, 1, 21);
  // With only a module set, the function part is left out and " : " still follows.
  BLERR_SetLocation(nullptr, "MOD", nullptr);
  SendBasicErrorMsg(8, 2, 20, 13);
  // Sending clears the location, so this INFO message has none.
  SendBasicErrorMsg(16, 1, 21);  // the location of the message before is not used again
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB MEM BL_DebugGetMem : No memory handle free.",
                                  "ERROR: OBJ MOD Fn : Failed.",
                                  "WARNING: MOD : Missing file.",
                                  "INFO: Failed.",
                              }));
}

TEST_F(BaseErrors, LevelNameComesFromTheLowestSetBit) {
  // No level is fatal here, so levels 1 and 2 stay out of the fatal handler.
  BLERR_SetFatalMask(0);
  const struct {
    uint16_t level;
    const char* text;
  } cases[] = {
      {1, "! FAILURE: Failed."}, {2, "! CRITICAL: Failed."}, {4, "ERROR: Failed."},
      {8, "WARNING: Failed."},   {16, "INFO: Failed."},      {6, "! CRITICAL: Failed."},
  };
  for (const auto& c : cases) {
    capture_.Clear();
    SendBasicErrorMsg(c.level, 1, 21);
    EXPECT_EQ(capture_.Texts(), std::vector<std::string>{c.text}) << c.level;
  }
}

TEST_F(BaseErrors, FirstWordIsCapitalisedAndLaterWordsStartSmall) {
  const struct {
    std::vector<int> words;
    const char* text;
  } cases[] = {
      {{30, 35, 83}, "ERROR: No dOS availble."},
      {{27, 1, 13}, "ERROR: Can not open file."},
      {{35, 1, 34, 30, 42, 15}, "ERROR: DOS open error no valid handle."},
      {{0, 100, 150, -1}, "ERROR: ??? stream ??? ???."},  // unknown indices read as word 0
  };
  for (const auto& c : cases) {
    capture_.Clear();
    // The message functions take a count and a list of separate arguments, so each length needs
    // its own call.
    switch (c.words.size()) {
      case 3: SendBasicErrorMsg(4, 3, c.words[0], c.words[1], c.words[2]); break;
      case 4: SendBasicErrorMsg(4, 4, c.words[0], c.words[1], c.words[2], c.words[3]); break;
      case 6:
        SendBasicErrorMsg(4, 6, c.words[0], c.words[1], c.words[2], c.words[3], c.words[4], c.words[5]);
        break;
    }
    EXPECT_EQ(capture_.Texts(), std::vector<std::string>{c.text});
  }
}

TEST_F(BaseErrors, EightWordsAreTheLimit) {
  SendBasicErrorMsg(4, 8, 27, 1, 13, 87, 8, 74, 41, 67);
  // Nine words are refused, and so are a count of 0 and a count of -1 below. Each gives a fixed
  // message naming the function.
  SendBasicErrorMsg(4, 9, 27, 1, 13, 87, 8, 74, 41, 67, 21);
  SendDataErrorMsg(4, 9, 27, 1, 13, 87, 8, 74, 41, 67, 21);
  SendBasicErrorMsg(4, 0);
  SendDataErrorMsg(4, -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: Can not open file for read in path name.",
                                  "ERROR: BLERROR, SendBasicErrorMsg: Wrong argument count.",
                                  "ERROR: BLERROR, SendDataErrorMsg: Wrong argument count.",
                                  "ERROR: BLERROR, SendBasicErrorMsg: Wrong argument count.",
                                  "ERROR: BLERROR, SendDataErrorMsg: Wrong argument count.",
                              }));
}

TEST_F(BaseErrors, DataMessageAppendsTheValueTextOnce) {
  BLERR_SetLocation(nullptr, "BASELIB MEM", "BL_DebugGetMem");
  // Takes a printf-style format and its arguments; the next data message adds the result in
  // parentheses before the final full stop.
  BLERR_SetValue("SIZE: %ld ID: %d", 12L, 3);
  SendDataErrorMsg(4, 4, 27, 3, 35, 14);
  // The value text and the location were used up by the message before, so this one gets an empty
  // "()" and no location.
  SendDataErrorMsg(4, 2, 20, 57);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB MEM BL_DebugGetMem : Can not alloc dOS memory. (SIZE: 12 ID: 3).",
                                  "ERROR: Missing data. ().",
                              }));
}

TEST_F(BaseErrors, LevelMaskDropsMessagesBeforeTheyReachAnyOutputOrTheFatalHandler) {
  BLERR_SetLevelMask(8);
  SendBasicErrorMsg(4, 1, 21);
  // A level 1 message is dropped by the mask, so it never reaches the fatal handler, even though
  // level 1 is fatal.
  SendBasicErrorMsg(1, 1, 21);
  // BLERR_Send takes text that is already built and applies the same level mask.
  BLERR_Send(16, "INFO: dropped");
  BLERR_Send(8, "WARNING: kept");
  EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"WARNING: kept"});
  EXPECT_TRUE(g_fatalCodes.empty());
}

TEST_F(BaseErrors, FatalHandlerRunsAfterTheMessageWasSent) {
  SendBasicErrorMsg(1, 1, 21);
  ASSERT_EQ(capture_.Texts().size(), 1u);
  // With the default fatal mask, level 1 calls the handler with -1 after the message has been
  // delivered.
  EXPECT_EQ(g_fatalCodes, std::vector<int>{-1});
  // The fatal mask now makes only level 4 fatal.
  BLERR_SetFatalMask(4);
  SendBasicErrorMsg(8, 1, 21);
  SendBasicErrorMsg(1, 1, 21);
  EXPECT_EQ(g_fatalCodes, std::vector<int>{-1});
  SendBasicErrorMsg(4, 1, 21);
  EXPECT_EQ(g_fatalCodes, (std::vector<int>{-1, -1}));
  // Fatal or not, all four messages reach the callback.
  EXPECT_EQ(capture_.Texts().size(), 4u);
}

TEST_F(BaseErrors, ConsoleOutputPrintsTheTextAndALineFeed) {
  BLERR_SetOutputs(BLERR_OUT_CONSOLE);
  testing::internal::CaptureStdout();
  BLERR_SetLocation(nullptr, "M", "F");
  SendBasicErrorMsg(8, 2, 20, 13);
  // Flushed so that the captured output holds the whole line.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: M F : Missing file.\n");
}

TEST_F(BaseErrors, MessageFileGetsTheBannerOnlyBeforeTheFirstMessageOfTheProcess) {
  const char* first = "blerr_one.log";
  const char* second = "blerr_two.log";
  // Deleted first, so files left by an earlier run do not change what is read back.
  DeleteFileBL(first);
  DeleteFileBL(second);
  BLERR_SetOutputs(BLERR_OUT_FILE | BLERR_OUT_CALLBACK);
  ASSERT_EQ(BLERR_SetFileName(first), 0);
  SendBasicErrorMsg(4, 1, 21);
  BLERR_Send(8, "WARNING: second");
  ASSERT_EQ(BLERR_SetFileName(second), 0);
  BLERR_Send(16, "INFO: third");
  EXPECT_EQ(ReadWholeFile(first),
            "-------------------\r Start of log file \r-------------------\rERROR: Failed.\rWARNING: second\r");
  // The second file gets no banner, because a message was already written in this process.
  EXPECT_EQ(ReadWholeFile(second), "INFO: third\r");
  EXPECT_EQ(capture_.Texts().size(), 3u);
  EXPECT_EQ(DeleteFileBL(first), 1);
  EXPECT_EQ(DeleteFileBL(second), 1);
}

TEST_F(BaseErrors, MessageFileNameLongerThan15CharactersIsRefused) {
  EXPECT_EQ(BLERR_SetFileName("sixteen_chars.xy"), -1);
  EXPECT_EQ(BLERR_SetFileName(nullptr), -1);
  // Fifteen characters is the longest name accepted.
  EXPECT_EQ(BLERR_SetFileName("fifteen_chr.log"), 0);
}

TEST_F(BaseErrors, MessageFileThatCannotBeOpenedDoesNotStopTheOtherOutputs) {
  BLERR_SetOutputs(BLERR_OUT_FILE | BLERR_OUT_CALLBACK);
  // The name passes the length check, but the file cannot be opened when a message is sent.
  ASSERT_EQ(BLERR_SetFileName("no_dir\\x.log"), 0);
  BLERR_SetLocation(nullptr, "M", "F");
  SendBasicErrorMsg(4, 1, 21);
  // The file layer's own "Can not open file." raised while sending is dropped.
  EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: M F : Failed."});
}

namespace {
std::vector<std::string> g_outer;
// Used as the callback: it records the outer text, sends a message of its own during delivery,
// then records the text again. If the nested send overwrote the text, the two copies would differ.
void SendWhileSending(const char* text) {
  g_outer.emplace_back(text);
  BLERR_SetLocation(nullptr, "NESTED", "Callback");
  SendBasicErrorMsg(4, 1, 34);
  g_outer.emplace_back(text);
}
}  // namespace

TEST_F(BaseErrors, MessageRaisedByTheCallbackIsDroppedAndLeavesTheTextIntact) {
  g_outer.clear();
  BLERR_SetCallback(&SendWhileSending);
  BLERR_SetLocation(nullptr, "OUTER", "Send");
  SendBasicErrorMsg(4, 1, 21);
  SendBasicErrorMsg(4, 1, 20);
  // The nested message never arrives. The second outer message has no location: the location set
  // for the nested message did not carry over to it.
  EXPECT_EQ(g_outer, (std::vector<std::string>{"ERROR: OUTER Send : Failed.", "ERROR: OUTER Send : Failed.",
                                               "ERROR: Missing.", "ERROR: Missing."}));
}
