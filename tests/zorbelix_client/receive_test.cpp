// The chat client's receive dispatch: world messages and chat packets delivered to a client set up
// without a display or a connection (logged in as figure 7), each followed by one frame of world
// work. What a message did is read from the log.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/zorbelix_client/offline_client.h"

namespace {

using offline::kOwnId;
using offline::kStranger;
using ReceiveTest = offline::OfflineClientTest;

// Fills in the question and the first two answers whatever `count` says, so `Poll(0, ...)` still
// carries text and only its count says there are no entries; `displayMs` is how long the poll
// window stays up.
ZBXM_QUERY Poll(int16_t count, int32_t displayMs) {
  ZBXM_QUERY poll{};
  poll.count = count;
  poll.displayMs = displayMs;
  std::snprintf(poll.question, sizeof poll.question, "Eis oder Kuchen?");
  std::snprintf(poll.answers[0], sizeof poll.answers[0], "Eis");
  std::snprintf(poll.answers[1], sizeof poll.answers[1], "Kuchen");
  return poll;
}

// A result is shown only after a poll window has been opened by a poll; the poll is given 300 ms
// so that it closes by itself within the test.
TEST_F(ReceiveTest, APollResultOpensOnlyAfterItsPollAndOnlyOnce) {
  ZBXM_QUERYRESULT result{};
  result.count = 2;
  result.votes[1] = 3;
  result.total = 3;
  EnterOwnFigure();
  Deliver(ZBXMSG_QUERYRESULT, result);
  EXPECT_EQ(Count("ZorbelixClient: Query result without a query shown, dropped."), 1);
  EXPECT_EQ(Count("Zorbelix Client: Start Window"), 0);

  // The poll opens; its result arrives while it is open and waits until the poll closes by itself.
  Deliver(ZBXMSG_QUERY, Poll(2, 300));
  EXPECT_EQ(Count("ZorbelixClient: Start Query: Eis oder Kuchen?"), 1);
  // This result arrives while the poll window is still up, so it is held rather than shown or
  // dropped.
  Deliver(ZBXMSG_QUERYRESULT, result);
  EXPECT_EQ(Count("ZorbelixClient: Query Result : Eis oder Kuchen?"), 0) << "the poll window is still open";
  // Sleeping 400 ms passes the poll's 300 ms, so the next frame closes its window; the held result
  // opens only on the frame after that, which is why two frames are stepped.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  client_->StepOffline();
  EXPECT_EQ(Count("ZorbelixClient: Window Screen deleted"), 1);
  client_->StepOffline();
  EXPECT_EQ(Count("ZorbelixClient: Query Result : Eis oder Kuchen?"), 1);

  // A second result of the same poll opens nothing.
  Deliver(ZBXMSG_QUERYRESULT, result);
  // The count is 2 because the first drop, before any poll, is still in the log; the shown poll's
  // result was used up, so this one counts as having no poll.
  EXPECT_EQ(Count("ZorbelixClient: Query result without a query shown, dropped."), 2);
}

TEST_F(ReceiveTest, WindowsWaitWhileTheMapLoads) {
  // The poll arrives before the own figure has entered, and it stays closed until the figure
  // enters; 20000 ms keeps it from closing by itself meanwhile.
  Deliver(ZBXMSG_QUERY, Poll(2, 20000));
  EXPECT_EQ(Count("Zorbelix Client: Start Window"), 0);
  EnterOwnFigure();
  EXPECT_EQ(Count("ZorbelixClient: Start Query: Eis oder Kuchen?"), 1);
}

TEST_F(ReceiveTest, AMusicListWithoutTitlesOpensNothing) {
  EnterOwnFigure();
  ZBXM_MUSICLIST music{};
  // The music list carries a poll as its base part, so the poll is assigned through a reference to
  // that part; a count of 0 means no titles.
  static_cast<ZBXM_QUERY&>(music) = Poll(0, 20000);
  Deliver(ZBXMSG_MUSICLIST, music);
  EXPECT_EQ(Count("Zorbelix Client: Start Window"), 0);
  static_cast<ZBXM_QUERY&>(music) = Poll(2, 20000);
  Deliver(ZBXMSG_MUSICLIST, music);
  EXPECT_EQ(Count("ZorbelixClient: Start Music Select: Eis oder Kuchen?"), 1);
}

TEST_F(ReceiveTest, MessagesAboutUnknownFiguresAndItemsAreLoggedAndDropped) {
  EnterOwnFigure();
  ZBXM_FIGURINFO info{};
  info.id = kStranger;
  ZBXM_LOOK look{1, -1, -1, -1, -1, -1, kStranger};
  // Figure 55 never entered, so each of these seven messages names a figure the layer does not
  // have.
  Deliver(ZBXMSG_MOVE, ZBXM_MOVE{kStranger, 100, 100, 200, 200});
  Deliver(ZBXMSG_FACE, ZBXM_FACE{kStranger, 3});
  Deliver(ZBXMSG_GESTURE, ZBXM_GESTURE{kStranger, 1});
  Deliver(ZBXMSG_SETSEX, ZBXM_SETSEX{kStranger, 1});
  Deliver(ZBXMSG_BODYPART, ZBXM_BODYPART{kStranger, 0, 2});
  Deliver(ZBXMSG_FIGURINFO, info);
  Deliver(ZBXMSG_LOOK, look);
  for (int number : {ZBXMSG_MOVE, ZBXMSG_FACE, ZBXMSG_GESTURE, ZBXMSG_SETSEX, ZBXMSG_BODYPART, ZBXMSG_FIGURINFO,
                     ZBXMSG_LOOK}) {
    const std::string line = "ZorbelixClient: World message " + std::to_string(number) + " names no figure";
    EXPECT_EQ(Count(line + " on the layer (55)"), 1) << number;
  }
  Deliver(ZBXMSG_ITEMREMOVED, ZBXM_ITEMREMOVED{77, 0});
  EXPECT_EQ(Count("ZorbelixClient: World message 32 names no item on the layer (77)"), 1);
  Deliver(ZBXMSG_LEAVELAYER, ZBXM_LEAVELAYER{kStranger});
  // Only the start of the logged line is matched for a figure that leaves without having entered.
  EXPECT_EQ(Count("Nobody verl"), 1);
  // The own figure's moves, faces and gestures come back from the server and are not applied again.
  Deliver(ZBXMSG_MOVE, ZBXM_MOVE{kOwnId, 100, 100, 200, 200});
  Deliver(ZBXMSG_FACE, ZBXM_FACE{kOwnId, 3});
  Deliver(ZBXMSG_GESTURE, ZBXM_GESTURE{kOwnId, 1});
  // Messages for figure 7 must not be logged as naming no figure, even though they are the
  // client's own echoes.
  EXPECT_EQ(Count("names no figure on the layer (7)"), 0);
}

TEST_F(ReceiveTest, ShortPayloadsUnknownNumbersAndModulesAreLoggedAndDropped) {
  const int16_t handled[] = {
      ZBXMSG_LOGINOK,     ZBXMSG_LOGINFAILED, ZBXMSG_ENTERLAYER, ZBXMSG_LEAVELAYER, ZBXMSG_MOVE,     ZBXMSG_FACE,
      ZBXMSG_GESTURE,     ZBXMSG_SETSEX,      ZBXMSG_BODYPART,   ZBXMSG_FIGURINFO,  ZBXMSG_CHAT,     ZBXMSG_QUERY,
      ZBXMSG_QUERYRESULT, ZBXMSG_SIGN,        ZBXMSG_SIGN2,      ZBXMSG_SIGN4,      ZBXMSG_NEWITEM,  ZBXMSG_ITEMREMOVED,
      ZBXMSG_NOTTAKEN,    ZBXMSG_TAKEOK,      ZBXMSG_GIVEITEM,   ZBXMSG_MESSAGEBOX, ZBXMSG_EFFECT,   ZBXMSG_WARPCMD,
      ZBXMSG_LOOK,        ZBXMSG_MUSICLIST};
  for (int16_t number : handled) {
    // Each body is one byte shorter than the size this table gives for the number, and it is
    // filled with 0xFF, so only the length can make it fail.
    const uint32_t size = ZBXMSG_Table().Entry(number).size;
    DeliverRaw(ZBXMSG_MODULE, number, std::vector<uint8_t>(size - 1, 0xFF));
    EXPECT_EQ(Count("ZorbelixClient: World message " + std::to_string(number) + " of " + std::to_string(size - 1) +
                    " bytes is too short, dropped."),
              1)
        << number;
  }
  // Neither a short login nor a short enter or poll may act: no player is set up and no window
  // opens.
  EXPECT_EQ(Count("Zorbelix Client: Init Player."), 0);
  EXPECT_EQ(Count("Zorbelix Client: Start Window"), 0);
  const struct {
    int16_t module, id;
    const char* logged;
  } unknown[] = {
      {ZBXMSG_MODULE, 19, "NETAPI::CLI_DataReceived: Wrong packet ID: unknown."},
      {ZBXMSG_MODULE, 44, "NETAPI::CLI_DataReceived: Wrong packet ID: unknown."},
      {CHAT_MODULE, 2, "NETAPI::CLI_DataReceived: Wrong packet ID: unknown."},
      {5, 1, "NETAPI: CLI_DataReceived: Wrong packet ID: module."},
  };
  for (const auto& u : unknown) {
    // Several entries log the same line, so each check is against the count taken before its own
    // delivery.
    const int before = Count(u.logged);
    DeliverRaw(u.module, u.id, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(Count(u.logged), before + 1) << u.module << " " << u.id;
  }
  // A cut application message, its prefix included.
  const int before = Count("Wrong packet ID: module.");
  // These three bytes go straight to `OnData` without `NETPLAYMSG_Build` and without a frame; the
  // message is cut inside its prefix and is logged as a wrong module.
  const uint8_t cut[3] = {0, 9, 0};
  client_->OnData(cut, sizeof cut);
  EXPECT_EQ(Count("Wrong packet ID: module."), before + 1);
}

TEST_F(ReceiveTest, AnItemGivenWhileHoldingOneAsksFirst) {
  EnterOwnFigure();
  // The first gift reaches an empty hand and is taken at once; the second arrives while that item
  // is held, so a window asks first.
  Deliver(ZBXMSG_GIVEITEM, ZBXM_GIVEITEM{2, kStranger, kOwnId});
  EXPECT_EQ(Count("Zorbelix CLIENT: Player obj given."), 1) << "an empty hand takes it at once";
  Deliver(ZBXMSG_GIVEITEM, ZBXM_GIVEITEM{3, kStranger, kOwnId});
  EXPECT_EQ(Count("Zorbelix CLIENT: Player request for obj given."), 1);
  EXPECT_EQ(Count("Zorbelix Client: Start Window"), 1);
  // A gift for someone else is not ours to answer.
  Deliver(ZBXMSG_GIVEITEM, ZBXM_GIVEITEM{4, kStranger, kStranger});
  EXPECT_EQ(Count("Zorbelix CLIENT: Player request for obj given."), 1);
}

}  // namespace
