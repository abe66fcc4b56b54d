// The simple requester on a headless screen: building, answering through its buttons and keys,
// and its picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/frame/src/simplereq.h"
#include "engine/frame/src/winsys.h"
#include "engine/platform/plat_messages.h"
#include "tests/ui/screen_fixture.h"

namespace {

// The demo requester: window 112, 144, 416 x 192; buttons 71 x 20 at y 306, the first at
// x 112 + 104 - 25, the second at 112 + 312 - 46, the third at 112 + 208 - 25.
constexpr int32_t kButtonY = 316;
constexpr int32_t kLeftX = 191 + 35, kRightX = 378 + 35, kMiddleX = 295 + 35;

const SIMPLEREQ_TEXTS kQuestion{"Aktualisierung",
                                {"Es fehlen 3 Pakete.", "Sollen sie jetzt geladen werden?",
                                 "Gr\xF6\xDF" "e: 1,2 MB \x96 \xFC" "ber das Netz.", nullptr},
                                {"Ja", "Nein", nullptr}};

using SimpleReqTest = ScreenTest;

TEST_F(SimpleReqTest, TheRequesterIsBuiltFromTheDemoFiles) {
  SimpleReq requester(&control, &font, &kQuestion);
  ASSERT_EQ(requester.constructed, 1);
  ASSERT_NE(requester.Window(), nullptr);
  GFXRECT rect = requester.Window()->Rect();
  EXPECT_EQ(rect.x, 112);
  EXPECT_EQ(rect.y, 144);
  EXPECT_EQ(rect.width, 416);
  EXPECT_EQ(rect.height, 192);
  EXPECT_EQ(requester.Result(), SIMPLEREQ_NO_ANSWER);
  EXPECT_TRUE(CollectedLog::Has("WINSYS_BASE::Init: OK."));
}

TEST_F(SimpleReqTest, ThreeButtonsAnswerZeroOneAndTwoFromLeftToRight) {
  const SIMPLEREQ_TEXTS three{"Frage", {"Welche?", nullptr, nullptr, nullptr}, {"a", "b", "c"}};
  for (auto [x, id] : {std::pair{kLeftX, 0}, {kMiddleX, 1}, {kRightX, 2}}) {
    Post(WM_MOUSEMOVE, 0, x, kButtonY);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, x, kButtonY);
    EXPECT_EQ(SimpleReq_Run(&control, &font, &three), id) << x;
    EXPECT_EQ(control.PRGFRAME_Current(), nullptr);  // frame 99 is gone
  }
}

TEST_F(SimpleReqTest, TwoButtonsAnswerZeroAndOne) {
  Post(WM_LBUTTONDOWN, MK_LBUTTON, kRightX, kButtonY);
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), 1);
  Post(WM_LBUTTONDOWN, MK_LBUTTON, kLeftX, kButtonY);
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), 0);
}

TEST_F(SimpleReqTest, EscapeEndsWithoutAnAnswerAndOtherInputDoesNot) {
  Post(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);  // beside the window
  Post(WM_CHAR, 'j');
  Post(WM_KEYDOWN, VK_RETURN);
  Post(WM_KEYUP, VK_ESCAPE);
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), SIMPLEREQ_NO_ANSWER);
}

TEST_F(SimpleReqTest, ReleasingOverTheFirstButtonEndsWithoutAnAnswer) {
  Post(WM_LBUTTONUP, 0, kLeftX, kButtonY);
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), SIMPLEREQ_NO_ANSWER);
}

TEST_F(SimpleReqTest, TheExitStatusEndsTheLoop) {
  control.SetStatus(STATUS_EXIT);
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), SIMPLEREQ_NO_ANSWER);
}

TEST_F(SimpleReqTest, WithoutItsGraphicsTheRequesterIsNotRun) {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(SimpleReq_Run(&control, &font, &kQuestion), SIMPLEREQ_FAILED);
  EXPECT_TRUE(CollectedLog::Has("SimpleReq: GfxLib not found"));
}

TEST_F(SimpleReqTest, TheQuestionLooksLikeItsReference) {
  Post(WM_KEYUP, VK_ESCAPE);
  ASSERT_EQ(SimpleReq_Run(&control, &font, &kQuestion), SIMPLEREQ_NO_ANSWER);
  // Title at 144 + 19, lines at 144 + 19 + 3 x 15 - 10 and 17 apart. Frame and buttons come from
  // the committed pictures and must match exactly; of the about 2000 text pixels a quarter may move
  // with another FreeType or DejaVu Sans version.
  ExpectLikeReference(Presented(), "requester.png", {{163, 15}, {198, 15}, {215, 15}, {232, 15}}, 600);
}

}  // namespace
