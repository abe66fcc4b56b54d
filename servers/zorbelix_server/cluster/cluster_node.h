// CLUSTER_NODE: this server as one node of a cluster. It tells the other nodes through NATS what
// the figures here do on their layers (subject "zorbelix.layer.N"), follows the layers that have
// players here (subscribing while they do and asking the others who is there), hands what the
// other nodes' figures do to the core under stand-in IDs, keeps the logins in PostgreSQL leases and
// says that it is alive ("zorbelix.nodes"); the figures of a node that falls silent leave.
// Players are reached on any node: who is logged in where is told on "zorbelix.nodes" (a roster of
// every node's players), and what is meant for one player (a private line, an offer, a moderation
// order) goes to the subject of the node that has them ("zorbelix.node.NAME"), which answers there.
// A layer's items and events belong to its owning node (cluster_owners.cpp). Its public calls and
// the core's calls into it run on the main thread; Pump hands over what arrived.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "servers/zorbelix_server/cluster/cluster_wire.h"
#include "servers/zorbelix_server/cluster/login_leases.h"
#include "servers/zorbelix_server/cluster/nats_link.h"
#include "servers/zorbelix_server/cluster/player_roster.h"
#include "servers/zorbelix_server/cluster/remote_figures.h"
#include "servers/zorbelix_server/world/world_config.h"

class WORLD_CORE;

// How often a node says that it is alive, and how long the others wait before its figures leave.
inline constexpr int64_t CLUSTER_BEAT_MS = 1000;
inline constexpr int64_t CLUSTER_SILENCE_MS = 5000;
// The subject every node hears: beats, players coming and going, announcements.
inline constexpr const char* CLUSTER_NODES_SUBJECT = "zorbelix.nodes";

class CLUSTER_NODE : public WORLD_PEERS {
 public:
  // The node `config` describes (not owned).
  explicit CLUSTER_NODE(const CLUSTER_CONFIG* config) : config_(config) {}
  ~CLUSTER_NODE() override { Close(); }

  // Opens the login leases in `database` and connects to NATS; joins `core` (not owned) to the
  // cluster. False with the reason when either cannot be reached.
  bool Start(const std::string& database, WORLD_CORE* core, std::string* error);
  // Hands what the other nodes said to the core, says that this node lives, renews the leases and
  // lets the figures of silent nodes leave.
  void Pump(int64_t nowMs);
  // Tells the others that this node stops and gives its logins back.
  void Close();

  void Entered(const PEER_FIGURE& figure) override;
  void Left(int16_t layer, uint32_t id) override;
  void Did(int16_t layer, uint32_t id, const std::vector<uint8_t>& message) override;
  void Said(int16_t layer, uint32_t id, int64_t account, ACCOUNT_ROLE role, const std::vector<uint8_t>& message) override;
  std::vector<ZBXM_ENTERLAYER> Others(int16_t layer) const override;
  CLAIM ClaimLogin(int64_t account) override;
  void ReleaseLogin(int64_t account) override;
  void LoggedIn(const PEER_FIGURE& figure) override;
  void LoggedOut(int64_t account) override;
  bool FindPlayer(const std::string& name, PEER_PLAYER* player) const override;
  bool Tell(uint32_t to, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role) override;
  bool Give(int16_t layer, const ZBXM_GIVEITEM& offer, int64_t account, ACCOUNT_ROLE role) override;
  bool AskCard(uint32_t figure, uint32_t user) override;
  void Order(const PEER_PLAYER& target, const std::string& order, const std::string& value, uint32_t from,
             int64_t account, const std::string& name) override;
  void Announce(const std::string& text, int16_t layer) override;
  LAYER_OWNER Owner(int16_t layer) const override;
  void Shared(int16_t layer, const std::vector<uint8_t>& message) override;
  void SharedLine(int16_t layer, const std::string& text) override;
  void AskTake(int16_t layer, int32_t item, uint32_t id, int64_t account) override;
  void AskEvent(int16_t layer, const std::string& verb, int32_t seconds, const std::string& rest, uint32_t from,
                int64_t account, const std::string& name) override;
  void AskVote(int16_t layer, int64_t account, const std::vector<uint8_t>& answer) override;

 private:
  static std::string LayerSubject(int16_t layer);
  static std::string NodeSubject(const std::string& node);
  std::string OwnSubject() const;
  // A note from this node.
  CLUSTER_NOTE Note(CLUSTER_NOTE::KIND kind, int16_t layer, uint32_t figure) const;
  // The ENTER note of a figure here.
  CLUSTER_NOTE EntryNote(const PEER_FIGURE& figure) const;
  void Publish(const std::string& subject, const CLUSTER_NOTE& note, const std::string& reply = "");
  // Starts following `layer`: subscribes and asks the others who is there.
  void Follow(int16_t layer);
  // Stops following `layer`: its remote figures are forgotten.
  void Unfollow(int16_t layer);
  // Tells the others again where every figure here stands and asks for theirs (after a
  // reconnection).
  void Reannounce();
  void Handle(const NATS_INBOUND& inbound);
  void OnEnter(const CLUSTER_NOTE& note);
  void OnRoster(const CLUSTER_NOTE& note, const std::string& reply);
  // Tells the users here that the figures `gone` left.
  void Gone(const std::vector<REMOTE_FIGURES::PLACE>& gone);
  // Node `node` stopped or fell silent: its figures leave, its players log out, its layers go to
  // the others.
  void NodeGone(const std::string& node);

  // cluster_reach.cpp: players on any node.
  // The note about a player of this node (CAME, HERE) for `figure`.
  CLUSTER_NOTE PlayerNote(CLUSTER_NOTE::KIND kind, const PEER_FIGURE& figure) const;
  // Answers a WHO: this node's layers and players to `reply`.
  void OnWho(const std::string& reply);
  void OnPlayer(const CLUSTER_NOTE& note);
  void OnTell(const CLUSTER_NOTE& note, const std::string& reply);
  void OnGive(const CLUSTER_NOTE& note, const std::string& reply);
  // A card asked for (answered with this node's figure's card) or the answer (handed to the user).
  void OnCard(const CLUSTER_NOTE& note, const std::string& reply);
  void OnOrder(const CLUSTER_NOTE& note, const std::string& reply);
  // The ORDER note of figure `from` (`account`, `name`) for `node`.
  void SendOrder(const std::string& node, int16_t layer, const std::string& order, const std::string& target,
                 const std::string& value, const std::string& rest, uint32_t from, int64_t account,
                 const std::string& name);
  // Answers to `reply` (a node's own subject, else nothing is sent) with a note of `kind` on `layer`
  // for figure `figure` of `account` carrying `message`.
  void Answer(const std::string& reply, CLUSTER_NOTE::KIND kind, int16_t layer, uint32_t figure, int64_t account,
              const std::vector<uint8_t>& message);
  // Handles a note about players or meant for one; false for a note of another kind.
  bool HandlePlayerNote(const CLUSTER_NOTE& note, const std::string& reply);

  // cluster_owners.cpp: the layers' owners.
  // This node's `layers` name `layer`.
  bool Claims(int16_t layer) const;
  // This node's BEAT (the layers it owns).
  CLUSTER_NOTE BeatNote() const;
  // Node `node` says it owns the layers in `message`.
  void OnClaims(const std::string& node, const std::vector<uint8_t>& message);
  // The node that owns `layer` now: the first by name of this one and the live nodes that name it
  // in `layers`; when none does, the one at the layer's number (modulo their count) among this
  // and the live nodes in the order of their names.
  std::string ElectOwner(int16_t layer) const;
  // The owner of `layer` as CheckOwners last found it.
  std::string OwnerNode(int16_t layer) const;
  // Follows the changes of the layers' owners (once per Pump): a layer that this node now owns is
  // told to its followers, a layer that another node now owns is taken from there.
  void CheckOwners();
  bool Alive(const std::string& node) const;
  void OnTake(const CLUSTER_NOTE& note, const std::string& reply);
  void OnTaken(const CLUSTER_NOTE& note);
  void OnState(const CLUSTER_NOTE& note);
  void OnVote(const CLUSTER_NOTE& note);
  // Takes asked for longer than a while without an answer are refused.
  void ExpireTakes();
  // Handles a note about the layers' owners or for them; false for a note of another kind.
  bool HandleOwnerNote(const CLUSTER_NOTE& note, const std::string& reply);

  const CLUSTER_CONFIG* config_;
  WORLD_CORE* core_ = nullptr;
  NATS_LINK link_;
  LOGIN_LEASES leases_;
  REMOTE_FIGURES remote_;
  std::map<uint32_t, int16_t> localLayer_;  // this node's figures and their layers
  std::map<int16_t, int32_t> followed_;     // layers with figures here, and how many
  std::map<std::string, int64_t> heard_;    // when each other node was last heard
  PLAYER_ROSTER players_;                   // the other nodes' players
  std::map<std::string, std::set<int16_t>> claims_;  // the layers each other node owns
  std::map<int16_t, std::string> owners_;   // each layer's owner as last seen ("" none)
  // Takes asked of an owner and not yet answered: by (figure, item), the account and when asked.
  std::map<std::pair<uint32_t, int32_t>, std::pair<int64_t, int64_t>> takes_;
  int64_t nowMs_ = 0;
  int64_t beatMs_ = -CLUSTER_BEAT_MS;
  int64_t renewedMs_ = 0;
  bool renewFailing_ = false;
  bool started_ = false;
};
