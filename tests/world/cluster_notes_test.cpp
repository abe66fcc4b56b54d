// What the nodes of a cluster tell each other: the envelope survives the trip and refuses what is
// not one, figure IDs inside world messages are exchanged, the other nodes' figures get stand-in
// IDs of their own that never collide, the roster knows where each player is, and a layer's copy
// takes only the items its owner can have laid.
#include <gtest/gtest.h>

#include <set>

#include "servers/zorbelix_server/cluster/cluster_wire.h"
#include "servers/zorbelix_server/cluster/nats_link.h"
#include "servers/zorbelix_server/cluster/player_roster.h"
#include "servers/zorbelix_server/cluster/remote_figures.h"
#include "servers/zorbelix_server/world/layer_state.h"

namespace {

PEER_FIGURE Figure(int32_t id, int16_t layer, const char* name) {
  PEER_FIGURE figure;
  figure.enter.id = id;
  figure.enter.layer = layer;
  figure.enter.x = 160;
  figure.enter.y = 160;
  std::snprintf(figure.enter.name, sizeof figure.enter.name, "%s", name);
  figure.account = 40 + id;
  return figure;
}

TEST(ClusterNotes, TheNatsAddressesAreShownWithoutTheirCredentials) {
  const struct {
    const char* servers;
    const char* shown;
  } cases[] = {
      {"nats://127.0.0.1:4222", "nats://127.0.0.1:4222"},
      {"nats://node:s3cret@10.0.0.5:4222", "nats://***@10.0.0.5:4222"},
      {"nats://tok3n@host:4222", "nats://***@host:4222"},
      {"nats://a:pw1@h1:4222, nats://h2:4222,nats://b:pw2@h3", "nats://***@h1:4222, nats://h2:4222,nats://***@h3"},
  };
  for (const auto& c : cases) EXPECT_EQ(NATS_ForDisplay(c.servers), c.shown) << c.servers;
}

}  // namespace

TEST(ClusterNotes, AnEnvelopeComesBackAsItWasAndBrokenOnesAreRefused) {
  CLUSTER_NOTE note;
  note.kind = CLUSTER_NOTE::KIND::SAID;
  note.node = "node-b";
  note.figure = 70000;
  note.layer = -3;
  note.account = 0x123456789AB;
  note.role = 2;
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Anna: hallo");
  chat.sender = 70000;
  note.message = ZBX_Build(chat);
  const std::vector<uint8_t> wire = CLUSTER_Encode(note);
  CLUSTER_NOTE back;
  ASSERT_TRUE(CLUSTER_Decode(wire.data(), wire.size(), &back));
  EXPECT_EQ(back.kind, note.kind);
  EXPECT_EQ(back.node, note.node);
  EXPECT_EQ(back.figure, note.figure);
  EXPECT_EQ(back.layer, note.layer);
  EXPECT_EQ(back.account, note.account);
  EXPECT_EQ(back.role, note.role);
  EXPECT_EQ(back.message, note.message);

  std::vector<uint8_t> wrongVersion = wire;
  wrongVersion[0] = 9;
  std::vector<uint8_t> wrongKind = wire;
  wrongKind[1] = 0;
  std::vector<uint8_t> longName = wire;
  longName[2] = 250;  // the name would run past the end
  const std::vector<uint8_t> refused[] = {{}, {wire.begin(), wire.begin() + 10}, wrongVersion, wrongKind, longName};
  for (const auto& data : refused) EXPECT_FALSE(CLUSTER_Decode(data.data(), data.size(), &back)) << data.size();
}

TEST(ClusterNotes, TheFigureIdInsideEveryCarriedMessageIsExchanged) {
  ZBXM_ENTERLAYER enter{};
  enter.id = 5;
  ZBXM_CHAT chat{};
  chat.sender = 5;
  chat.partner = 9;
  chat.privateFlag = 1;
  const struct {
    std::vector<uint8_t> message;
    std::function<int32_t(const std::vector<uint8_t>&)> idOf;
  } rows[] = {
      {ZBX_Build(enter), [](const auto& m) { ZBXM_ENTERLAYER r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_LEAVELAYER{5}), [](const auto& m) { ZBXM_LEAVELAYER r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_MOVE{5, 1, 2, 3, 4}), [](const auto& m) { ZBXM_MOVE r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_FACE{5, 3}), [](const auto& m) { ZBXM_FACE r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_GESTURE{5, 1}), [](const auto& m) { ZBXM_GESTURE r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_BODYPART{5, ZBX_PART_BODY, 2}), [](const auto& m) { ZBXM_BODYPART r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(ZBXM_LOOK{-1, -1, -1, 4, -1, -1, 5}), [](const auto& m) { ZBXM_LOOK r; ZBX_Read(m.data(), m.size(), &r); return r.id; }},
      {ZBX_Build(chat), [](const auto& m) { ZBXM_CHAT r; ZBX_Read(m.data(), m.size(), &r); return r.partner == 0 && r.privateFlag == 0 ? r.sender : -1; }},
  };
  for (const auto& row : rows) {
    std::vector<uint8_t> message = row.message;
    ASSERT_TRUE(CLUSTER_SetFigure(&message, 1000007)) << CLUSTER_MessageNumber(message);
    EXPECT_EQ(row.idOf(message), 1000007) << CLUSTER_MessageNumber(message);
  }
  std::vector<uint8_t> notCarried = ZBX_Build(ZBXM_NEWITEM{});
  EXPECT_FALSE(CLUSTER_SetFigure(&notCarried, 1));
  std::vector<uint8_t> tooShort = ZBX_Build(ZBXM_MOVE{});
  tooShort.resize(tooShort.size() - 4);
  EXPECT_FALSE(CLUSTER_SetFigure(&tooShort, 1));
}

// The clients keep a figure's ID in 16 bits in their menus: every stand-in fits, and a figure for
// which none is left is not shown rather than given one that clashes.
TEST(ClusterNotes, StandInsFitInSixteenBitsAndRunOutWithoutClashing) {
  REMOTE_FIGURES remote;
  int16_t left = -1;
  bool changed = false;
  std::set<uint32_t> seen;
  for (uint32_t id = 1; id <= REMOTE_LAST_ID - REMOTE_FIRST_ID + 1; ++id) {
    const uint32_t standIn = remote.Enter("a", id, Figure(static_cast<int32_t>(id), 0, "Anna"), &left, &changed);
    ASSERT_GE(standIn, REMOTE_FIRST_ID);
    ASSERT_LE(standIn, 32767u);
    ASSERT_TRUE(seen.insert(standIn).second);
  }
  EXPECT_EQ(remote.Enter("b", 1, Figure(1, 0, "Bert"), &left, &changed), 0u);
  EXPECT_FALSE(changed);
  EXPECT_EQ(remote.Find("b", 1).standIn, 0u);
  // A stand-in that is freed is handed out again.
  const uint32_t freed = remote.Leave("a", 7).standIn;
  EXPECT_EQ(remote.Enter("b", 1, Figure(1, 0, "Bert"), &left, &changed), freed);
}

TEST(ClusterNotes, RemoteFiguresGetDistinctStandInsThatFollowThemAndAreFreedWhenTheyGo) {
  REMOTE_FIGURES remote;
  int16_t left = -1;
  bool changed = false;
  // The same kernel ID on two nodes: two figures, neither with a kernel-range ID.
  const uint32_t annaOnA = remote.Enter("a", 5, Figure(5, 0, "Anna"), &left, &changed);
  const uint32_t bertOnB = remote.Enter("b", 5, Figure(5, 0, "Bert"), &left, &changed);
  EXPECT_NE(annaOnA, bertOnB);
  EXPECT_GE(annaOnA, REMOTE_FIRST_ID);
  EXPECT_GE(bertOnB, REMOTE_FIRST_ID);
  ASSERT_EQ(remote.On(0).size(), 2u);

  // Walking and a new look show in the entry a newcomer gets.
  remote.Apply("a", 5, ZBX_Build(ZBXM_MOVE{5, 0, 0, 7 * 64 + 10, 3 * 64 + 50}));
  remote.Apply("a", 5, ZBX_Build(ZBXM_BODYPART{5, ZBX_PART_HAIR, 4}));
  remote.Apply("a", 5, ZBX_Build(ZBXM_LOOK{-1, -1, -1, 5, -1, 1, 5}));
  const ZBXM_ENTERLAYER anna = remote.On(0).front();
  EXPECT_EQ(anna.id, static_cast<int32_t>(annaOnA));
  EXPECT_EQ(anna.x, 7 * 64 + 32);
  EXPECT_EQ(anna.y, 3 * 64 + 32);
  EXPECT_EQ(anna.hair, 4);
  EXPECT_EQ(anna.body, 5);
  EXPECT_EQ(anna.sex, 1);

  // A second entry on the same layer changes nothing; a layer change keeps the stand-in and says
  // which layer was left.
  EXPECT_EQ(remote.Enter("a", 5, Figure(5, 0, "Anna"), &left, &changed), annaOnA);
  EXPECT_FALSE(changed);
  EXPECT_EQ(remote.Enter("a", 5, Figure(5, 1, "Anna"), &left, &changed), annaOnA);
  EXPECT_TRUE(changed);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(remote.On(1).size(), 1u);

  // A node that goes takes its figures along; a freed stand-in is handed out again.
  const std::vector<REMOTE_FIGURES::PLACE> gone = remote.LeaveNode("a");
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].standIn, annaOnA);
  EXPECT_EQ(gone[0].layer, 1);
  EXPECT_EQ(remote.Find("a", 5).standIn, 0u);
  EXPECT_EQ(remote.Enter("c", 1, Figure(1, 0, "Cora"), &left, &changed), annaOnA);
  EXPECT_EQ(remote.Leave("b", 5).standIn, bertOnB);
  EXPECT_EQ(remote.Leave("b", 5).standIn, 0u);  // twice: unknown
  EXPECT_EQ(remote.LeaveLayer(0).size(), 1u);
  EXPECT_TRUE(remote.Nodes().empty());
}

TEST(ClusterNotes, TheRosterFollowsPlayersAcrossNodesAndIgnoresALateWordFromANodeTheyLeft) {
  PLAYER_ROSTER roster;
  const auto entry = [](const char* node, int64_t account, const char* name, int16_t layer) {
    PLAYER_ROSTER::ENTRY e;
    e.node = node;
    e.figure = 7;
    e.player.account = account;
    e.player.name = name;
    e.player.layer = layer;
    return e;
  };
  EXPECT_TRUE(roster.Here(entry("a", 1, "Anna", 0)));
  EXPECT_FALSE(roster.Here(entry("a", 1, "Anna", 1)));  // a layer change
  ASSERT_NE(roster.Find("ANNA"), nullptr);
  EXPECT_EQ(roster.Find("anna")->player.layer, 1);
  EXPECT_EQ(roster.Find("Ann"), nullptr);
  // Anna logs out of a and in on b; a's word that she left comes late and changes nothing.
  EXPECT_TRUE(roster.Here(entry("b", 1, "Anna", 0)));
  PLAYER_ROSTER::ENTRY gone;
  EXPECT_FALSE(roster.Went("a", 1, &gone));
  ASSERT_NE(roster.Find("Anna"), nullptr);
  EXPECT_EQ(roster.Find("Anna")->node, "b");
  // A node that goes takes its players along, no one else's.
  roster.Here(entry("b", 2, "Bert", 0));
  roster.Here(entry("c", 3, "Cora", 0));
  const std::vector<PLAYER_ROSTER::ENTRY> left = roster.WentNode("b");
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(roster.Find("Anna"), nullptr);
  EXPECT_NE(roster.Find("Cora"), nullptr);
  EXPECT_TRUE(roster.Went("c", 3, &gone));
  EXPECT_EQ(gone.player.name, "Cora");
}

TEST(ClusterNotes, AnItemTheOwnerTellsOfLiesOnlyOnAFreeSpawnPointOfItsType) {
  ZBX_LAYERDESC desc;
  desc.layer = 0;
  desc.spawns = {{{4, 4}, 0}, {{5, 5}, 11}};
  LAYER_STATE state(&desc);
  const struct {
    int32_t number;
    int16_t type;
    ZBX_SQUARE square;
    bool laid;
  } rows[] = {
      {7, 0, {4, 4}, true},
      {8, 0, {4, 4}, false},   // the spawn point is taken
      {7, 11, {5, 5}, false},  // the number is taken
      {9, 0, {5, 5}, false},   // another type's spawn point
      {9, 11, {6, 6}, false},  // no spawn point there
      {9, 11, {5, 5}, true},
  };
  for (const auto& row : rows) EXPECT_EQ(state.Put(row.number, row.type, row.square), row.laid) << row.number;
  EXPECT_EQ(state.Items().size(), 2u);
  // Taken here, it counts down to its return at its spawn point like any other.
  EXPECT_TRUE(state.Take(7, 1000, 30000));
  int32_t next = 100;
  EXPECT_TRUE(state.Spawn(30999, &next).empty());
  EXPECT_EQ(state.Spawn(31000, &next).size(), 1u);
  EXPECT_EQ(state.Clear().size(), 2u);
  EXPECT_TRUE(state.Items().empty());
}

TEST(ClusterNotes, APrivateLineAndAnOfferGetTheTwoFiguresTheReceiverKnows) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Privat von Anna: hallo");
  chat.sender = 5;
  chat.partner = 1000003;
  chat.privateFlag = 1;
  std::vector<uint8_t> line = ZBX_Build(chat);
  ASSERT_TRUE(CLUSTER_SetPartners(&line, 1000009, 2));
  ZBXM_CHAT got;
  ASSERT_TRUE(ZBX_Read(line.data(), static_cast<uint32_t>(line.size()), &got));
  EXPECT_EQ(got.sender, 1000009);
  EXPECT_EQ(got.partner, 2);
  EXPECT_EQ(got.privateFlag, 1);
  EXPECT_STREQ(got.text, "Privat von Anna: hallo");

  std::vector<uint8_t> offer = ZBX_Build(ZBXM_GIVEITEM{11, 5, 1000003});
  ASSERT_TRUE(CLUSTER_SetPartners(&offer, 0, 2));
  ZBXM_GIVEITEM given;
  ASSERT_TRUE(ZBX_Read(offer.data(), static_cast<uint32_t>(offer.size()), &given));
  EXPECT_EQ(given.type, 11);
  EXPECT_EQ(given.giver, 0);
  EXPECT_EQ(given.receiver, 2);

  std::vector<uint8_t> other = ZBX_Build(ZBXM_MOVE{5, 1, 2, 3, 4});
  EXPECT_FALSE(CLUSTER_SetPartners(&other, 1, 2));
}
