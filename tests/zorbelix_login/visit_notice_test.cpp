// The notice a visit hands back: texts wrapped at blanks into the message window's lines.
#include "zorbelix_client/client/src/login/visit_notice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Skips the empty slots of the fixed line array, so the result holds only the lines the notice
// actually used.
std::vector<std::string> LinesOf(const VISIT_NOTICE& notice) {
  std::vector<std::string> lines;
  for (const auto& line : notice.lines) {
    if (line[0] != '\0') lines.emplace_back(line);
  }
  return lines;
}

// Each short text takes one line in order and an empty text takes none, so the third text moves up
// to the second line.
TEST(VisitNotice, ShortTextsTakeALineEachAndEmptyTextsNone) {
  const VISIT_NOTICE notice = VISIT_MakeNotice(
      "Verbindung beendet", {"Du wurdest gesperrt.", "", "Die Verbindung zum Zorbel wurde geschlossen."});
  EXPECT_STREQ(notice.title, "Verbindung beendet");
  EXPECT_EQ(LinesOf(notice),
            (std::vector<std::string>{"Du wurdest gesperrt.", "Die Verbindung zum Zorbel wurde geschlossen."}));
}

// The sentence breaks at the last blank that fits. The 120-character word has no blank, so it is
// cut into full-width pieces: two full lines and the rest.
TEST(VisitNotice, LongTextsWrapAtBlanksAndOverlongWordsAreCut) {
  const std::string sentence =
      "Zu viele Nachrichten: Du bist f\xFCr 60 Sekunden stummgeschaltet und kannst danach schreiben.";
  const std::string word(120, 'x');
  const VISIT_NOTICE notice = VISIT_MakeNotice("T", {sentence, word});
  const std::vector<std::string> lines = LinesOf(notice);
  ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Zu viele Nachrichten: Du bist f\xFCr 60 Sekunden");
  EXPECT_EQ(lines[1], "stummgeschaltet und kannst danach schreiben.");
  EXPECT_EQ(lines[2], std::string(kVisitNoticeLineChars, 'x'));
  EXPECT_EQ(lines[3], std::string(kVisitNoticeLineChars, 'x'));
  EXPECT_EQ(lines[4], std::string(120 - 2 * kVisitNoticeLineChars, 'x'));
  for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(kVisitNoticeLineChars));
}

// Ten texts are cut to kVisitNoticeLines lines, and a 100-character title keeps kVisitNoticeWidth
// - 1 characters plus its terminator.
TEST(VisitNotice, LinesBeyondTheEighthAndAnOverlongTitleAreCut) {
  const VISIT_NOTICE notice = VISIT_MakeNotice(std::string(100, 'T'), std::vector<std::string>(10, "Zeile"));
  EXPECT_EQ(LinesOf(notice).size(), static_cast<size_t>(kVisitNoticeLines));
  EXPECT_EQ(std::strlen(notice.title), static_cast<size_t>(kVisitNoticeWidth - 1));
}

}  // namespace
