// The line reader over C stdio streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/src/list/linereader.h"

namespace {

// Every line LINE_Read yields from a stream holding `content`, until it returns null.
std::vector<std::string> ReadAll(const std::string& content) {
  // tmpfile opens a binary update stream, which is why a carriage return before a line feed comes
  // back unchanged in the cases below.
  std::FILE* stream = std::tmpfile();
  EXPECT_NE(stream, nullptr);
  std::fwrite(content.data(), 1, content.size(), stream);
  // Writing left the position at the end of the file, where the first LINE_Read would return null
  // at once.
  std::rewind(stream);
  std::vector<std::string> lines;
  // The guard stops after 1000 lines, so a reader that never returns null fails the comparison
  // instead of hanging the test.
  for (int guard = 0; guard < 1000; ++guard) {
    char* line = LINE_Read(stream);
    if (!line) break;
    lines.emplace_back(line);
    // Each returned line is a heap block that the caller releases with free.
    std::free(line);
  }
  std::fclose(stream);
  return lines;
}

// The rule these cases show is that n line feeds give n+1 lines, so empty content yields one empty
// line and a trailing feed adds an empty last line.
TEST(LineReader, FinalLineFeedGivesOneFinalEmptyLine) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b", ""}},
      {"", {""}},
      {"\n", {"", ""}},
      {"x\n\ny", {"x", "", "y"}},
      {"crlf\r\nnext", {"crlf\r", "next"}},  // a binary stream keeps the carriage return
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.content), c.lines) << '"' << c.content << '"';
}

TEST(LineReader, LinesOfEveryLengthAroundTheGrowthStepsComeBackWhole) {
  // The lengths sit on either side of 64 and 128, so a line that exactly fills a buffer and a line
  // that just overflows one are both checked.
  for (size_t length : {62u, 63u, 64u, 65u, 127u, 128u, 129u, 10000u}) {
    std::string line(length, 'q');
    // A distinct last character shows whether the final byte before the line feed was lost or
    // repeated.
    line[length - 1] = 'e';
    EXPECT_EQ(ReadAll(line + "\nz"), (std::vector<std::string>{line, "z"})) << length;
  }
}

TEST(LineReader, StreamAtEndOrInErrorGivesNull) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  // With empty content ReadAll gets one empty line; a stream that has already reached end-of-file
  // gives null instead.
  EXPECT_EQ(std::fgetc(stream), EOF);  // now at end of file
  EXPECT_EQ(LINE_Read(stream), nullptr);
  std::fclose(stream);
}

TEST(LineReader, BinaryBytesAreKept) {
  // The length is passed explicitly so every byte is kept, and with no line feed the whole content
  // is one line.
  std::string content("\x01\xff\x7f\tz", 5);
  std::vector<std::string> lines = ReadAll(content);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], content);
}

}  // namespace
