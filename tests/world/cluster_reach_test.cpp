// Players of two nodes reach each other and share the layers' state: a private line, an offer and
// the orders of a moderator arrive on the other node with the answers the sender gets on one
// server; friends hear a player of the other node come and go; announcements reach everyone; the
// owner of a layer alone decides who takes an item, and both nodes show the same items.
#include <signal.h>

#include <algorithm>
#include <set>
#include <thread>

#include "servers/zorbelix_server/cluster/cluster_wire.h"
#include "servers/zorbelix_server/cluster/nats_link.h"
#include "tests/world/cluster_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::AllLines;
using worldtest::ClusterWorld;
using worldtest::EntryOf;
using worldtest::Pump;
using worldtest::Say;
using worldtest::Settle;
using worldtest::WorldClient;

// `c` (figure `name`) says `line` privately to the figure it knows as `partner`.
void Tell(WorldClient* c, const std::string& name, int32_t partner, const std::string& line) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Privat von %s: %s", name.c_str(), line.c_str());
  chat.sender = static_cast<int32_t>(c->id);
  chat.partner = partner;
  chat.privateFlag = 1;
  c->Send(chat);
}

// The CHAT `c` received with `text`; sender -1 when none.
ZBXM_CHAT ChatWith(const WorldClient& c, const std::string& text) {
  ZBXM_CHAT found{};
  found.sender = -1;
  for (const auto& chat : c.Received<ZBXM_CHAT>(ZBXMSG_CHAT)) {
    if (text == chat.text) found = chat;
  }
  return found;
}

// The items `c` has been shown on its layer and not seen go, as (number, type).
std::set<std::pair<int32_t, int16_t>> ItemsSeen(const WorldClient& c) {
  std::set<std::pair<int32_t, int16_t>> items;
  for (const auto& m : c.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM)) items.insert({m.item, m.type});
  for (const auto& m : c.Received<ZBXM_ITEMREMOVED>(ZBXMSG_ITEMREMOVED)) {
    for (auto it = items.begin(); it != items.end();) it = it->first == m.subject ? items.erase(it) : std::next(it);
  }
  return items;
}

bool Removed(const WorldClient& c, int32_t item) {
  const auto removed = c.Received<ZBXM_ITEMREMOVED>(ZBXMSG_ITEMREMOVED);
  return std::any_of(removed.begin(), removed.end(), [item](const ZBXM_ITEMREMOVED& m) { return m.subject == item; });
}

// Whether `c` got TAKEOK (1) or NOTTAKEN (0) for its take of `item`; -1 while neither.
int TakeResult(const WorldClient& c, int32_t item) {
  for (const auto& ok : c.Received<ZBXM_TAKEOK>(ZBXMSG_TAKEOK)) {
    if (ok.item == item) return 1;
  }
  return c.Received<ZBXM_NOTTAKEN>(ZBXMSG_NOTTAKEN).empty() ? -1 : 0;
}

class ClusterReach : public ClusterWorld {
 protected:
  // Starts alpha (owning layer 0) and beta (owning layer 1) and waits until beta knows that.
  void StartNodes() {
    folderA_ = NodeFolder("alpha", "0");
    folderB_ = NodeFolder("beta", "1");
    nodeA_ = StartNode(*folderA_, &portA_);
    nodeB_ = StartNode(*folderB_, &portB_);
    ASSERT_TRUE(portA_ && portB_);
    ASSERT_FALSE(nodeB_->WaitForLine("layer 0 is owned by alpha", seconds(10)).empty()) << AllLines(nodeB_.get());
  }

  // Registers `name` on node alpha and logs out again (the login is free once alpha saw it go).
  void RegisterOnly(const std::string& name) {
    {
      WorldClient c(portA_);
      c.Register(name, "geheim1");
      ASSERT_TRUE(Pump({&c}, [&] { return c.LoginResult() != 0; }));
      ASSERT_GT(c.LoginResult(), 0);
    }
    ASSERT_FALSE(nodeA_->WaitForLine(name + " (", seconds(10)).empty()) << AllLines(nodeA_.get());
  }

  void SetRole(const std::string& name, const std::string& role) {
    std::string printed;
    ASSERT_EQ(RunCommand(*folderA_, {"user", "role", name, role}, &printed), 0) << printed;
  }

  std::unique_ptr<worldtest::WorldFolder> folderA_, folderB_;
  std::unique_ptr<ChildProcess> nodeA_, nodeB_;
  uint16_t portA_ = 0, portB_ = 0;
};

TEST_F(ClusterReach, APrivateLineAnOfferAndAModeratorsOrdersReachAPlayerOnTheOtherNode) {
  StartNodes();
  RegisterOnly("Anna");
  RegisterOnly("Mona");
  SetRole("Anna", "moderator");
  SetRole("Mona", "moderator");
  WorldClient bert(portB_);
  bert.Register("Bert", "geheim1");
  WorldClient mona(portB_);
  mona.Login("Mona", "geheim1");
  WorldClient anna(portA_);
  anna.Login("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert, &mona}, [&] {
    return EntryOf(anna, "Bert").id != 0 && EntryOf(anna, "Mona").id != 0 && EntryOf(bert, "Anna").id != 0;
  }, 10000))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const int32_t bertAtAnna = EntryOf(anna, "Bert").id;
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;

  // A private line each way: the receiver sees it from the sender's figure as it knows it, the
  // sender sees it as sent.
  Tell(&anna, "Anna", bertAtAnna, "Hallo Bert");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] {
    return ChatWith(bert, "Privat von Anna: Hallo Bert").sender != -1 && anna.HasLine("Privat von Anna: Hallo Bert");
  })) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const ZBXM_CHAT heard = ChatWith(bert, "Privat von Anna: Hallo Bert");
  EXPECT_EQ(heard.sender, annaAtBert);
  EXPECT_EQ(heard.partner, static_cast<int32_t>(bert.id));
  EXPECT_EQ(heard.privateFlag, 1);
  Tell(&bert, "Bert", annaAtBert, "Hallo Anna");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return ChatWith(anna, "Privat von Bert: Hallo Anna").sender != -1; }));
  EXPECT_EQ(ChatWith(anna, "Privat von Bert: Hallo Anna").sender, bertAtAnna);

  // Anna opens Bert's card: his node answers with his town, hobbies and stats under the ID she
  // knows him by.
  anna.Send(ZBXM_REQUESTINFO{bertAtAnna});
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return !anna.Received<ZBXM_FIGURINFO>(ZBXMSG_FIGURINFO).empty(); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const ZBXM_FIGURINFO card = anna.Received<ZBXM_FIGURINFO>(ZBXMSG_FIGURINFO).back();
  EXPECT_EQ(card.id, bertAtAnna);
  EXPECT_STREQ(card.town, "Musterstadt");
  EXPECT_EQ(card.hobbies[0], 1);
  EXPECT_EQ(card.stats[0], 4);

  // Anna takes an item on her layer and gives it to Bert; he accepts it and can give it back, so
  // it has moved once each way.
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return !ItemsSeen(anna).empty(); }));
  const auto [item, type] = *ItemsSeen(anna).begin();
  anna.Send(ZBXM_ITEMTAKEN{item});
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return TakeResult(anna, item) == 1; }));
  anna.Send(ZBXM_GIVEITEM{type, static_cast<int32_t>(anna.id), bertAtAnna});
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return !bert.Received<ZBXM_GIVEITEM>(ZBXMSG_GIVEITEM).empty(); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const ZBXM_GIVEITEM offer = bert.Received<ZBXM_GIVEITEM>(ZBXMSG_GIVEITEM).back();
  EXPECT_EQ(offer.type, type);
  EXPECT_EQ(offer.giver, annaAtBert);
  EXPECT_EQ(offer.receiver, static_cast<int32_t>(bert.id));
  bert.Send(ZBXM_ACCEPTITEM{static_cast<int32_t>(bert.id), type});
  bert.Send(ZBXM_GIVEITEM{type, static_cast<int32_t>(bert.id), annaAtBert});
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return !anna.Received<ZBXM_GIVEITEM>(ZBXMSG_GIVEITEM).empty(); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_EQ(anna.Received<ZBXM_GIVEITEM>(ZBXMSG_GIVEITEM).back().giver, bertAtAnna);

  // The orders of a moderator, with the answers she gets on one server.
  const struct {
    const char* line;
    const char* answer;      // what Anna hears
    const char* bertHears;   // "" nothing
  } orders[] = {
      {"/mute Bert 5", "Bert ist stummgeschaltet.", "Du wurdest f\xFCr 5 Minuten stummgeschaltet."},
      {"/warp Bert 1", "Bert wird auf Ebene 1 geschickt.", ""},
      {"/kick Mona", "Das darfst Du mit Mona nicht tun.", ""},
      {"/kick Niemand", "Niemand ist nicht da.", ""},
  };
  for (const auto& order : orders) {
    Say(&anna, "Anna", order.line);
    ASSERT_TRUE(Pump({&anna, &bert, &mona}, [&] { return anna.HasLine(order.answer); }))
        << order.line << "\n" << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
    if (*order.bertHears) {
      EXPECT_TRUE(bert.HasLine(order.bertHears)) << order.line;
    }
  }
  ASSERT_FALSE(bert.Received<ZBXM_WARPCMD>(ZBXMSG_WARPCMD).empty());
  EXPECT_EQ(bert.Received<ZBXM_WARPCMD>(ZBXMSG_WARPCMD).back().id, static_cast<int32_t>(bert.id));
  EXPECT_EQ(bert.Received<ZBXM_WARPCMD>(ZBXMSG_WARPCMD).back().layer, 1);
  // Muted on his own node: his line stays there.
  Say(&bert, "Bert", "Hoert mich wer?");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return bert.HasLine("Du bist stummgeschaltet."); }));
  EXPECT_FALSE(anna.HasLine("Bert: Hoert mich wer?"));
  EXPECT_FALSE(mona.Lost());

  Say(&anna, "Anna", "/kick Bert");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return anna.HasLine("Bert wurde hinausgeworfen.") && bert.Lost(); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_TRUE(bert.HasLine("Du wurdest von einem Moderator hinausgeworfen."));
}

TEST_F(ClusterReach, FriendsHearAPlayerOfTheOtherNodeComeAndGoAndAnnouncementsReachEveryone) {
  StartNodes();
  RegisterOnly("Anna");
  SetRole("Anna", "moderator");
  WorldClient bert(portB_);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&bert}, [&] { return EntryOf(bert, "Bert").id != 0; }));
  Say(&bert, "Bert", "/freund Anna");
  ASSERT_TRUE(Pump({&bert}, [&] { return bert.HasLine("Anna ist jetzt Dein Freund."); }));

  auto anna = std::make_unique<WorldClient>(portA_);
  anna->Login("Anna", "geheim1");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return bert.HasLine("Anna ist jetzt online."); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  Say(&bert, "Bert", "/freunde");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return bert.HasLine("  Anna - online, Ebene 0"); }));

  // A moderator's announcement and the operator's of the other node's control socket.
  Say(anna.get(), "Anna", "/announce Gleich gibt es Kuchen");
  std::string printed;
  ASSERT_EQ(RunCommand(*folderA_, {"announce", "Wartung um acht"}, &printed), 0) << printed;
  const auto boxes = [&] {
    std::vector<std::string> first;
    for (const auto& box : bert.Received<ZBXM_MESSAGEBOX>(ZBXMSG_MESSAGEBOX)) first.push_back(box.lines[0]);
    return first;
  };
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return boxes().size() >= 2; })) << AllLines(nodeB_.get());
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Gleich gibt es Kuchen", "Wartung um acht"}));
  // The broadcast figure visits Bert's layer on his node too.
  EXPECT_EQ(EntryOf(bert, "Bildrechner").id, static_cast<int32_t>(WORLD_BROADCAST_ID));

  anna.reset();
  ASSERT_TRUE(Pump({&bert}, [&] { return bert.HasLine("Anna ist jetzt offline."); })) << AllLines(nodeB_.get());
}

TEST_F(ClusterReach, TheOwnerOfALayerAloneDecidesWhoTakesAnItem) {
  StartNodes();
  WorldClient anna(portA_);
  anna.Register("Anna", "geheim1");
  WorldClient bert(portB_);
  bert.Register("Bert", "geheim1");
  WorldClient cora(portB_);
  cora.Register("Cora", "geheim1");
  // Both nodes show the owner's items under the owner's numbers.
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return ItemsSeen(anna).size() == 2 && ItemsSeen(bert) == ItemsSeen(anna) && ItemsSeen(cora) == ItemsSeen(anna);
  })) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const auto items = ItemsSeen(anna);
  const int32_t first = items.begin()->first;
  const int32_t second = std::next(items.begin())->first;

  // A player of the other node takes one: everyone sees it go.
  bert.Send(ZBXM_ITEMTAKEN{first});
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] { return TakeResult(bert, first) != -1 && Removed(anna, first) && Removed(cora, first); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_EQ(TakeResult(bert, first), 1);

  // Two players on the two nodes take the other at the same moment: exactly one gets it.
  anna.Send(ZBXM_ITEMTAKEN{second});
  cora.Send(ZBXM_ITEMTAKEN{second});
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return TakeResult(anna, second) != -1 && TakeResult(cora, second) != -1 && Removed(bert, second);
  })) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_EQ(TakeResult(anna, second) + TakeResult(cora, second), 1);

  // A newcomer on the other node finds neither.
  WorldClient dora(portB_);
  dora.Register("Dora", "geheim1");
  ASSERT_TRUE(Pump({&dora}, [&] { return EntryOf(dora, "Dora").id != 0; }));
  Settle({&dora, &anna}, 500);
  EXPECT_TRUE(ItemsSeen(dora).empty());
}

TEST_F(ClusterReach, AnOrderCountsOnlyFromTheNodeWhereItsModeratorIsLoggedIn) {
  StartNodes();
  RegisterOnly("Mona");
  SetRole("Mona", "moderator");
  // The test listens on NATS as a node would, and learns Mona's account from her login there.
  NATS_LINK link;
  std::string error;
  ASSERT_TRUE(link.Connect(nats_->Address(), "test", &error)) << error;
  link.Subscribe("zorbelix.nodes");
  WorldClient mona(portA_);
  mona.Login("Mona", "geheim1");
  WorldClient bert(portB_);
  bert.Register("Bert", "geheim1");
  int64_t monaAccount = 0;
  ASSERT_TRUE(Pump({&mona, &bert}, [&] {
    for (const NATS_INBOUND& inbound : link.Take()) {
      CLUSTER_NOTE note;
      if (CLUSTER_Decode(inbound.data.data(), inbound.data.size(), &note) && note.kind == CLUSTER_NOTE::KIND::CAME &&
          std::string(note.message.begin(), note.message.end()) == "Mona") {
        monaAccount = note.account;
      }
    }
    return monaAccount != 0 && EntryOf(bert, "Bert").id != 0;
  }));

  // An order in Mona's name from a node she is not logged in on is refused there.
  CLUSTER_NOTE order;
  order.kind = CLUSTER_NOTE::KIND::ORDER;
  order.node = "gamma";
  order.figure = 1;
  order.account = monaAccount;
  const std::string text = "kick\nBert\n\nMona";
  order.message.assign(text.begin(), text.end());
  link.Publish("zorbelix.node.beta", CLUSTER_Encode(order));
  EXPECT_FALSE(nodeB_->WaitForLine("is not logged in there", seconds(5)).empty()) << AllLines(nodeB_.get());
  Settle({&mona, &bert}, 300);
  EXPECT_FALSE(bert.Lost());
  // From the node she is logged in on, it counts.
  order.node = "alpha";
  link.Publish("zorbelix.node.beta", CLUSTER_Encode(order));
  EXPECT_TRUE(Pump({&mona, &bert}, [&] { return bert.Lost(); })) << AllLines(nodeB_.get());
}

TEST_F(ClusterReach, APollStartedAndAnsweredOnTwoNodesCountsEveryAnswerOnce) {
  StartNodes();
  RegisterOnly("Anna");
  SetRole("Anna", "moderator");
  // Layer 0 belongs to alpha; Anna and Cora are on beta.
  WorldClient anna(portB_);
  anna.Login("Anna", "geheim1");
  WorldClient cora(portB_);
  cora.Register("Cora", "geheim1");
  WorldClient bert(portA_);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return EntryOf(anna, "Bert").id != 0 && EntryOf(anna, "Cora").id != 0 && EntryOf(bert, "Anna").id != 0;
  }, 10000)) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());

  // The owner answers a poll it will not start.
  Say(&anna, "Anna", "/poll 5 Kuchen? ; Ja");
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return anna.HasLine("Umfrage nicht gestartet: 2 bis 4 Antworten, keine andere Umfrage auf der Ebene.");
  })) << AllLines(nodeA_.get());

  Say(&anna, "Anna", "/poll 5 Kuchen? ; Ja ; Nein");
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return !anna.Received<ZBXM_QUERY>(ZBXMSG_QUERY).empty() && !bert.Received<ZBXM_QUERY>(ZBXMSG_QUERY).empty() &&
           !cora.Received<ZBXM_QUERY>(ZBXMSG_QUERY).empty();
  })) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_EQ(std::string(cora.Received<ZBXM_QUERY>(ZBXMSG_QUERY).back().question), "Kuchen?");
  EXPECT_EQ(EntryOf(cora, "Bildrechner").id, static_cast<int32_t>(WORLD_BROADCAST_ID));
  anna.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(anna.id), 0});
  anna.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(anna.id), 1});  // once per user
  cora.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(cora.id), 0});
  bert.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(bert.id), 1});

  const auto results = [](const WorldClient& c) { return c.Received<ZBXM_QUERYRESULT>(ZBXMSG_QUERYRESULT); };
  ASSERT_TRUE(Pump({&anna, &bert, &cora}, [&] {
    return !results(anna).empty() && !results(bert).empty() && !results(cora).empty() &&
           worldtest::Left(cora, static_cast<int32_t>(WORLD_BROADCAST_ID));
  }, 15000)) << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  for (const WorldClient* c : {&anna, &bert, &cora}) {
    const ZBXM_QUERYRESULT result = results(*c).back();
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.votes[0], 2);
    EXPECT_EQ(result.votes[1], 1);
    EXPECT_EQ(result.total, 3);
  }
}

TEST_F(ClusterReach, ANodeThatStopsHearingALayerTakesItsItemsAfreshOnTheNextVisit) {
  StartNodes();
  {
    WorldClient bert(portB_);
    bert.Register("Bert", "geheim1");
    ASSERT_TRUE(Pump({&bert}, [&] { return ItemsSeen(bert).size() == 2; })) << AllLines(nodeB_.get());
  }
  // Nobody is on the layer on beta while an item is taken on alpha.
  ASSERT_FALSE(nodeB_->WaitForLine("Bert (", seconds(10)).empty());
  WorldClient anna(portA_);
  anna.Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna}, [&] { return ItemsSeen(anna).size() == 2; }));
  const int32_t taken = ItemsSeen(anna).begin()->first;
  anna.Send(ZBXM_ITEMTAKEN{taken});
  ASSERT_TRUE(Pump({&anna}, [&] { return TakeResult(anna, taken) == 1 && Removed(anna, taken); }));

  WorldClient cora(portB_);
  cora.Register("Cora", "geheim1");
  ASSERT_TRUE(Pump({&cora, &anna}, [&] { return ItemsSeen(cora).size() == 1; })) << AllLines(nodeB_.get());
  Settle({&cora, &anna}, 300);
  EXPECT_EQ(ItemsSeen(cora), ItemsSeen(anna));
}

TEST_F(ClusterReach, ALineOrAnOfferForAPlayerWhoHasLeftIsAnsweredSoThatNothingIsLost) {
  StartNodes();
  NATS_LINK link;
  std::string error;
  ASSERT_TRUE(link.Connect(nats_->Address(), "test", &error)) << error;
  link.Subscribe("zorbelix.node.test");
  // Figure 999 is nobody on beta.
  CLUSTER_NOTE give;
  give.kind = CLUSTER_NOTE::KIND::GIVE;
  give.node = "test";
  give.layer = 0;
  give.figure = 999;
  give.account = 42;
  give.message = ZBX_Build(ZBXM_GIVEITEM{11, 5, 1000001});
  CLUSTER_NOTE tell = give;
  tell.kind = CLUSTER_NOTE::KIND::TELL;
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Privat von Anna: hallo");
  chat.sender = 5;
  chat.partner = 1000001;
  chat.privateFlag = 1;
  tell.message = ZBX_Build(chat);
  link.Publish("zorbelix.node.beta", CLUSTER_Encode(give), "zorbelix.node.test");
  link.Publish("zorbelix.node.beta", CLUSTER_Encode(tell), "zorbelix.node.test");

  std::vector<CLUSTER_NOTE> answers;
  for (int i = 0; i < 100 && answers.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const NATS_INBOUND& inbound : link.Take()) {
      CLUSTER_NOTE note;
      if (CLUSTER_Decode(inbound.data.data(), inbound.data.size(), &note)) answers.push_back(note);
    }
  }
  ASSERT_EQ(answers.size(), 2u) << AllLines(nodeB_.get());
  const auto find = [&](CLUSTER_NOTE::KIND kind) {
    for (const CLUSTER_NOTE& note : answers) {
      if (note.kind == kind) return note;
    }
    return CLUSTER_NOTE{};
  };
  // The offer goes back to its giver whole; the sender of the line hears that the partner is gone.
  const CLUSTER_NOTE back = find(CLUSTER_NOTE::KIND::GIVEBACK);
  EXPECT_EQ(back.node, "beta");
  EXPECT_EQ(back.figure, 5u);
  EXPECT_EQ(back.account, 42);
  EXPECT_EQ(back.message, give.message);
  const CLUSTER_NOTE line = find(CLUSTER_NOTE::KIND::LINE);
  EXPECT_EQ(line.figure, 5u);
  EXPECT_EQ(line.account, 42);
  EXPECT_EQ(std::string(line.message.begin(), line.message.end()), WORLD_PARTNER_GONE);
}

TEST_F(ClusterReach, APlayerOfANodeThatDiedAndCameBackAtOnceIsOfflineForTheOthers) {
  StartNodes();
  RegisterOnly("Bert");
  WorldClient anna(portB_);
  anna.Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna}, [&] { return EntryOf(anna, "Anna").id != 0; }));
  Say(&anna, "Anna", "/freund Bert");
  WorldClient bert(portA_);
  bert.Login("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return anna.HasLine("Bert ist jetzt online."); })) << AllLines(nodeB_.get());

  // alpha dies and starts again before the others miss its beat.
  nodeA_->Signal(SIGKILL);
  ASSERT_EQ(nodeA_->Wait(seconds(10)), -1);
  nodeA_ = StartNode(*folderA_, &portA_);
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return anna.HasLine("Bert ist jetzt offline."); }, 3000)) << AllLines(nodeB_.get());
  Say(&anna, "Anna", "/freunde");
  ASSERT_TRUE(Pump({&anna}, [&] { return anna.HasLine("  Bert - offline"); }));
}

TEST_F(ClusterReach, ALayerNoNodeNamesGoesByItsNumberAmongTheRunningNodes) {
  folderA_ = NodeFolder("alpha", "");
  folderB_ = NodeFolder("beta", "");
  nodeA_ = StartNode(*folderA_, &portA_);
  nodeB_ = StartNode(*folderB_, &portB_);
  ASSERT_TRUE(portA_ && portB_);
  // Layer 0 goes to the first name, layer 1 to the second, on both nodes.
  for (ChildProcess* node : {nodeA_.get(), nodeB_.get()}) {
    ASSERT_FALSE(node->WaitForLine("layer 0 is owned by alpha", seconds(10)).empty()) << AllLines(node);
    ASSERT_FALSE(node->WaitForLine("layer 1 is owned by beta", seconds(10)).empty()) << AllLines(node);
  }
  WorldClient anna(portA_);
  anna.Register("Anna", "geheim1");
  WorldClient bert(portB_);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return ItemsSeen(anna).size() == 2 && ItemsSeen(bert) == ItemsSeen(anna); }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  const int32_t item = ItemsSeen(anna).begin()->first;
  anna.Send(ZBXM_ITEMTAKEN{item});
  bert.Send(ZBXM_ITEMTAKEN{item});
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return TakeResult(anna, item) != -1 && TakeResult(bert, item) != -1; }))
      << AllLines(nodeA_.get()) << AllLines(nodeB_.get());
  EXPECT_EQ(TakeResult(anna, item) + TakeResult(bert, item), 1);
}

}  // namespace
