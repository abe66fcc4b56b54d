// The chat client's keys and texts on a client set up without a display or a connection: the
// function keys F2, F4, F6, F8 and F9, the lines it shows for private chat, a message that cannot be
// built, and what signs, effects and look changes put on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/platform/plat_messages.h"
#include "tests/zorbelix_client/offline_client.h"

namespace {

using offline::kOwnId;
using offline::kStranger;
class KeysTest : public offline::OfflineClientTest {
 protected:
  void SettleView(const GFXRECT& area);
};

constexpr uint32_t kF1 = 112;
uint32_t F(int n) { return kF1 + static_cast<uint32_t>(n) - 1; }

// The pixels of `area` of the client's screen.
std::vector<uint16_t> AreaOf(const Canvas& screen, const GFXRECT& area) {
  std::vector<uint16_t> pixels;
  for (int32_t y = area.y; y < area.y + area.height; ++y) {
    for (int32_t x = area.x; x < area.x + area.width; ++x) pixels.push_back(PixelOf(screen.object.surface, x, y));
  }
  return pixels;
}

// Steps frames until `area` of the screen stays the same for three frames 50 ms apart (the view
// has stopped scrolling to the own figure), 3 s at the most.
void SettleViewOf(CLIENT& client, const Canvas& screen, const GFXRECT& area) {
  std::vector<uint16_t> last;
  int same = 0;
  for (int i = 0; i < 60 && same < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.StepOffline();
    std::vector<uint16_t> now = AreaOf(screen, area);
    same = now == last ? same + 1 : 0;
    last = std::move(now);
  }
}

int32_t Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int32_t count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

void KeysTest::SettleView(const GFXRECT& area) { SettleViewOf(*client_, screen_, area); }

ZBXM_CHAT Chat(const char* text, int32_t sender, int32_t partner) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "%s", text);
  chat.sender = sender;
  chat.partner = partner;
  chat.privateFlag = partner != 0 ? 1 : 0;
  return chat;
}

TEST_F(KeysTest, OwnPrivateLinesShowWhomTheyWentTo) {
  EnterOwnFigure();
  EnterFigure(kStranger, "Bert", 11, 12);
  Deliver(ZBXMSG_CHAT, Chat("Privat von Anna: Hallo Bert", kOwnId, kStranger));
  EXPECT_EQ(Shown("Privat an Bert: Hallo Bert"), 1);
  EXPECT_EQ(Shown("Privat von Anna: Hallo Bert"), 0);
  // What others say privately, and public lines, show as they come.
  Deliver(ZBXMSG_CHAT, Chat("Privat von Bert: Hallo Anna", kStranger, kOwnId));
  Deliver(ZBXMSG_CHAT, Chat("Anna: Hallo alle", kOwnId, 0));
  EXPECT_EQ(Shown("Privat von Bert: Hallo Anna"), 1);
  EXPECT_EQ(Shown("Anna: Hallo alle"), 1);
}

TEST_F(KeysTest, F6WithoutAnotherFigureSelectedSaysWhatToDo) {
  EnterOwnFigure();
  KeyUp(F(6));
  EXPECT_EQ(Shown("Privatchat: Klicke zuerst einen anderen Zorbeler an."), 1);
  EXPECT_EQ(Shown("Privatchat ein!"), 0);
}

TEST_F(KeysTest, F4ThenEnterFindsAFigureByTheStartOfItsName) {
  EnterOwnFigure();
  EnterFigure(kStranger, "Bert", 11, 12);
  const struct {
    const char* typed;
    const char* answer;
  } finds[] = {{"", "OK"}, {"Be", "OK"}, {"Zz", "Nicht vorhanden"}, {"be", "Nicht vorhanden"}};
  for (const auto& f : finds) {
    const int ok = Shown("OK"), absent = Shown("Nicht vorhanden");
    KeyUp(F(4));
    Type(f.typed);
    KeyUp(VK_RETURN);
    EXPECT_EQ(Shown(f.answer), (f.answer[0] == 'O' ? ok : absent) + 1) << "'" << f.typed << "'";
  }
  EXPECT_EQ(Shown("Welchen Zorbeler zeigen?"), 4);
}

TEST_F(KeysTest, AMessageThatCannotBeBuiltShowsTheError) {
  client_->SendRecord(ZBXMSG_CHAT, {});
  EXPECT_EQ(Count("Corrupted MSG."), 1);
  EXPECT_EQ(Shown("FEHLER: \xDC" "bertragung fehlerhaft."), 1);
}

// F8 hides the starry sky and F9 shows it again, each with its line.
TEST_F(KeysTest, F8AndF9HideAndShowTheStarrySky) {
  EnterOwnFigure();
  // The starry sky shows above the Marktplatz's roofs, at the top right beside the chat menu.
  const GFXRECT sky{610, 0, 120, 40};
  SettleView(sky);
  const std::vector<uint16_t> shown = AreaOf(screen_, sky);
  KeyUp(F(8));
  EXPECT_EQ(Shown("Sternenhimmel wird ausgeblendet!"), 1);
  const std::vector<uint16_t> hidden = AreaOf(screen_, sky);
  EXPECT_GT(Differing(shown, hidden), 100);
  KeyUp(F(9));
  EXPECT_EQ(Shown("Sternenhimmel wird angezeigt!"), 1);
  EXPECT_EQ(Differing(shown, AreaOf(screen_, sky)), 0);
}

// F2 opens the folded chat menu at height 169, then switches to 300 and back to 169: the chat
// text's dark well reaches down to the menu's height.
TEST_F(KeysTest, F2SwitchesTheChatMenusHeight) {
  EnterOwnFigure();
  const auto wellAt = [&](int16_t y) {
    const uint16_t pixel = PixelOf(screen_.object.surface, 300, y);
    return (pixel >> 11) < 12 && ((pixel >> 5) & 0x3F) < 16 && (pixel & 0x1F) < 12;  // dark, like (58, 38, 34)
  };
  const auto settle = [&] {
    for (int i = 0; i < 20; ++i) client_->StepOffline();
  };
  KeyUp(F(2));
  settle();
  EXPECT_TRUE(wellAt(60));
  EXPECT_FALSE(wellAt(200));
  KeyUp(F(2));
  settle();
  EXPECT_TRUE(wellAt(200));
  KeyUp(F(2));
  settle();
  EXPECT_FALSE(wellAt(200));
}

// The face menu's tab shows the own figure: a look change (hair) or an effect that changes the
// expression changes the tab.
TEST_F(KeysTest, LookChangesAndEffectsShowOnTheOwnFace) {
  EnterOwnFigure();
  const GFXRECT tab{112, 548, 50, 50};
  const std::vector<uint16_t> before = AreaOf(screen_, tab);
  ZBXM_LOOK look{3, -1, -1, -1, -1, -1, kOwnId};
  Deliver(ZBXMSG_LOOK, look);
  EXPECT_EQ(Count("Figur data: 3:-1:-1:-1 ID:7"), 1);
  const std::vector<uint16_t> newHair = AreaOf(screen_, tab);
  EXPECT_GT(Differing(before, newHair), 50) << "the tab shows the new hair";
  Deliver(ZBXMSG_EFFECT, ZBXM_EFFECT{9 * 64 + 32, 12 * 64 + 32, 3});
  EXPECT_GT(Differing(newHair, AreaOf(screen_, tab)), 20) << "effect 3 makes the own face 10";
}

}  // namespace
