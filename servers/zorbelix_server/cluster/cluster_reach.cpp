// Players on any node: the roster of who is where, and what is meant for one player.
#include <cstdlib>
#include <sstream>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/cluster/cluster_node.h"
#include "servers/zorbelix_server/world_core.h"

namespace {

// Copies the bytes of the text unchanged, with no conversion and no terminator.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

CLUSTER_NOTE CLUSTER_NODE::PlayerNote(CLUSTER_NOTE::KIND kind, const PEER_FIGURE& figure) const {
  // The figure's layer and ID go in the envelope and its name in the message, which is how
  // OnPlayer on the other nodes reads them back.
  CLUSTER_NOTE note = Note(kind, figure.enter.layer, static_cast<uint32_t>(figure.enter.id));
  note.account = figure.account;
  note.role = static_cast<int32_t>(figure.role);
  note.message = Bytes(figure.enter.name);
  return note;
}

void CLUSTER_NODE::LoggedIn(const PEER_FIGURE& figure) {
  // Every node adds the player to its roster, and only a CAME note, not a HERE, makes them report
  // a friend coming online.
  Publish(CLUSTER_NODES_SUBJECT, PlayerNote(CLUSTER_NOTE::KIND::CAME, figure));
}

void CLUSTER_NODE::LoggedOut(int64_t account) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::WENT, -1, 0);
  note.account = account;
  Publish(CLUSTER_NODES_SUBJECT, note);
}

// Leaves *player untouched when the name is not in the roster.
bool CLUSTER_NODE::FindPlayer(const std::string& name, PEER_PLAYER* player) const {
  const PLAYER_ROSTER::ENTRY* entry = players_.Find(name);
  if (!entry) return false;
  *player = entry->player;
  return true;
}

bool CLUSTER_NODE::Tell(uint32_t to, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role) {
  std::string node;
  uint32_t id = 0;
  int16_t layer = -1;
  // Origin gives the node, the ID there and the layer of a figure known here by `to`; for any
  // other ID nothing is sent and false is returned.
  if (!remote_.Origin(to, &node, &id, &layer)) return false;
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::TELL, layer, id);
  note.account = account;
  note.role = static_cast<int32_t>(role);
  note.message = message;
  // This node's own subject goes along as the reply address, so a failed delivery can come back as
  // a LINE.
  Publish(NodeSubject(node), note, OwnSubject());
  return true;
}

bool CLUSTER_NODE::Give(int16_t layer, const ZBXM_GIVEITEM& offer, int64_t account, ACCOUNT_ROLE role) {
  std::string node;
  uint32_t id = 0;
  int16_t there = -1;
  // The offer goes out only when the receiver is a remote figure on the same layer as the giver.
  if (!remote_.Origin(static_cast<uint32_t>(offer.receiver), &node, &id, &there) || there != layer) return false;
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::GIVE, layer, id);
  note.account = account;
  note.role = static_cast<int32_t>(role);
  note.message = ZBX_Build(offer);
  Publish(NodeSubject(node), note, OwnSubject());
  return true;
}

bool CLUSTER_NODE::AskCard(uint32_t figure, uint32_t user) {
  std::string node;
  uint32_t id = 0;
  int16_t layer = -1;
  if (!remote_.Origin(figure, &node, &id, &layer)) return false;
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::CARD, layer, id);
  // The account field carries the asking user's ID; the answering node puts it back in the figure
  // field of its CARD answer.
  note.account = user;
  Publish(NodeSubject(node), note, OwnSubject());
  return true;
}

void CLUSTER_NODE::SendOrder(const std::string& node, int16_t layer, const std::string& order, const std::string& target,
                             const std::string& value, const std::string& rest, uint32_t from, int64_t account,
                             const std::string& name) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::ORDER, layer, from);
  note.account = account;
  // The receiver splits on newlines, so order, target, value and name must not contain one; only
  // the last field, rest, may.
  note.message = Bytes(order + "\n" + target + "\n" + value + "\n" + name + "\n" + rest);
  Publish(NodeSubject(node), note, OwnSubject());
}

void CLUSTER_NODE::Order(const PEER_PLAYER& target, const std::string& order, const std::string& value, uint32_t from,
                         int64_t account, const std::string& name) {
  const PLAYER_ROSTER::ENTRY* entry = players_.Find(target.name);
  // The order goes to the node the roster lists for the target, with layer -1; a name missing from
  // the roster sends nothing.
  if (entry) SendOrder(entry->node, -1, order, target.name, value, "", from, account, name);
}

void CLUSTER_NODE::Announce(const std::string& text, int16_t layer) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::ANNOUNCE, layer, 0);
  note.message = Bytes(text);
  Publish(CLUSTER_NODES_SUBJECT, note);
}

void CLUSTER_NODE::Answer(const std::string& reply, CLUSTER_NOTE::KIND kind, int16_t layer, uint32_t figure,
                          int64_t account, const std::vector<uint8_t>& message) {
  // Sends only to subjects that begin with the node subject prefix; an empty reply or any other
  // subject gets no answer.
  if (reply.rfind(NodeSubject(""), 0) != 0) return;
  CLUSTER_NOTE answer = Note(kind, layer, figure);
  answer.account = account;
  answer.message = message;
  Publish(reply, answer);
}

bool CLUSTER_NODE::HandlePlayerNote(const CLUSTER_NOTE& note, const std::string& reply) {
  switch (note.kind) {
    case CLUSTER_NOTE::KIND::WHO:
      OnWho(reply);
      return true;
    case CLUSTER_NOTE::KIND::CAME:
    case CLUSTER_NOTE::KIND::HERE:
      OnPlayer(note);
      return true;
    case CLUSTER_NOTE::KIND::WENT: {
      PLAYER_ROSTER::ENTRY gone;
      // The sending node and account are both passed to the roster, and only a player that was
      // actually removed triggers the offline notice.
      if (players_.Went(note.node, note.account, &gone)) core_->FriendFromPeer(gone.player.account, gone.player.name, false);
      return true;
    }
    case CLUSTER_NOTE::KIND::TELL:
      OnTell(note, reply);
      return true;
    case CLUSTER_NOTE::KIND::GIVE:
      OnGive(note, reply);
      return true;
    case CLUSTER_NOTE::KIND::GIVEBACK: {
      ZBXM_GIVEITEM offer;
      if (CLUSTER_MessageNumber(note.message) == ZBXMSG_GIVEITEM &&
          ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &offer)) {
        // The item type returns to the giver on this node when an offer reached nobody.
        core_->GiveBack(note.figure, note.account, offer.type);
      }
      return true;
    }
    case CLUSTER_NOTE::KIND::ORDER:
      OnOrder(note, reply);
      return true;
    case CLUSTER_NOTE::KIND::CARD:
      OnCard(note, reply);
      return true;
    case CLUSTER_NOTE::KIND::LINE:
      core_->LineForUser(note.figure, note.account, Text(note.message));
      return true;
    case CLUSTER_NOTE::KIND::ANNOUNCE:
      core_->AnnouncementFromPeer(Text(note.message), note.layer);
      return true;
    default:
      return false;
  }
}

void CLUSTER_NODE::OnWho(const std::string& reply) {
  // Without a reply address there is nowhere to send the answer.
  if (reply.empty()) return;
  // The BEAT comes first so the asker learns this node's claims along with its players.
  Publish(reply, BeatNote());
  for (const PEER_FIGURE& figure : core_->Players()) Publish(reply, PlayerNote(CLUSTER_NOTE::KIND::HERE, figure));
}

void CLUSTER_NODE::OnPlayer(const CLUSTER_NOTE& note) {
  PLAYER_ROSTER::ENTRY entry;
  entry.node = note.node;
  entry.figure = note.figure;
  entry.player.account = note.account;
  entry.player.name = Text(note.message);
  entry.player.role = static_cast<ACCOUNT_ROLE>(note.role);
  entry.player.layer = note.layer;
  // CAME and HERE both add or update the roster entry, so answers to WHO fill the roster without
  // telling friends again.
  players_.Here(entry);
  if (note.kind == CLUSTER_NOTE::KIND::CAME) core_->FriendFromPeer(note.account, entry.player.name, true);
}

void CLUSTER_NODE::OnTell(const CLUSTER_NOTE& note, const std::string& reply) {
  ZBXM_CHAT chat;
  // A copy is kept because the figure IDs inside are rewritten for this node's client.
  std::vector<uint8_t> message = note.message;
  if (CLUSTER_MessageNumber(message) != ZBXMSG_CHAT ||
      !ZBX_Read(message.data(), static_cast<uint32_t>(message.size()), &chat) || chat.privateFlag == 0) {
    return;
  }
  const auto sender = static_cast<uint32_t>(chat.sender);
  // The receiver's client knows the sender by the stand-in it has here (none when it is not on a
  // layer this node follows).
  CLUSTER_SetPartners(&message, static_cast<int32_t>(remote_.Find(note.node, sender).standIn),
                      static_cast<int32_t>(note.figure));
  if (!core_->TellFromPeer(note.figure, message, note.account, static_cast<ACCOUNT_ROLE>(note.role))) {
    // The failure goes back as a LINE to the sender's figure on its own node, with the sender's
    // account.
    Answer(reply, CLUSTER_NOTE::KIND::LINE, -1, sender, note.account, Bytes(WORLD_PARTNER_GONE));
  }
}

void CLUSTER_NODE::OnGive(const CLUSTER_NOTE& note, const std::string& reply) {
  ZBXM_GIVEITEM offer;
  if (CLUSTER_MessageNumber(note.message) != ZBXMSG_GIVEITEM ||
      !ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &offer) || offer.type < 0) {
    return;
  }
  const auto giver = static_cast<uint32_t>(offer.giver);
  ZBXM_GIVEITEM here = offer;
  // The giver becomes its standIn ID here and the receiver the local figure, so the local client
  // sees IDs it knows.
  here.giver = static_cast<int32_t>(remote_.Find(note.node, giver).standIn);
  here.receiver = static_cast<int32_t>(note.figure);
  if (!core_->GiveFromPeer(note.layer, here, note.account, static_cast<ACCOUNT_ROLE>(note.role))) {
    // The original message goes back unchanged, so the giver's node finds its own IDs in it.
    Answer(reply, CLUSTER_NOTE::KIND::GIVEBACK, -1, giver, note.account, note.message);
  }
}

void CLUSTER_NODE::OnCard(const CLUSTER_NOTE& note, const std::string& reply) {
  ZBXM_FIGURINFO card;
  // An empty message is a request; the answer is addressed to the asking user, whose ID came in
  // the account field.
  if (note.message.empty()) {
    if (core_->CardOf(note.figure, &card)) {
      Answer(reply, CLUSTER_NOTE::KIND::CARD, -1, static_cast<uint32_t>(note.account), 0, ZBX_Build(card));
    }
    return;
  }
  if (CLUSTER_MessageNumber(note.message) != ZBXMSG_FIGURINFO ||
      !ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &card)) {
    return;
  }
  // The user knows the figure by its stand-in here; one that has gone meanwhile has none.
  const uint32_t standIn = remote_.Find(note.node, static_cast<uint32_t>(card.id)).standIn;
  if (standIn == 0) return;
  card.id = static_cast<int32_t>(standIn);
  core_->CardFromPeer(note.figure, card);
}

void CLUSTER_NODE::OnOrder(const CLUSTER_NOTE& note, const std::string& reply) {
  std::istringstream fields(Text(note.message));
  std::string order, target, value, moderator, rest;
  std::getline(fields, order);
  std::getline(fields, target);
  std::getline(fields, value);
  std::getline(fields, moderator);
  // Reading up to a NUL byte takes everything left, newlines included, into rest.
  std::getline(fields, rest, '\0');
  // The moderator must be logged in on the node that sends the order, as the logins in the
  // database say; the core then checks the account's rights in the store.
  const std::string holder = leases_.Holder(note.account);
  if (holder != note.node) {
    LOG_Printf(nullptr, LOG_WARNING, "refused the order %s %s of node %s: account %lld is not logged in there",
               order.c_str(), target.c_str(), note.node.c_str(), static_cast<long long>(note.account));
    return;
  }
  std::string line;
  if (order == "poll" || order == "music") {
    // Events start on the layer's owner only.
    if (Owner(note.layer) != LAYER_OWNER::HERE) return;
    // The value is read with atoi, so text that is not a number gives 0 seconds.
    line = core_->EventFromPeer(note.account, moderator, note.layer, "/" + order, std::atoi(value.c_str()), rest);
  } else {
    line = core_->OrderFromPeer(note.account, moderator, order, target, value);
  }
  // Whatever line the core gives back goes as a LINE to the ordering figure on the sending node.
  if (!line.empty()) Answer(reply, CLUSTER_NOTE::KIND::LINE, -1, note.figure, note.account, Bytes(line));
}
