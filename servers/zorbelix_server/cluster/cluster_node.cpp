// This server as a node of a cluster.
#include "servers/zorbelix_server/cluster/cluster_node.h"

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"

std::string CLUSTER_NODE::LayerSubject(int16_t layer) { return "zorbelix.layer." + std::to_string(layer); }

std::string CLUSTER_NODE::NodeSubject(const std::string& node) { return "zorbelix.node." + node; }

std::string CLUSTER_NODE::OwnSubject() const { return NodeSubject(config_->node); }

bool CLUSTER_NODE::Start(const std::string& database, WORLD_CORE* core, std::string* error) {
  // Leases are opened first, then NATS, so a node that cannot hold logins never joins. Both
  // subscriptions come before the first notes, so answers sent to OwnSubject are not missed.
  if (!leases_.Open(database, config_->node, config_->leaseSeconds, error)) return false;
  if (!link_.Connect(config_->nats, "zorbelix_server " + config_->node, error)) return false;
  link_.Subscribe(CLUSTER_NODES_SUBJECT);
  link_.Subscribe(OwnSubject());
  core_ = core;
  core_->JoinCluster(this);
  // Handle drops every note that carries this node's own name, so its own BYE clears nothing here.
  started_ = true;
  // Whatever an earlier run of this node left in the others' rosters is gone (it may have died
  // moments ago); then this node asks who is where.
  Publish(CLUSTER_NODES_SUBJECT, Note(CLUSTER_NOTE::KIND::BYE, -1, 0));
  Publish(CLUSTER_NODES_SUBJECT, Note(CLUSTER_NOTE::KIND::WHO, -1, 0), OwnSubject());
  LOG_Printf(nullptr, LOG_INFO, "cluster node %s on NATS %s", config_->node.c_str(), NATS_ForDisplay(config_->nats).c_str());
  return true;
}

void CLUSTER_NODE::Close() {
  // started_ turns a second call into a no-op; the destructor also calls Close. The BYE goes out
  // before the link closes.
  if (!started_) return;
  started_ = false;
  Publish(CLUSTER_NODES_SUBJECT, Note(CLUSTER_NOTE::KIND::BYE, -1, 0));
  link_.Close();
  leases_.Close();
}

CLUSTER_NOTE CLUSTER_NODE::Note(CLUSTER_NOTE::KIND kind, int16_t layer, uint32_t figure) const {
  CLUSTER_NOTE note;
  note.kind = kind;
  note.node = config_->node;
  note.layer = layer;
  note.figure = figure;
  return note;
}

CLUSTER_NOTE CLUSTER_NODE::EntryNote(const PEER_FIGURE& figure) const {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::ENTER, figure.enter.layer, static_cast<uint32_t>(figure.enter.id));
  note.account = figure.account;
  note.role = static_cast<int32_t>(figure.role);
  note.message = ZBX_Build(figure.enter);
  return note;
}

void CLUSTER_NODE::Publish(const std::string& subject, const CLUSTER_NOTE& note, const std::string& reply) {
  link_.Publish(subject, CLUSTER_Encode(note), reply);
}

void CLUSTER_NODE::Pump(int64_t nowMs) {
  // Set before any note is handled, since Handle stamps heard_ with it.
  nowMs_ = nowMs;
  for (const std::string& line : link_.TakeEvents()) {
    LOG_Printf(nullptr, LOG_WARNING, "%s", line.c_str());
    // After a reconnection the others may have dropped this node as silent, so everything it
    // announced is told again.
    if (line.rfind("reconnected", 0) == 0) Reannounce();
  }
  for (const NATS_INBOUND& inbound : link_.Take()) Handle(inbound);
  // beatMs_ starts at -CLUSTER_BEAT_MS, so the first Pump at time 0 already beats.
  if (nowMs - beatMs_ >= CLUSTER_BEAT_MS) {
    beatMs_ = nowMs;
    Publish(CLUSTER_NODES_SUBJECT, BeatNote());
    // Silent nodes are gathered first because NodeGone erases from heard_, the map this loop
    // walks.
    std::vector<std::string> silent;
    for (const auto& [node, heard] : heard_) {
      if (nowMs - heard >= CLUSTER_SILENCE_MS) silent.push_back(node);
    }
    for (const std::string& node : silent) {
      LOG_Printf(nullptr, LOG_WARNING, "cluster node %s fell silent; its figures leave", node.c_str());
      NodeGone(node);
    }
  }
  CheckOwners();
  ExpireTakes();
  // Renewed every third of the lease: leaseSeconds 30 gives a renewal every 10000 ms.
  // renewFailing_ limits logging to the first failure and the recovery.
  if (nowMs - renewedMs_ >= config_->leaseSeconds * 1000LL / 3) {
    renewedMs_ = nowMs;
    const bool renewed = leases_.Renew();
    if (!renewed && !renewFailing_) LOG_Printf(nullptr, LOG_ERROR, "%s", leases_.LastError().c_str());
    if (renewed && renewFailing_) LOG_Printf(nullptr, LOG_INFO, "the logins are renewed again");
    renewFailing_ = !renewed;
  }
}

void CLUSTER_NODE::Follow(int16_t layer) {
  link_.Subscribe(LayerSubject(layer));
  // The ROSTER carries OwnSubject as its reply, so the nodes that follow or own the layer answer
  // this node alone.
  Publish(LayerSubject(layer), Note(CLUSTER_NOTE::KIND::ROSTER, layer, 0), OwnSubject());
}

void CLUSTER_NODE::Unfollow(int16_t layer) {
  // The owner keeps the subscription, since it must still answer ROSTERs for the layer.
  if (Owner(layer) != LAYER_OWNER::HERE) link_.Unsubscribe(LayerSubject(layer));
  remote_.LeaveLayer(layer);  // nobody here is left to tell
  // What the owner says of the layer is no longer heard: the copy is taken afresh on the next
  // visit. The user who leaves is still counted on it, and must not hear it.
  if (Owner(layer) == LAYER_OWNER::ELSEWHERE) core_->ForgetLayerState(layer, false);
}

void CLUSTER_NODE::Reannounce() {
  Publish(CLUSTER_NODES_SUBJECT, BeatNote());
  for (const PEER_FIGURE& figure : core_->Players()) Publish(CLUSTER_NODES_SUBJECT, PlayerNote(CLUSTER_NOTE::KIND::HERE, figure));
  Publish(CLUSTER_NODES_SUBJECT, Note(CLUSTER_NOTE::KIND::WHO, -1, 0), OwnSubject());
  // Each followed layer's figures here enter again, and its roster is asked for afresh.
  for (const auto& [layer, count] : followed_) {
    for (const PEER_FIGURE& figure : core_->FiguresOn(layer)) {
      Publish(LayerSubject(layer), EntryNote(figure));
    }
    Publish(LayerSubject(layer), Note(CLUSTER_NOTE::KIND::ROSTER, layer, 0), OwnSubject());
  }
}

void CLUSTER_NODE::Entered(const PEER_FIGURE& figure) {
  const auto id = static_cast<uint32_t>(figure.enter.id);
  const int16_t layer = figure.enter.layer;
  const auto known = localLayer_.find(id);
  // A new figure, or one on another layer, leaves its old layer first, which publishes LEAVE and
  // may unfollow that layer. Then the new layer's count rises, and its first figure starts
  // following. Example: figure 7 going from layer 2 to 3 gives Left(2, 7), then followed_[3] goes
  // from 0 to 1 and Follow(3) runs.
  if (known == localLayer_.end() || known->second != layer) {
    if (known != localLayer_.end()) Left(known->second, id);
    localLayer_[id] = layer;
    if (followed_[layer]++ == 0) Follow(layer);
  }
  // The ENTER goes out even when the layer is unchanged, so the others hear a repeated entry
  // again.
  Publish(LayerSubject(layer), EntryNote(figure));
  Publish(CLUSTER_NODES_SUBJECT, PlayerNote(CLUSTER_NOTE::KIND::HERE, figure));
}

void CLUSTER_NODE::Left(int16_t layer, uint32_t id) {
  const auto known = localLayer_.find(id);
  // A Left for a layer the figure is no longer on is ignored, so it cannot undo a later Entered.
  if (known == localLayer_.end() || known->second != layer) return;
  localLayer_.erase(known);
  Publish(LayerSubject(layer), Note(CLUSTER_NOTE::KIND::LEAVE, layer, id));
  // The entry is erased before Unfollow, so followed_ holds only layers with a positive count.
  if (--followed_[layer] == 0) {
    followed_.erase(layer);
    Unfollow(layer);
  }
}

void CLUSTER_NODE::Did(int16_t layer, uint32_t id, const std::vector<uint8_t>& message) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::DID, layer, id);
  note.message = message;
  Publish(LayerSubject(layer), note);
}

void CLUSTER_NODE::Said(int16_t layer, uint32_t id, int64_t account, ACCOUNT_ROLE role,
                        const std::vector<uint8_t>& message) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::SAID, layer, id);
  note.account = account;
  note.role = static_cast<int32_t>(role);
  note.message = message;
  Publish(LayerSubject(layer), note);
}

std::vector<ZBXM_ENTERLAYER> CLUSTER_NODE::Others(int16_t layer) const { return remote_.On(layer); }

WORLD_PEERS::CLAIM CLUSTER_NODE::ClaimLogin(int64_t account) {
  const CLAIM claim = leases_.Claim(account);
  // Only FAILED is logged; the other outcomes go back to the caller as they are.
  if (claim == CLAIM::FAILED) LOG_Printf(nullptr, LOG_ERROR, "%s", leases_.LastError().c_str());
  return claim;
}

void CLUSTER_NODE::ReleaseLogin(int64_t account) { leases_.Release(account); }

void CLUSTER_NODE::Handle(const NATS_INBOUND& inbound) {
  CLUSTER_NOTE note;
  // Notes that fail to decode and this node's own echoes are dropped. Any other note counts as a
  // sign of life from its sender.
  if (!CLUSTER_Decode(inbound.data.data(), inbound.data.size(), &note) || note.node == config_->node) return;
  heard_[note.node] = nowMs_;
  // Player and owner notes are tried first; only layer notes reach the switch.
  if (HandlePlayerNote(note, inbound.reply) || HandleOwnerNote(note, inbound.reply)) return;
  const bool followed = followed_.count(note.layer) != 0;
  switch (note.kind) {
    case CLUSTER_NOTE::KIND::ENTER:
      // ENTERs for unfollowed layers are ignored; Follow's ROSTER fetches them once the layer is
      // followed.
      if (followed) OnEnter(note);
      return;
    case CLUSTER_NOTE::KIND::LEAVE: {
      const REMOTE_FIGURES::PLACE place = remote_.Find(note.node, note.figure);
      // A LEAVE counts only when the figure is known on that same layer, so a late LEAVE after it
      // moved on does nothing.
      if (place.standIn != 0 && place.layer == note.layer) Gone({remote_.Leave(note.node, note.figure)});
      return;
    }
    case CLUSTER_NOTE::KIND::DID:
    case CLUSTER_NOTE::KIND::SAID: {
      const REMOTE_FIGURES::PLACE place = remote_.Find(note.node, note.figure);
      if (place.standIn == 0 || place.layer != note.layer) return;  // not (yet) known here
      std::vector<uint8_t> message = note.message;
      if (!CLUSTER_SetFigure(&message, static_cast<int32_t>(place.standIn))) return;
      if (note.kind == CLUSTER_NOTE::KIND::SAID) {
        if (CLUSTER_MessageNumber(message) != ZBXMSG_CHAT) return;
        core_->LineFromPeer(note.layer, message, note.account, static_cast<ACCOUNT_ROLE>(note.role));
        return;
      }
      remote_.Apply(note.node, note.figure, note.message);
      core_->FromPeer(note.layer, message, CLUSTER_MessageNumber(message) == ZBXMSG_MOVE ? place.standIn : 0);
      return;
    }
    case CLUSTER_NOTE::KIND::ROSTER:
      // A ROSTER is answered only when it names a reply subject to send to.
      if ((followed || Owner(note.layer) == LAYER_OWNER::HERE) && !inbound.reply.empty()) OnRoster(note, inbound.reply);
      return;
    case CLUSTER_NOTE::KIND::BYE:
      NodeGone(note.node);
      return;
    default:
      return;
  }
}

void CLUSTER_NODE::OnEnter(const CLUSTER_NOTE& note) {
  PEER_FIGURE figure;
  if (CLUSTER_MessageNumber(note.message) != ZBXMSG_ENTERLAYER ||
      !ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &figure.enter) ||
      figure.enter.layer != note.layer) {
    return;
  }
  figure.account = note.account;
  figure.role = static_cast<ACCOUNT_ROLE>(note.role);
  int16_t left = -1;
  bool changed = false;
  const uint32_t standIn = remote_.Enter(note.node, note.figure, figure, &left, &changed);
  if (standIn == 0) {
    LOG_Printf(nullptr, LOG_WARNING, "no stand-in ID left for figure %u of node %s", note.figure, note.node.c_str());
    return;
  }
  if (left >= 0) {
    ZBXM_LEAVELAYER leave{static_cast<int32_t>(standIn)};
    core_->FromPeer(left, ZBX_Build(leave));
  }
  // An unchanged repeat of a known entry is not shown to the users twice.
  if (!changed) return;
  figure.enter.id = static_cast<int32_t>(standIn);
  core_->FromPeer(note.layer, ZBX_Build(figure.enter));
}

void CLUSTER_NODE::OnRoster(const CLUSTER_NOTE& note, const std::string& reply) {
  // Each figure here on the layer answers with its ENTER. The owner also sends the layer's state,
  // one STATE note per message.
  for (const PEER_FIGURE& figure : core_->FiguresOn(note.layer)) {
    Publish(reply, EntryNote(figure));
  }
  if (Owner(note.layer) != LAYER_OWNER::HERE) return;
  for (const std::vector<uint8_t>& message : core_->LayerStateMessages(note.layer)) {
    CLUSTER_NOTE state = Note(CLUSTER_NOTE::KIND::STATE, note.layer, 0);
    state.message = message;
    Publish(reply, state);
  }
}

void CLUSTER_NODE::NodeGone(const std::string& node) {
  // The node's figures leave and its players go offline for friend lists here. Its claims and
  // last-heard time are dropped, so the silence check does not name it again.
  Gone(remote_.LeaveNode(node));
  for (const PLAYER_ROSTER::ENTRY& entry : players_.WentNode(node)) {
    core_->FriendFromPeer(entry.player.account, entry.player.name, false);
  }
  claims_.erase(node);
  heard_.erase(node);
}

void CLUSTER_NODE::Gone(const std::vector<REMOTE_FIGURES::PLACE>& gone) {
  for (const REMOTE_FIGURES::PLACE& place : gone) {
    if (place.standIn == 0) continue;
    ZBXM_LEAVELAYER leave{static_cast<int32_t>(place.standIn)};
    core_->FromPeer(place.layer, ZBX_Build(leave));
  }
}
