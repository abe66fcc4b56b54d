// The chat client's windows made from the demo configurations, window library and font: layout,
// question cutting, failures, and one reference picture per window kind.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/src/txt/korfont.h"
#include "tests/figures/figure_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "zorbelix_client/client/src/windows/question_layout.h"
#include "zorbelix_client/client/src/windows/zwin_look.h"
#include "zorbelix_client/client/src/windows/zwindows.h"

namespace {

const std::string kDemo = DEMO_ZORBELIX;

// The demo folder as the working directory (the configurations name "gfx\qreq.bcf"), its font as
// the requesters' font, and an 800 x 600 screen of a dark blue-grey map stand-in.
class ZWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder = std::filesystem::current_path();
    std::filesystem::current_path(kDemo);
    ASSERT_EQ(font.Load((kDemo + "/font/font_12z.bcf").c_str(), (kDemo + "/font/font_12z.txt").c_str()), 0);
    WINDOW_REQUESTER_SetFont(&font);
    GFXOBJ16_FillAll(&screen.object, 0x2945);
  }
  void TearDown() override {
    WINDOW_REQUESTER_SetFont(nullptr);
    std::filesystem::current_path(savedFolder);
  }
  static std::string Config(const char* name) { return kDemo + "/" + name; }
  // Draws `window` on the screen, compares it with the reference and deletes it.
  void ExpectPicture(WINDOW_REQUESTER_BASE* window, const std::string& reference) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Draw(), 0);
    ExpectLikeReference(screen.object, reference);
    delete window;
  }

  CollectedLog log;
  std::filesystem::path savedFolder;
  KORFONT_BASE font;
  Canvas screen{800, 600};
};

ZWIN_POLL Poll(const char* question, std::vector<const char*> answers, uint32_t displayMs = 30000) {
  ZWIN_POLL poll{};
  poll.count = static_cast<int16_t>(answers.size());
  std::strncpy(poll.question, question, sizeof poll.question - 1);
  for (size_t i = 0; i < answers.size(); ++i) std::strncpy(poll.answers[i], answers[i], sizeof poll.answers[i] - 1);
  poll.displayMs = displayMs;
  return poll;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(ZWindowsTest, AnswerButtonsStand104PixelsApartAroundTheMiddle) {
  struct Case {
    std::vector<const char*> answers;
    std::vector<int16_t> xs;
  };
  for (const Case& c : {Case{{"a", "b", "c", "d"}, {155, 259, 363, 467}}, Case{{"a", "b"}, {249, 353}},
                        Case{{"a"}, {296}}}) {
    WINDOW_REQUESTER_BASE* window = ZWIN_Poll(&screen.object, Config("qrreq.ini").c_str(), Poll("Frage?", c.answers));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->ButtonCount(), static_cast<int32_t>(c.xs.size()));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(window->ButtonRect(static_cast<int32_t>(i)).x, c.xs[i]);
      EXPECT_EQ(window->ButtonRect(static_cast<int32_t>(i)).y, 475);
    }
    delete window;
  }
}

TEST_F(ZWindowsTest, AButtonAnswersItsIndex) {
  WINDOW_REQUESTER_BASE* window =
      ZWIN_Music(&screen.object, Config("qrreq.ini").c_str(), Poll("Musik", {"eins", "zwei", "drei"}));
  ASSERT_NE(window, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    const GFXRECT rect = window->ButtonRect(i);
    EXPECT_EQ(window->Click(static_cast<int16_t>(rect.x + rect.width / 2), static_cast<int16_t>(rect.y + 10)), i);
  }
  EXPECT_EQ(window->Click(100, 100), -1);
  EXPECT_TRUE(CollectedLog::Has("ZorbelixClient: Start Music Select: Musik"));
  // The player counts from 1: the third title reads "3 - drei" and answers index 2.
  EXPECT_TRUE(CollectedLog::Has("3 - drei"));
  EXPECT_FALSE(CollectedLog::Has("0 - eins"));
  delete window;
}

TEST_F(ZWindowsTest, AServerCountBeyondFourAnswersIsKeptToFour) {
  ZWIN_POLL poll = Poll("Frage?", {"a", "b", "c", "d"});
  poll.count = 9;
  WINDOW_REQUESTER_BASE* window = ZWIN_Poll(&screen.object, Config("qrreq.ini").c_str(), poll);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ButtonCount(), 4);
  delete window;
}

TEST_F(ZWindowsTest, ANarrowQuestionStaysOnOneLine) {
  QUESTION_LINES layout;
  QUESTION_Layout(&font, "Wer gewinnt?", &layout);
  ASSERT_EQ(layout.count, 1);
  EXPECT_FALSE(layout.cut);
  EXPECT_STREQ(layout.lines[0], "Wer gewinnt?");
}

TEST_F(ZWindowsTest, AQuestionOf300PixelsIsCutAtItsLastBlankBefore250) {
  // The block font draws every character but 'A' and 'B' 2 pixels wide: 150 characters are 300
  // pixels, words of nine letters and a blank; 125 characters reach 250 pixels, the last blank
  // among them is the 120th character.
  ScratchFolder folder;
  const std::string library = WriteBlockFont(folder);
  KORFONT_BASE block;
  ASSERT_EQ(block.Load(library.c_str(), folder.File("block.txt").c_str()), 0);
  std::string question;
  for (int i = 0; i < 15; ++i) question += "xxxxxxxxx ";
  question.pop_back();
  ASSERT_EQ(block.Measure(question.c_str(), 0), 298);
  QUESTION_LINES layout;
  QUESTION_Layout(&block, question.c_str(), &layout);
  ASSERT_EQ(layout.count, 2);
  EXPECT_TRUE(layout.cut);
  EXPECT_EQ(std::string(layout.lines[0]), question.substr(0, 119));
  EXPECT_EQ(std::string(layout.lines[1]), question.substr(120));
}

TEST_F(ZWindowsTest, ALongQuestionShowsEveryWordOnceOnLinesOfAbout250Pixels) {
  const std::string question =
      "Welches Getr\xE4nk soll es beim n\xE4""chsten gro\xDF""en Fest auf dem Marktplatz geben, wenn die Sonne "
      "untergeht und alle Zorbel zusammen am Brunnen stehen und singen?";
  QUESTION_LINES layout;
  QUESTION_Layout(&font, question.c_str(), &layout);
  ASSERT_GE(layout.count, 3);
  std::vector<std::string> words;
  for (int32_t i = 0; i < layout.count; ++i) {
    EXPECT_LT(font.Measure(layout.lines[i], 0), 250 + 20) << layout.lines[i];
    if (i + 1 < layout.count) {
      EXPECT_NE(layout.lines[i][std::strlen(layout.lines[i]) - 1], ' ');
    }
    for (const std::string& word : Words(layout.lines[i])) words.push_back(word);
  }
  EXPECT_EQ(words, Words(question));
}

TEST_F(ZWindowsTest, AWindowThatCannotBeMadeIsLoggedAndNotOpened) {
  const std::string missing = Config("none.ini");
  ScratchFolder folder;
  const std::string noLibrary = folder.File("nolib.ini");
  std::ofstream(noLibrary) << "[window_pos]\nx=10\ny=10\nw=100\nh=100\n";
  const ZWIN_POLL poll = Poll("Frage?", {"a"});
  for (const std::string& config : {missing, noLibrary}) {
    CollectedLog::Lines().clear();
    EXPECT_EQ(ZWIN_Poll(&screen.object, config.c_str(), poll), nullptr);
    EXPECT_EQ(ZWIN_PollResult(&screen.object, config.c_str(), poll, ZWIN_POLL_RESULT{1, {1}, 1}), nullptr);
    EXPECT_EQ(ZWIN_Music(&screen.object, config.c_str(), poll), nullptr);
    EXPECT_EQ(ZWIN_Quit(&screen.object, config.c_str()), nullptr);
    EXPECT_EQ(ZWIN_GiveRequest(&screen.object, config.c_str(), "Anna"), nullptr);
    EXPECT_TRUE(CollectedLog::Has("ZorbelixClient: Window couldn't init"));
    CollectedLog::Lines().clear();
    EXPECT_EQ(ZWIN_Message(&screen.object, config.c_str(), ZWIN_MESSAGE{}), nullptr);
    EXPECT_TRUE(CollectedLog::Has("couldn't init"));
  }
}

TEST_F(ZWindowsTest, TheQuitWindowAsksWhetherToLeave) {
  WINDOW_REQUESTER_BASE* window = ZWIN_Quit(&screen.object, Config("qreq.ini").c_str());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Click(250, 285), ZWIN_QUIT_LEAVE);
  EXPECT_EQ(window->Click(370, 285), ZWIN_QUIT_STAY);
  window->Click(10, 10);
  window->Hover(380, 290);
  ExpectPicture(window, "quit.png");
}

TEST_F(ZWindowsTest, TheMessageWindowShowsTitleAndItsNonEmptyLines) {
  ZWIN_MESSAGE message{};
  std::strcpy(message.title, "Willkommen im Park!");
  std::strcpy(message.lines[0], "Heute Abend um acht gibt es ein Konzert");
  std::strcpy(message.lines[1], "am gro\xDF""en Brunnen. Alle sind eingeladen.");
  std::strcpy(message.lines[3], "Bitte bringt gute Laune und ein L\xE4""cheln mit!");
  std::strcpy(message.lines[7], "Euer Zorbel-Team");
  ExpectPicture(ZWIN_Message(&screen.object, Config("qrreq2.ini").c_str(), message), "message.png");
}

TEST_F(ZWindowsTest, ThePollWindowListsTheAnswersOverNumberedButtons) {
  const ZWIN_POLL poll =
      Poll("Welches Getr\xE4nk soll es beim n\xE4""chsten Fest auf dem Marktplatz geben?",
           {"Limonade", "Kakao", "Apfelschorle", "Tee mit Honig"});
  WINDOW_REQUESTER_BASE* window = ZWIN_Poll(&screen.object, Config("qrreq.ini").c_str(), poll);
  EXPECT_TRUE(CollectedLog::Has(std::string("ZorbelixClient: Start Query: ") + poll.question));
  ExpectPicture(window, "poll.png");
}

TEST_F(ZWindowsTest, TheResultWindowShowsABarPerAnswerAndTheTotal) {
  const ZWIN_POLL poll = Poll("Welches Getr\xE4nk soll es beim Fest geben?", {"Limonade", "Kakao", "Apfelschorle"});
  ExpectPicture(ZWIN_PollResult(&screen.object, Config("qrreq.ini").c_str(), poll, ZWIN_POLL_RESULT{3, {12, 5, 3}, 20}),
                "result.png");
  EXPECT_TRUE(CollectedLog::Has("ZorbelixClient: Query Result : Welches Getr\xE4nk soll es beim Fest geben?"));
}

TEST_F(ZWindowsTest, TheMusicWindowOffersTheTitles) {
  ExpectPicture(ZWIN_Music(&screen.object, Config("qrreq.ini").c_str(),
                           Poll("Welches Lied sollen wir spielen?", {"Sommerwind", "Am Strand", "Caf\xE9 Walzer"})),
                "music.png");
}

TEST_F(ZWindowsTest, TheGiveRequestOffersSwapDeleteAndRefuse) {
  WINDOW_REQUESTER_BASE* window = ZWIN_GiveRequest(&screen.object, Config("qreq.ini").c_str(), "Jasmin");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->ButtonCount(), 3);
  const int16_t ids[3] = {ZWIN_GIVE_SWAP, ZWIN_GIVE_DELETE, ZWIN_GIVE_REFUSE};
  for (int32_t i = 0; i < 3; ++i) {
    const GFXRECT rect = window->ButtonRect(i);
    EXPECT_EQ(window->Click(static_cast<int16_t>(rect.x + 5), static_cast<int16_t>(rect.y + 5)), ids[i]);
    EXPECT_GT(rect.x, window->Rect().x + 8);
    EXPECT_LT(rect.x + rect.width, window->Rect().x + window->Rect().width - 8);
  }
  window->Click(10, 10);
  ExpectPicture(window, "give.png");
}

TEST_F(ZWindowsTest, AnUnknownGiverIsSomebody) {
  ExpectPicture(ZWIN_GiveRequest(&screen.object, Config("qreq.ini").c_str(), nullptr), "give_unknown.png");
}

TEST_F(ZWindowsTest, ALongGiverNameIsShortenedSoThatTheLineStaysInsideTheWindow) {
  const std::string name(63, 'W');
  WINDOW_REQUESTER_BASE* window = ZWIN_GiveRequest(&screen.object, Config("qreq.ini").c_str(), name.c_str());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Draw(), 0);
  // No pixel of the first line's ink outside the window's inner 20-pixel margins.
  const GFXRECT rect = window->Rect();
  const uint16_t ink = ZWIN_Colours().title;
  int32_t inked = 0, outside = 0;
  for (int32_t y = rect.y + 16; y < rect.y + 36; ++y) {
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
      if (screen.At(x, y) != ink) continue;
      ++inked;
      if (x < rect.x + 20 || x >= rect.x + rect.width - 20) ++outside;
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(outside, 0);
  delete window;
}

}  // namespace
