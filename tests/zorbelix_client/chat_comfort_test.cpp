// The chat box's comforts on a client set up without a display or a connection: recalling sent
// lines with Up and Down, highlighted mentions of the own figure, time stamps switched on in
// zorbel.ini, and the mouse wheel over the chat box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/platform/plat_messages.h"
#include "tests/zorbelix_client/offline_client.h"
#include "zorbelix_client/client/sharedsource/zbx_codec.h"
#include "zorbelix_client/client/src/client/client_layout.h"

namespace {

using offline::kOwnId;
using offline::kStranger;

// The chat text area of the chat menu opened at height 169 (above the input bar).
constexpr GFXRECT kChatText{20, 0, 550, 118};

class ChatComfortTest : public offline::OfflineClientTest {
 protected:
  // The texts of the chat lines the client sent so far.
  std::vector<std::string> SentLines() const {
    std::vector<std::string> lines;
    for (const CLIENT_SENT& sent : client_->OfflineSent()) {
      ZBXM_CHAT chat{};
      if (sent.number == ZBXMSG_CHAT && ZBX_Read(sent.record.data(), static_cast<uint32_t>(sent.record.size()), &chat)) {
        lines.emplace_back(chat.text);
      }
    }
    return lines;
  }
  std::string LastSent() const {
    const std::vector<std::string> lines = SentLines();
    return lines.empty() ? "<nothing>" : lines.back();
  }
  void Say(const char* text, int32_t sender) {
    ZBXM_CHAT chat{};
    std::snprintf(chat.text, sizeof chat.text, "%s", text);
    chat.sender = sender;
    Deliver(ZBXMSG_CHAT, chat);
  }
  void Wheel(int16_t x, int16_t y, int notches) {
    const auto turn = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
    IOEVE* event = IOEVE_FromMessage(WM_MOUSEWHEEL, static_cast<uint32_t>(turn) << 16,
                                     static_cast<uint32_t>(y) << 16 | static_cast<uint16_t>(x));
    ASSERT_NE(event, nullptr);
    Input(*event);
    IOEVE_Free(event);
  }
  // Opens the chat menu at height 169 and lets it finish sliding.
  void OpenChat() {
    KeyUp(VK_F2);
    for (int i = 0; i < 20; ++i) client_->StepOffline();
  }
  std::vector<uint16_t> ChatPixels() const {
    std::vector<uint16_t> pixels;
    for (int32_t y = kChatText.y; y < kChatText.y + kChatText.height; ++y) {
      for (int32_t x = kChatText.x; x < kChatText.x + kChatText.width; ++x) {
        pixels.push_back(PixelOf(screen_.object.surface, x, y));
      }
    }
    return pixels;
  }
  int32_t ChatPixelsOf(uint16_t colour) const {
    int32_t count = 0;
    for (uint16_t pixel : ChatPixels()) count += pixel == colour;
    return count;
  }
};

TEST_F(ChatComfortTest, UpAndDownRecallSentLinesWhichCanBeEditedAndDownGivesBackTheTypedLine) {
  EnterOwnFigure();
  for (const char* line : {"eins", "zwei"}) {
    Type(line);
    KeyUp(VK_RETURN);
  }
  ASSERT_EQ(SentLines().size(), 2u);
  // Up twice reaches the older line; it is edited and sent.
  KeyUp(VK_UP);
  KeyUp(VK_UP);
  KeyUp(VK_BACK);
  KeyUp(VK_BACK);
  Type("s!");
  KeyUp(VK_RETURN);
  EXPECT_EQ(LastSent(), "Anna: eis!");
  // Down past the newest line gives back what was being typed.
  Type("hal");
  KeyUp(VK_UP);
  KeyUp(VK_DOWN);
  Type("lo");
  KeyUp(VK_RETURN);
  EXPECT_EQ(LastSent(), "Anna: hallo");
  // Up at the oldest line stays there.
  for (int i = 0; i < 10; ++i) KeyUp(VK_UP);
  KeyUp(VK_RETURN);
  EXPECT_EQ(LastSent(), "Anna: eins");
}

TEST_F(ChatComfortTest, UpBelongsToAnOpenWindow) {
  EnterOwnFigure();
  Type("eins");
  KeyUp(VK_RETURN);
  client_->RequestWindow(CLIENT_WINDOW_QUIT);
  client_->StepOffline();
  KeyUp(VK_UP);
  KeyUp(VK_RETURN);  // the chat line stayed empty: nothing is sent
  EXPECT_EQ(SentLines().size(), 1u);
}

TEST_F(ChatComfortTest, OnlyAnotherFiguresLineNamingTheOwnFigureIsAMention) {
  EnterOwnFigure();
  EnterFigure(kStranger, "Bert", 11, 12);
  OpenChat();
  const uint16_t highlight = GFX_Colour(CLIENT_MENTION_COLOUR);
  const int32_t before = ChatPixelsOf(highlight);
  const struct {
    const char* text;
    int32_t sender;
  } plain[] = {
      {"Anna: ich bin Anna", kOwnId},        // the own line
      {"Bert: Annabel kommt", kStranger},     // a longer word
      {"Bert: hallo Bert", kStranger},
      {"Zorbel: ANNA, Umfrage!", 99},         // the world's announcer
  };
  for (const auto& line : plain) Say(line.text, line.sender);
  const std::vector<int32_t> noValues(4, 0);
  DeliverRaw(CHAT_MODULE, CHAT_ID, CHAT_BuildPacket("Anna ist jetzt online.", 0, 0, noValues.data()));
  EXPECT_EQ(Count("ZorbelixClient: Mention"), 0);
  EXPECT_EQ(ChatPixelsOf(highlight), before);

  Say("Bert: hallo ANNA, wie geht's?", kStranger);
  EXPECT_EQ(Count("ZorbelixClient: Mention from 55"), 1);
  EXPECT_EQ(Shown("Bert: hallo ANNA, wie geht's?"), 1);
  EXPECT_GT(ChatPixelsOf(highlight), before + 50);  // the line's letters in the highlight colour
}

TEST_F(ChatComfortTest, TheWheelOverTheChatLinesScrollsThemAndElsewhereNothing) {
  EnterOwnFigure();
  for (int i = 0; i < 12; ++i) Say(("Bert: Zeile " + std::to_string(i)).c_str(), kStranger);
  Wheel(300, 60, 1);  // the chat menu is folded: nothing to scroll
  OpenChat();
  const std::vector<uint16_t> newest = ChatPixels();
  Wheel(300, 400, 1);  // over the map
  EXPECT_EQ(ChatPixels(), newest);
  Wheel(300, 60, 2);
  const std::vector<uint16_t> back = ChatPixels();
  EXPECT_NE(back, newest);
  Wheel(300, 60, -1);
  EXPECT_NE(ChatPixels(), back);
  Wheel(300, 60, -1);
  EXPECT_EQ(ChatPixels(), newest);  // at the newest line again, without the marker
}

TEST_F(ChatComfortTest, TimeStampsShowBeforeEveryLineWhenZorbelIniSwitchesThemOn) {
  EnterOwnFigure();
  Say("Bert: ohne Zeit", kStranger);
  EXPECT_EQ(Shown("Bert: ohne Zeit"), 1);
  // A new visit reads the setting again.
  client_.reset();
  std::filesystem::remove("zorbel.ini");
  std::ofstream("zorbel.ini") << "[chat]\ntime_stamps=1\n";
  client_ = std::make_unique<CLIENT>(&control_);
  ASSERT_EQ(client_->InitOffline(&screen_.object), 0);
  ZBXM_LOGINOK login{};
  login.id = kOwnId;
  Deliver(ZBXMSG_LOGINOK, login);
  EnterOwnFigure();
  Say("Bert: mit Zeit", kStranger);
  KeyUp(VK_F3);  // the client's own lines get one too
  const std::regex stamped(".*TEXTBOX: \\[([01][0-9]|2[0-3]):[0-5][0-9]\\] (Bert: mit Zeit|Folgende Zorbeler.*)");
  int matches = 0;
  for (const std::string& line : CollectedLog::Lines()) matches += std::regex_match(line, stamped);
  EXPECT_EQ(matches, 2);
  EXPECT_EQ(Shown("Bert: mit Zeit"), 0);  // not without its stamp
}

}  // namespace
