// The core as one node of a cluster, with the other nodes played by the test: an order from
// another node counts only with the rights the store gives its sender; an offer that reaches
// nobody goes back to its giver; a layer another node owns shows that node's items and asks it
// for every take.
#include <gtest/gtest.h>

#include <set>

#include "tests/world/core_harness.h"

namespace {

using worldtest::CoreWorld;
using worldtest::Got;
using worldtest::Promote;

// The other nodes: what the core asks of them is recorded; they own `owned` layers.
class FakePeers : public WORLD_PEERS {
 public:
  void Entered(const PEER_FIGURE&) override {}
  void Left(int16_t, uint32_t) override {}
  void Did(int16_t, uint32_t, const std::vector<uint8_t>&) override {}
  void Said(int16_t, uint32_t, int64_t, ACCOUNT_ROLE, const std::vector<uint8_t>&) override {}
  std::vector<ZBXM_ENTERLAYER> Others(int16_t) const override { return {}; }
  CLAIM ClaimLogin(int64_t) override { return CLAIM::OK; }
  void ReleaseLogin(int64_t) override {}
  void LoggedIn(const PEER_FIGURE&) override {}
  void LoggedOut(int64_t) override {}
  bool FindPlayer(const std::string&, PEER_PLAYER*) const override { return false; }
  bool Tell(uint32_t, const std::vector<uint8_t>&, int64_t, ACCOUNT_ROLE) override { return false; }
  bool Give(int16_t, const ZBXM_GIVEITEM&, int64_t, ACCOUNT_ROLE) override { return false; }
  bool AskCard(uint32_t, uint32_t) override { return false; }
  void Order(const PEER_PLAYER&, const std::string&, const std::string&, uint32_t, int64_t, const std::string&) override {}
  void Announce(const std::string&, int16_t) override {}
  LAYER_OWNER Owner(int16_t layer) const override { return owned.count(layer) ? LAYER_OWNER::ELSEWHERE : LAYER_OWNER::HERE; }
  void Shared(int16_t, const std::vector<uint8_t>&) override {}
  void SharedLine(int16_t, const std::string&) override {}
  void AskTake(int16_t layer, int32_t item, uint32_t id, int64_t) override { takes.push_back({layer, item, id}); }
  void AskEvent(int16_t, const std::string&, int32_t, const std::string&, uint32_t, int64_t, const std::string&) override {}
  void AskVote(int16_t, int64_t account, const std::vector<uint8_t>& answer) override { votes.push_back({account, answer}); }

  std::set<int16_t> owned;
  struct TAKE {
    int16_t layer;
    int32_t item;
    uint32_t id;
  };
  std::vector<TAKE> takes;
  std::vector<std::pair<int64_t, std::vector<uint8_t>>> votes;
};

// A world whose core is a node among the fake peers.
struct NodeWorld : CoreWorld {
  NodeWorld() { core->JoinCluster(&peers); }
  int64_t AccountOf(const std::string& name) {
    ACCOUNT account;
    EXPECT_EQ(store.Find(name, &account), STORE_RESULT::OK) << name;
    return account.id;
  }
  FakePeers peers;
};

TEST(WorldPeerRequests, AnOrderFromAnotherNodeCountsOnlyWithTheRightsTheStoreGivesItsSender) {
  NodeWorld w;
  w.Join(1, "Anna");
  w.core->UserRemoved(1);  // room for three: her account stays
  w.Join(2, "Bert");
  w.Join(3, "Mona");
  Promote(&w, 3, "Mona", 4);
  w.Join(5, "Olaf");
  Promote(&w, 5, "Olaf", 6);
  ASSERT_EQ(w.store.SetRole("Olaf", ACCOUNT_ROLE::OPERATOR), STORE_RESULT::OK);  // the store's role counts
  const int64_t anna = w.AccountOf("Anna"), mona = w.AccountOf("Mona"), olaf = w.AccountOf("Olaf");
  const struct {
    int64_t account;
    const char* name;
    const char* order;
    const char* target;
    const char* value;
    const char* answer;  // "" refused without a word
    bool kicked;         // Bert is disconnected
  } cases[] = {
      {anna, "Anna", "kick", "Bert", "", "", false},             // a plain user's node asks
      {olaf, "Mona", "kick", "Bert", "", "", false},             // the account is not that moderator's
      {mona, "Mona", "dance", "Bert", "", "", false},            // no such order
      {mona, "Mona", "mute", "Bert", "0", "", false},            // minutes out of range
      {mona, "Mona", "warp", "Bert", "9", "", false},            // no such layer
      {mona, "Mona", "kick", "Olaf", "", "Das darfst Du mit Olaf nicht tun.", false},
      {mona, "Mona", "kick", "Niemand", "", "Niemand ist nicht da.", false},
      {mona, "Mona", "warp", "Olaf", "1", "Olaf wird auf Ebene 1 geschickt.", false},  // anyone may be warped
      {olaf, "Olaf", "mute", "Mona", "3", "Mona ist stummgeschaltet.", false},
      {mona, "Mona", "kick", "bert", "", "Bert wurde hinausgeworfen.", true},
  };
  for (const auto& c : cases) {
    w.outbox.disconnected.clear();
    EXPECT_EQ(w.core->OrderFromPeer(c.account, c.name, c.order, c.target, c.value), c.answer) << c.name << " " << c.order;
    EXPECT_EQ(!w.outbox.disconnected.empty(), c.kicked) << c.name << " " << c.order;
  }
  EXPECT_TRUE(Got(w, 2, "Du wurdest von einem Moderator hinausgeworfen."));
  EXPECT_EQ(w.core->Sessions().at(6).warpLayer, 1);
}

TEST(WorldPeerRequests, AnOfferThatReachesNobodyGoesBackToItsGiver) {
  NodeWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bert");
  const int64_t anna = w.AccountOf("Anna");
  // An offer from another node for a user who has gone to another layer, or left, is refused.
  ZBXM_GIVEITEM offer{0, 1000001, 2};
  EXPECT_FALSE(w.core->GiveFromPeer(1, offer, anna, ACCOUNT_ROLE::USER));
  offer.receiver = 9;
  EXPECT_FALSE(w.core->GiveFromPeer(0, offer, anna, ACCOUNT_ROLE::USER));

  // Back with the giver, whose client takes it as an offer from themselves.
  w.core->GiveBack(1, anna, 11);
  ASSERT_EQ(w.outbox.Of<ZBXM_GIVEITEM>(1, ZBXMSG_GIVEITEM).size(), 1u);
  const ZBXM_GIVEITEM back = w.outbox.Of<ZBXM_GIVEITEM>(1, ZBXMSG_GIVEITEM).back();
  EXPECT_EQ(back.type, 11);
  EXPECT_EQ(back.giver, 1);
  EXPECT_EQ(back.receiver, 1);
  w.Send(1, ZBXM_ACCEPTITEM{1, 11});
  ACCOUNT stored;
  ASSERT_EQ(w.store.Find("Anna", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.heldItem, 11);
  // Not for a user of another account who now has the giver's ID.
  w.core->GiveBack(2, anna, 0);
  EXPECT_TRUE(w.outbox.Of<ZBXM_GIVEITEM>(2, ZBXMSG_GIVEITEM).empty());
}

TEST(WorldPeerRequests, ALayerAnotherNodeOwnsShowsItsItemsAndAsksItForEveryTake) {
  NodeWorld w;
  w.peers.owned = {0};
  w.Join(1, "Anna");
  // The items this node laid out itself go when the owner becomes known.
  ASSERT_EQ(w.outbox.Of<ZBXM_NEWITEM>(1, ZBXMSG_NEWITEM).size(), 2u);
  w.core->ForgetLayerState(0, true);
  EXPECT_EQ(w.outbox.Of<ZBXM_ITEMREMOVED>(1, ZBXMSG_ITEMREMOVED).size(), 2u);
  EXPECT_TRUE(w.core->Layer(0)->Items().empty());
  w.RunUntil(120000);  // nothing spawns here any more
  EXPECT_TRUE(w.core->Layer(0)->Items().empty());

  // The owner's items, under its numbers; one where this world has no spawn point is dropped.
  const std::vector<uint8_t> owners[] = {ZBX_Build(ZBXM_NEWITEM{0, 41, 4 * 64 + 32, 4 * 64 + 32}),
                                         ZBX_Build(ZBXM_NEWITEM{0, 42, 7 * 64 + 32, 1 * 64 + 32}),
                                         ZBX_Build(ZBXM_NEWITEM{0, 41, 4 * 64 + 32, 4 * 64 + 32})};
  for (const auto& message : owners) w.core->StateFromOwner(0, message);
  ASSERT_EQ(w.core->Layer(0)->Items().size(), 1u);
  EXPECT_EQ(w.core->Layer(0)->Items().begin()->first, 41);
  EXPECT_EQ(w.outbox.Of<ZBXM_NEWITEM>(1, ZBXMSG_NEWITEM).back().item, 41);
  EXPECT_EQ(w.outbox.Of<ZBXM_NEWITEM>(1, ZBXMSG_NEWITEM).size(), 3u);

  // A take is the owner's to decide: no answer here until it comes.
  w.Send(1, ZBXM_ITEMTAKEN{41});
  ASSERT_EQ(w.peers.takes.size(), 1u);
  EXPECT_EQ(w.peers.takes[0].item, 41);
  EXPECT_EQ(w.peers.takes[0].id, 1u);
  EXPECT_TRUE(w.outbox.Of<ZBXM_TAKEOK>(1, ZBXMSG_TAKEOK).empty());
  w.core->TakeAnswered(1, w.AccountOf("Anna"), 41, 0);
  ASSERT_EQ(w.outbox.Of<ZBXM_TAKEOK>(1, ZBXMSG_TAKEOK).size(), 1u);
  EXPECT_EQ(w.outbox.Of<ZBXM_TAKEOK>(1, ZBXMSG_TAKEOK).back().item, 41);
  ACCOUNT stored;
  ASSERT_EQ(w.store.Find("Anna", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.heldItem, 0);
  // The owner says it is gone; a refusal for someone holding an item already is a NOTTAKEN.
  w.core->StateFromOwner(0, ZBX_Build(ZBXM_ITEMREMOVED{41, 0}));
  EXPECT_TRUE(w.core->Layer(0)->Items().empty());
  w.core->TakeAnswered(1, w.AccountOf("Anna"), 43, 0);
  EXPECT_EQ(w.outbox.Of<ZBXM_NOTTAKEN>(1, ZBXMSG_NOTTAKEN).size(), 1u);
}

TEST(WorldPeerRequests, APrivateLineOrAnOfferFromAnotherNodeKeepsToTheIgnoreList) {
  NodeWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bert");
  const int64_t bert = w.AccountOf("Bert");
  worldtest::Say(&w, 1, "Anna", "/ignore Bert");
  ASSERT_TRUE(Got(w, 1, "Bert wird ignoriert."));
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Privat von Bert: hallo");
  chat.sender = 1000001;
  chat.partner = 1;
  chat.privateFlag = 1;
  const struct {
    ACCOUNT_ROLE role;
    size_t heard;  // lines and offers Anna has after it
  } rows[] = {{ACCOUNT_ROLE::USER, 0}, {ACCOUNT_ROLE::MODERATOR, 1}};
  for (const auto& row : rows) {
    // Delivered or dropped, the note found its receiver: nothing goes back.
    EXPECT_TRUE(w.core->TellFromPeer(1, ZBX_Build(chat), bert, row.role));
    EXPECT_TRUE(w.core->GiveFromPeer(0, ZBXM_GIVEITEM{0, 1000001, 1}, bert, row.role));
    EXPECT_EQ(worldtest::ChatLines(w, 1).size(), row.heard);
    EXPECT_EQ(w.outbox.Of<ZBXM_GIVEITEM>(1, ZBXMSG_GIVEITEM).size(), row.heard);
  }
  EXPECT_FALSE(w.core->TellFromPeer(9, ZBX_Build(chat), bert, ACCOUNT_ROLE::USER));
}

}  // namespace
