// The chat client's keys, clicks and texts on a client set up without a display or a connection:
// the function keys F2, F4, F5, F6, F8 and F9, the face menu's expressions, the look window, the
// lines it shows for private chat, a message that cannot be built, and what signs, effects and look
// changes put on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/plat_messages.h"
#include "tests/zorbelix_client/offline_client.h"
#include "zorbelix_client/client/sharedsource/zbx_codec.h"
#include "zorbelix_client/client/src/figures/figurpics.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/menus/scrmenu_face.h"

namespace {

using offline::kOwnId;
using offline::kStranger;
class KeysTest : public offline::OfflineClientTest {
 protected:
  void SettleView(const GFXRECT& area);
  // The world messages of `number` the client sent so far, read as T.
  template <class T>
  std::vector<T> Sent(int32_t number) const {
    std::vector<T> messages;
    for (const CLIENT_SENT& sent : client_->OfflineSent()) {
      T message{};
      if (sent.number == number && ZBX_Read(sent.record.data(), static_cast<uint32_t>(sent.record.size()), &message)) {
        messages.push_back(message);
      }
    }
    return messages;
  }
  // Steps `frames` frames 40 ms apart.
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      client_->StepOffline();
    }
  }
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

// F5 sends the gesture; the own figure gestures (pose 4), or gestures while walking (pose 7) when
// it walks. Without an own figure F5 does nothing.
TEST_F(KeysTest, F5MakesTheOwnFigureGesture) {
  KeyUp(F(5));
  EXPECT_TRUE(Sent<ZBXM_GESTURE>(ZBXMSG_GESTURE).empty()) << "no own figure yet";
  EnterFigure(kOwnId, "Anna", 6, 7);
  ASSERT_NE(client_->OwnFigure(), nullptr);
  EXPECT_EQ(client_->OwnFigure()->GetPose(), FIGUR_STAND);
  KeyUp(F(5));
  EXPECT_EQ(client_->OwnFigure()->GetPose(), FIGUR_GESTURE);
  client_->OwnFigure()->SetPose(FIGUR_WALK);
  KeyUp(F(5));
  EXPECT_EQ(client_->OwnFigure()->GetPose(), FIGUR_WALK_GESTURE);
  const std::vector<ZBXM_GESTURE> gestures = Sent<ZBXM_GESTURE>(ZBXMSG_GESTURE);
  ASSERT_EQ(gestures.size(), 2u);
  for (const ZBXM_GESTURE& gesture : gestures) {
    EXPECT_EQ(gesture.id, kOwnId);
    EXPECT_EQ(gesture.value, 1);
  }
}

// Each of the face menu's sixteen buttons sends its expression (entry - 1) and the unfolded menu
// shows the own figure's new face.
TEST_F(KeysTest, TheFaceMenuSendsAndShowsTheChosenExpression) {
  EnterOwnFigure();
  Click(130, 560);  // the tab unfolds the face menu
  Frames(10);
  const GFXRECT face{111, 492, 45, 50};
  std::vector<std::vector<uint16_t>> faces;
  for (int16_t entry = 1; entry <= SCRMENU_EXPRESSIONS; ++entry) {
    Click(static_cast<int16_t>(SCRMENU_FACE::ButtonX(entry) + 5), 570);
    faces.push_back(AreaOf(screen_, face));
  }
  const std::vector<ZBXM_FACE> sent = Sent<ZBXM_FACE>(ZBXMSG_FACE);
  ASSERT_EQ(sent.size(), static_cast<size_t>(SCRMENU_EXPRESSIONS));
  for (int16_t i = 0; i < SCRMENU_EXPRESSIONS; ++i) {
    EXPECT_EQ(sent[i].id, kOwnId);
    EXPECT_EQ(sent[i].expression, i);
  }
  EXPECT_GT(Differing(faces[0], faces[4]), 20) << "the face shows expression 4, not 0";
  Click(static_cast<int16_t>(SCRMENU_FACE::ButtonX(2) - 6), 570);
  EXPECT_EQ(Sent<ZBXM_FACE>(ZBXMSG_FACE).size(), static_cast<size_t>(SCRMENU_EXPRESSIONS)) << "between two buttons";
}

// Body-part changes as (part, number).
using PartChanges = std::vector<std::pair<int16_t, int16_t>>;

class LookWindowTest : public KeysTest {
 protected:
  // The own figure enters with `hair` (arms 0, body 2, a woman) and its card comes into the figure
  // menu.
  void EnterWithCard(int16_t hair) {
    ZBXM_ENTERLAYER enter{};
    enter.id = kOwnId;
    enter.layer = 1;
    enter.x = 9 * 64 + 32;
    enter.y = 12 * 64 + 32;
    enter.hair = hair;
    enter.body = 2;
    enter.sex = 2;
    enter.item = -1;
    std::snprintf(enter.name, sizeof enter.name, "Anna");
    Deliver(ZBXMSG_ENTERLAYER, enter);
    ZBXM_FIGURINFO info{};
    info.id = kOwnId;
    Deliver(ZBXMSG_FIGURINFO, info);
    Frames(10);
  }
  // The body-part changes sent so far.
  PartChanges Changes() const {
    PartChanges changes;
    for (const ZBXM_BODYPART& m : Sent<ZBXM_BODYPART>(ZBXMSG_BODYPART)) {
      EXPECT_EQ(m.id, kOwnId);
      changes.emplace_back(m.part, m.number);
    }
    return changes;
  }
  static constexpr int16_t kLookX = 750, kLookY = 102;  // "Aussehen" on the own card
  static constexpr int16_t kOkX = 440, kOkY = 500, kCancelX = 720, kCancelY = 490;
};

// "Aussehen" opens the look window over the map; ok sends each changed part, cancel nothing.
TEST_F(LookWindowTest, OkSendsTheChangedPartsAndCancelNothing) {
  EnterWithCard(1);
  const GFXRECT panel{290, 150, 20, 20};
  const std::vector<uint16_t> map = AreaOf(screen_, panel);
  Click(kLookX, kLookY);
  EXPECT_EQ(Count("ZorbelixClient: Look Window requested!"), 1);
  const uint16_t fill = PixelOf(screen_.object.surface, 300, 160);
  EXPECT_TRUE((fill >> 11) > 27 && ((fill >> 5) & 0x3F) > 57 && (fill & 0x1F) > 29) << "the light panel: " << fill;
  Click(213, 140);  // hair forward: 2
  Click(119, 379);  // right arm forward: 1
  Click(213, 334);  // body forward and back: unchanged
  Click(171, 334);
  Click(kOkX, kOkY);
  EXPECT_EQ(Changes(), (PartChanges{{ZBX_PART_HAIR, 2}, {ZBX_PART_ARMRIGHT, 1}}));
  EXPECT_EQ(Count("ZorbelixClient: Look Screen deleted"), 1);
  Frames(3);
  EXPECT_EQ(Differing(map, AreaOf(screen_, panel)), 0) << "the map is back";

  Click(kLookX, kLookY);
  Click(304, 379);  // left arm forward
  Click(kCancelX, kCancelY);
  EXPECT_EQ(Count("ZorbelixClient: Look Screen deleted"), 2);
  EXPECT_EQ(Changes().size(), 2u) << "cancel sends nothing";
}

// A part the scroll bar cannot reach (hair 99, the figure without face) is kept unless it is moved.
TEST_F(LookWindowTest, APartOutOfTheScrollBarsReachIsKeptUnlessMoved) {
  EnterWithCard(99);
  Click(kLookX, kLookY);
  Click(213, 334);  // body forward: 3
  Click(kOkX, kOkY);
  EXPECT_EQ(Changes(), (PartChanges{{ZBX_PART_BODY, 3}}));
  Click(kLookX, kLookY);
  Click(213, 140);  // hair forward from where the bar starts
  Click(kOkX, kOkY);
  ASSERT_EQ(Changes().size(), 2u);
  EXPECT_EQ(Changes()[1].first, ZBX_PART_HAIR);
  EXPECT_NE(Changes()[1].second, 99);
}

// Another figure's card has no "Aussehen"; without an own figure nothing opens.
TEST_F(LookWindowTest, OnlyTheOwnCardOpensTheWindow) {
  EnterWithCard(1);
  EnterFigure(kStranger, "Bert", 11, 12);
  ZBXM_FIGURINFO info{};
  info.id = kStranger;
  Deliver(ZBXMSG_FIGURINFO, info);
  Frames(10);
  Click(kLookX, kLookY);
  EXPECT_EQ(Count("ZorbelixClient: Look Window requested!"), 0);
}

// The server's answer exchanges the part: the portrait on the card shows the new hair, and after a
// change of sex the other face.
TEST_F(LookWindowTest, TheCardShowsTheNewLookOnceTheServerAnswers) {
  EnterWithCard(1);
  const GFXRECT portrait{637, 21, 70, 90};
  const std::vector<uint16_t> before = AreaOf(screen_, portrait);
  Deliver(ZBXMSG_BODYPART, ZBXM_BODYPART{kOwnId, ZBX_PART_HAIR, 3});
  const std::vector<uint16_t> newHair = AreaOf(screen_, portrait);
  EXPECT_GT(Differing(before, newHair), 50);
  Deliver(ZBXMSG_SETSEX, ZBXM_SETSEX{kOwnId, 1});
  EXPECT_GT(Differing(newHair, AreaOf(screen_, portrait)), 20);
}

}  // namespace
