// The window and its message queue on the headless backend, and the message box answers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_msgbox.h"
#include "engine/platform/plat_window.h"

namespace {

// Every message the procedure receives, in order. It is shared by all tests in the file and
// cleared in SetUp.
std::vector<uint32_t> g_seen;

// WM_DESTROY posts a quit with code 3, which the dispatch test reads back. WM_USER answers wparam
// + 1, so results from dispatch and send can be told apart.
intptr_t Procedure(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  g_seen.push_back(message);
  if (message == WM_DESTROY) PLAT_PostQuitMessage(3);
  return message == WM_USER ? static_cast<intptr_t>(wparam + 1) : PLAT_DefWindowProc(window, message, wparam, lparam);
}

class WindowTest : public ::testing::Test {
 protected:
  // Clears ENGINE_INPUT and ENGINE_MSGBOX, so no script or preset answers apply. The 16 x 8 size
  // comes back as the picture size.
  void SetUp() override {
    setenv("ENGINE_VIDEO", "headless", 1);
    unsetenv("ENGINE_INPUT");
    unsetenv("ENGINE_MSGBOX");
    g_seen.clear();
    window = PLAT_WindowCreate("Fenster \xE4", Procedure, 16, 8);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (PLAT_WindowGet()) PLAT_WindowDestroy(PLAT_WindowGet());
    PLAT_VideoStop();
  }
  // Takes every queued message and returns their numbers.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> messages;
    PLAT_Msg msg{};
    while (PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 0)) messages.push_back(msg.message);
    return messages;
  }
  PLAT_Window* window = nullptr;
};

TEST_F(WindowTest, CreationShowsAndOnlyOneWindowExists) {
  EXPECT_STREQ(PLAT_VideoBackendName(), "headless");
  // WM_CREATE reaches the procedure during creation, before anything is queued.
  EXPECT_EQ(g_seen, std::vector<uint32_t>{WM_CREATE});
  // A second window cannot be created while one exists.
  EXPECT_EQ(PLAT_WindowCreate("second", Procedure, 4, 4), nullptr);
  int32_t width = 0, height = 0;
  PLAT_WindowPictureSize(window, &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  PLAT_WindowShow(window);
  // Showing the window queues WM_ACTIVATE and then WM_PAINT.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_ACTIVATE, WM_PAINT}));
}

TEST_F(WindowTest, MessagesComeInOrderAndPeekCanLeaveThemQueued) {
  PLAT_PostMessage(window, WM_KEYDOWN, VK_ESCAPE, 1);
  PLAT_PostMessage(window, WM_CHAR, 0xE4, 1);
  PLAT_Msg msg{};
  // NOREMOVE returns the head and keeps it, so the REMOVE peek that follows gets the same
  // WM_KEYDOWN.
  ASSERT_EQ(PLAT_PeekMessage(&msg, PLAT_PM_NOREMOVE, 0), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_EQ(PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 0), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.wparam, VK_ESCAPE);
  EXPECT_EQ(msg.window, window);
  // Returns 1 for an ordinary message; for WM_QUIT it returns 0, as the dispatch test shows.
  ASSERT_EQ(PLAT_GetMessage(&msg), 1);
  EXPECT_EQ(msg.wparam, 0xE4u);
  // Once the queue is empty, a peek returns 0.
  EXPECT_EQ(PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 1), 0);
}

// Of these key-downs, only backspace, tab, return and escape queue a WM_CHAR, carrying 8, 9, 13
// and 27. The arrow key and 'A' queue nothing, and a key-up returns 0.
TEST_F(WindowTest, TranslateAddsCharactersForControlKeysOnly) {
  for (uint32_t key : {VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, uint32_t{'A'}}) {
    PLAT_Msg msg{window, WM_KEYDOWN, key, 1, 0};
    PLAT_TranslateMessage(&msg);
  }
  PLAT_Msg up{window, WM_KEYUP, VK_RETURN, 1, 0};
  EXPECT_EQ(PLAT_TranslateMessage(&up), 0);
  std::vector<uintptr_t> chars;
  PLAT_Msg msg{};
  while (PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 0)) {
    EXPECT_EQ(msg.message, WM_CHAR);
    chars.push_back(msg.wparam);
  }
  EXPECT_EQ(chars, (std::vector<uintptr_t>{8, 9, 13, 27}));
}

TEST_F(WindowTest, DispatchSendAndTheDefaultCloseEndWithQuit) {
  PLAT_PostMessage(window, WM_USER, 41, 0);
  PLAT_Msg msg{};
  ASSERT_EQ(PLAT_GetMessage(&msg), 1);
  // Dispatch calls the procedure, which answers 41 + 1.
  EXPECT_EQ(PLAT_DispatchMessage(&msg), 42);
  EXPECT_EQ(PLAT_SendMessage(window, WM_USER, 9, 0), 10);
  PLAT_PostMessage(window, WM_PAINT, 0, 0);  // dropped with the window
  PLAT_SendMessage(window, WM_CLOSE, 0, 0);  // default handling destroys the window
  EXPECT_EQ(PLAT_WindowGet(), nullptr);
  // WM_DESTROY posted quit code 3 and the queued paint was dropped, so GetMessage yields the quit
  // straight away: it returns 0 with wparam 3.
  ASSERT_EQ(PLAT_GetMessage(&msg), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wparam, 3u);
  EXPECT_EQ(g_seen.back(), WM_DESTROY);
}

// Two threads post 500 messages each, WM_USER + t with a running count. After joining, all 1000
// must be queued, and each sender's counts must arrive in order even though the two senders may
// interleave.
TEST_F(WindowTest, PostingFromOtherThreadsLosesNothing) {
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kPerThread; ++i) PLAT_PostMessage(window, WM_USER + t, static_cast<uintptr_t>(i), 0);
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<int> next(2, 0);
  PLAT_Msg msg{};
  int total = 0;
  while (PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 0)) {
    int t = static_cast<int>(msg.message - WM_USER);
    EXPECT_EQ(msg.wparam, static_cast<uintptr_t>(next[t]++));  // each sender's order is kept
    ++total;
  }
  EXPECT_EQ(total, 2 * kPerThread);
}

// ENGINE_MSGBOX lists answers separated by commas, with spaces allowed. Each box takes the next
// answer and the last one repeats. Each group of calls follows a PLAT_VideoStop and reads the new
// setting.
TEST(MessageBox, AnswersComeFromTheSettingInOrder) {
  setenv("ENGINE_VIDEO", "headless", 1);
  setenv("ENGINE_MSGBOX", "retry, retry,cancel", 1);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "Bitte legen Sie die CD ein.", "CD nicht gefunden!", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_RETRYCANCEL), IDCANCEL);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_RETRYCANCEL), IDCANCEL);  // the last answer repeats
  PLAT_VideoStop();

  setenv("ENGINE_MSGBOX", "yes", 1);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_RETRYCANCEL), IDCANCEL);  // not offered: escape answer
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_YESNO), IDYES);
  PLAT_VideoStop();
  unsetenv("ENGINE_MSGBOX");
  // With no setting, a yes/no box answers no and an OK box answers OK, the same as their escape
  // answers.
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_YESNO), IDNO);
  EXPECT_EQ(PLAT_MessageBox(nullptr, "t", "c", MB_OK), IDOK);
  PLAT_VideoStop();
}

// ParseAnswer ignores case and returns 0 for a word that is unknown or is not a button of the
// given box. The escape answer is cancel for yes/no/cancel, no for yes/no and OK for an OK box.
TEST(MessageBox, AnswerWordsAndEscapeAnswers) {
  EXPECT_EQ(PLAT_MessageBoxParseAnswer("RETRY", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(PLAT_MessageBoxParseAnswer("ignore", MB_ABORTRETRYIGNORE), IDIGNORE);
  EXPECT_EQ(PLAT_MessageBoxParseAnswer("ok", MB_YESNO), 0);
  EXPECT_EQ(PLAT_MessageBoxParseAnswer("maybe", MB_OK), 0);
  EXPECT_EQ(PLAT_MessageBoxEscapeAnswer(MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(PLAT_MessageBoxEscapeAnswer(MB_YESNO), IDNO);
  EXPECT_EQ(PLAT_MessageBoxEscapeAnswer(MB_OK), IDOK);
}

TEST(VideoChoice, AnUnknownBackendFallsBackToHeadless) {
  setenv("ENGINE_VIDEO", "teletext", 1);
  // PLAT_VideoStart returns the name of the backend it chose.
  EXPECT_STREQ(PLAT_VideoStart(), "headless");
  PLAT_VideoStop();
  unsetenv("ENGINE_VIDEO");
}

}  // namespace
