// CLUSTER_NODE: this server as one node of a cluster. It tells the other nodes through NATS what
// the figures here do on their layers (subject "zorbelix.layer.N"), follows the layers that have
// players here (subscribing while they do and asking the others who is there), hands what the
// other nodes' figures do to the core under stand-in IDs, keeps the logins in PostgreSQL leases and
// says that it is alive ("zorbelix.nodes"); the figures of a node that falls silent leave. Its
// public calls and the core's calls into it run on the main thread; Pump hands over what arrived.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "servers/zorbelix_server/cluster/cluster_wire.h"
#include "servers/zorbelix_server/cluster/login_leases.h"
#include "servers/zorbelix_server/cluster/nats_link.h"
#include "servers/zorbelix_server/cluster/remote_figures.h"
#include "servers/zorbelix_server/world/world_config.h"

class WORLD_CORE;

// How often a node says that it is alive, and how long the others wait before its figures leave.
inline constexpr int64_t CLUSTER_BEAT_MS = 1000;
inline constexpr int64_t CLUSTER_SILENCE_MS = 5000;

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

 private:
  static std::string LayerSubject(int16_t layer);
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
  // Tells the others again where every figure here stands (after a reconnection).
  void Announce();
  void Handle(const NATS_INBOUND& inbound);
  void OnEnter(const CLUSTER_NOTE& note);
  void OnRoster(const CLUSTER_NOTE& note, const std::string& reply);
  // Tells the users here that the figures `gone` left.
  void Gone(const std::vector<REMOTE_FIGURES::PLACE>& gone);

  const CLUSTER_CONFIG* config_;
  WORLD_CORE* core_ = nullptr;
  NATS_LINK link_;
  LOGIN_LEASES leases_;
  REMOTE_FIGURES remote_;
  std::map<uint32_t, int16_t> localLayer_;  // this node's figures and their layers
  std::map<int16_t, int32_t> followed_;     // layers with figures here, and how many
  std::map<std::string, int64_t> heard_;    // when each other node was last heard
  int64_t nowMs_ = 0;
  int64_t beatMs_ = -CLUSTER_BEAT_MS;
  int64_t renewedMs_ = 0;
  bool renewFailing_ = false;
  bool started_ = false;
};
