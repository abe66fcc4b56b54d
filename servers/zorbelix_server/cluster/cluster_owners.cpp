// The layers' owners: each layer's items belong to one node, which decides who takes what and
// tells the others what lies there.
#include <algorithm>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/cluster/cluster_node.h"
#include "servers/zorbelix_server/world_core.h"

namespace {

// How long a take waits for the owner's answer before the user hears no.
constexpr int64_t kTakeWaitMs = 3000;

}  // namespace

// Each owned layer is packed as two bytes, low byte first, so layer 300 becomes 0x2C, 0x01 and
// layer -1 becomes 0xFF, 0xFF; OnClaims reads these pairs back.
CLUSTER_NOTE CLUSTER_NODE::BeatNote() const {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::BEAT, -1, 0);
  for (int16_t layer : config_->ownedLayers) {
    note.message.push_back(static_cast<uint8_t>(layer));
    note.message.push_back(static_cast<uint8_t>(static_cast<uint16_t>(layer) >> 8));
  }
  return note;
}

// Replaces the node's whole claim set with the layers in its BEAT message, so a layer it no longer
// lists stops counting at once; an odd trailing byte is ignored.
void CLUSTER_NODE::OnClaims(const std::string& node, const std::vector<uint8_t>& message) {
  std::set<int16_t> layers;
  for (size_t i = 0; i + 1 < message.size(); i += 2) {
    layers.insert(static_cast<int16_t>(message[i] | (message[i + 1] << 8)));
  }
  claims_[node] = layers;
}

// A node counts as alive only while its last note in heard_ is younger than CLUSTER_SILENCE_MS; a
// node never heard from is not alive.
bool CLUSTER_NODE::Alive(const std::string& node) const {
  const auto heard = heard_.find(node);
  return heard != heard_.end() && nowMs_ - heard->second < CLUSTER_SILENCE_MS;
}

// Reads only this node's own configuration, not claims_.
bool CLUSTER_NODE::Claims(int16_t layer) const {
  const auto& owned = config_->ownedLayers;
  return std::find(owned.begin(), owned.end(), layer) != owned.end();
}

// Among this node, if it claims the layer, and every alive node whose last BEAT claims it, the
// smallest name wins, so all nodes with the same claims_ and heard_ agree without asking each
// other.
std::string CLUSTER_NODE::ElectOwner(int16_t layer) const {
  std::string owner = Claims(layer) ? config_->node : "";
  for (const auto& [node, layers] : claims_) {
    if (layers.count(layer) && Alive(node) && (owner.empty() || node < owner)) owner = node;
  }
  if (!owner.empty()) return owner;
  // A layer that no running node names goes by its number among the running nodes in the order
  // of their names.
  std::vector<std::string> nodes{config_->node};
  // Only nodes heard from recently join this node in the fallback list, so the list is never
  // empty.
  for (const auto& [node, heard] : heard_) {
    if (Alive(node)) nodes.push_back(node);
  }
  std::sort(nodes.begin(), nodes.end());
  const auto count = static_cast<int32_t>(nodes.size());
  // The double modulo keeps negative layers in range: with two running nodes, layer -3 gives (-1 +
  // 2) % 2 = 1, the second name.
  return nodes[static_cast<size_t>((layer % count + count) % count)];
}

// Uses the owner settled by the last CheckOwners, and elects on the spot for a layer that
// CheckOwners has not seen yet.
std::string CLUSTER_NODE::OwnerNode(int16_t layer) const {
  const auto seen = owners_.find(layer);
  return seen != owners_.end() ? seen->second : ElectOwner(layer);
}

LAYER_OWNER CLUSTER_NODE::Owner(int16_t layer) const {
  return OwnerNode(layer) == config_->node ? LAYER_OWNER::HERE : LAYER_OWNER::ELSEWHERE;
}

// Re-elects the owner of each layer the core knows, and acts only where the result differs from
// owners_, so calling it repeatedly changes nothing while claims and liveness stay the same.
void CLUSTER_NODE::CheckOwners() {
  if (!core_) return;
  for (const ZBX_LAYERDESC& desc : core_->Layers()) {
    const int16_t layer = desc.layer;
    const std::string owner = ElectOwner(layer);
    const auto seen = owners_.find(layer);
    if (seen != owners_.end() && seen->second == owner) continue;
    owners_[layer] = owner;
    LOG_Printf(nullptr, LOG_INFO, "layer %d is owned by %s", layer, owner.c_str());
    if (owner == config_->node) {
      // The owner hears the layer, players here or not, to answer the others' questions; and it
      // tells those who follow it already what lies there now.
      link_.Subscribe(LayerSubject(layer));
      // Every layer state message the core holds goes out as a STATE note, so followers that just
      // forgot the layer are brought up to date.
      for (const std::vector<uint8_t>& message : core_->LayerStateMessages(layer)) Shared(layer, message);
      continue;
    }
    // The layer subject is kept while this node still follows the layer, because it must go on
    // hearing the new owner's STATE notes.
    if (!followed_.count(layer)) link_.Unsubscribe(LayerSubject(layer));
    if (Claims(layer)) {
      LOG_Printf(nullptr, LOG_ERROR, "layer %d is claimed by this node and by %s; %s owns it", layer, owner.c_str(),
                 owner.c_str());
    }
    // What this node had of the layer is void; the owner tells what lies there.
    core_->ForgetLayerState(layer, true);
    // A ROSTER asks who is on the layer, with this node's own subject as the reply address for the
    // ENTER answers.
    if (followed_.count(layer)) Publish(LayerSubject(layer), Note(CLUSTER_NOTE::KIND::ROSTER, layer, 0), OwnSubject());
  }
}

void CLUSTER_NODE::Shared(int16_t layer, const std::vector<uint8_t>& message) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::STATE, layer, 0);
  note.message = message;
  Publish(LayerSubject(layer), note);
}

// Receivers pass the text on only when the sender is the owner they see for the layer.
void CLUSTER_NODE::SharedLine(int16_t layer, const std::string& text) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::LAYERLINE, layer, 0);
  note.message.assign(text.begin(), text.end());
  Publish(LayerSubject(layer), note);
}

void CLUSTER_NODE::AskEvent(int16_t layer, const std::string& verb, int32_t seconds, const std::string& rest,
                            uint32_t from, int64_t account, const std::string& name) {
  // The first character of the verb is cut off, so "/poll" travels as "poll"; OnOrder puts the
  // slash back, and the seconds travel as decimal text in the value field.
  SendOrder(OwnerNode(layer), layer, verb.substr(1), "", std::to_string(seconds), rest, from, account, name);
}

void CLUSTER_NODE::AskVote(int16_t layer, int64_t account, const std::vector<uint8_t>& answer) {
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::VOTE, layer, 0);
  note.account = account;
  note.message = answer;
  // The vote goes straight to the owner's node subject with no reply address; OnVote there drops
  // it unless that node still owns the layer.
  Publish(NodeSubject(OwnerNode(layer)), note);
}

void CLUSTER_NODE::AskTake(int16_t layer, int32_t item, uint32_t id, int64_t account) {
  const std::string owner = OwnerNode(layer);
  CLUSTER_NOTE note = Note(CLUSTER_NOTE::KIND::TAKE, layer, id);
  note.account = account;
  note.message = ZBX_Build(ZBXM_ITEMTAKEN{item});
  // The pending take is keyed by figure and item and holds the account and the time it was sent;
  // OnTaken removes it on an answer, and ExpireTakes removes it after kTakeWaitMs. A second take
  // of the same item by the same figure replaces the entry.
  takes_[{id, item}] = {account, nowMs_};
  Publish(NodeSubject(owner), note, OwnSubject());
}

// Returns false for any kind not about layer ownership, leaving it to the caller's other handlers.
bool CLUSTER_NODE::HandleOwnerNote(const CLUSTER_NOTE& note, const std::string& reply) {
  switch (note.kind) {
    case CLUSTER_NOTE::KIND::BEAT:
      OnClaims(note.node, note.message);
      return true;
    case CLUSTER_NOTE::KIND::TAKE:
      OnTake(note, reply);
      return true;
    case CLUSTER_NOTE::KIND::TAKEN:
      OnTaken(note);
      return true;
    case CLUSTER_NOTE::KIND::STATE:
      OnState(note);
      return true;
    case CLUSTER_NOTE::KIND::LAYERLINE:
      if (OwnerNode(note.layer) == note.node) core_->LineFromOwner(note.layer, std::string(note.message.begin(), note.message.end()));
      return true;
    case CLUSTER_NOTE::KIND::VOTE:
      OnVote(note);
      return true;
    default:
      return false;
  }
}

void CLUSTER_NODE::OnTake(const CLUSTER_NOTE& note, const std::string& reply) {
  ZBXM_ITEMTAKEN asked;
  if (CLUSTER_MessageNumber(note.message) != ZBXMSG_ITEMTAKEN ||
      !ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &asked)) {
    return;
  }
  // Only the owner decides; a node that no longer owns the layer says no.
  const int16_t type = Owner(note.layer) == LAYER_OWNER::HERE ? core_->TakeForPeer(note.layer, asked.item) : -1;
  ZBXM_ITEMREMOVED answer{};
  answer.subject = asked.item;
  answer.type = type;
  // Answer publishes only when the reply subject is a node subject, so a take sent without a reply
  // address is still decided but never answered.
  Answer(reply, CLUSTER_NOTE::KIND::TAKEN, note.layer, note.figure, note.account, ZBX_Build(answer));
  // The taker hears first that it has it, then everyone that it is gone.
  if (type >= 0) {
    ZBXM_ITEMREMOVED removed{};
    removed.subject = asked.item;
    Shared(note.layer, ZBX_Build(removed));
  }
}

void CLUSTER_NODE::OnTaken(const CLUSTER_NOTE& note) {
  ZBXM_ITEMREMOVED answer;
  if (CLUSTER_MessageNumber(note.message) != ZBXMSG_ITEMREMOVED ||
      !ZBX_Read(note.message.data(), static_cast<uint32_t>(note.message.size()), &answer)) {
    return;
  }
  // An answer nobody here waits for (too late, or never asked) changes nothing.
  const auto asked = takes_.find({note.figure, answer.subject});
  // The answer must come from the node this node now takes to be the owner, and be for the same
  // account that asked.
  if (asked == takes_.end() || asked->second.first != note.account || OwnerNode(note.layer) != note.node) return;
  takes_.erase(asked);
  core_->TakeAnswered(note.figure, note.account, answer.subject, static_cast<int16_t>(answer.type));
}

void CLUSTER_NODE::OnState(const CLUSTER_NOTE& note) {
  // Only the layer's owner says what lies there.
  if (OwnerNode(note.layer) != note.node) return;
  core_->StateFromOwner(note.layer, note.message);
}

// Only the owner counts votes; a QUERYANSWER is passed on as a plain answer and a MUSICCHOICE by
// its title, and any other message is dropped.
void CLUSTER_NODE::OnVote(const CLUSTER_NOTE& note) {
  if (Owner(note.layer) != LAYER_OWNER::HERE) return;
  const auto size = static_cast<uint32_t>(note.message.size());
  ZBXM_QUERYANSWER answer;
  ZBXM_MUSICCHOICE choice;
  const int32_t number = CLUSTER_MessageNumber(note.message);
  if (number == ZBXMSG_QUERYANSWER && ZBX_Read(note.message.data(), size, &answer)) {
    core_->VoteFromPeer(note.layer, note.account, answer.answer, false);
  } else if (number == ZBXMSG_MUSICCHOICE && ZBX_Read(note.message.data(), size, &choice)) {
    core_->VoteFromPeer(note.layer, note.account, choice.title, true);
  }
}

void CLUSTER_NODE::ExpireTakes() {
  for (auto it = takes_.begin(); it != takes_.end();) {
    // With kTakeWaitMs at 3000, a take sent at 10000 ms expires on the first call at 13000 ms or
    // later, because 13000 - 10000 is not below 3000.
    if (nowMs_ - it->second.second < kTakeWaitMs) {
      ++it;
      continue;
    }
    LOG_Printf(nullptr, LOG_WARNING, "the owner of a layer did not answer a take of item %d", it->first.second);
    // The waiting user is answered with -1, a refusal, just as if the owner had said no.
    core_->TakeAnswered(it->first.first, it->second.first, it->first.second, -1);
    // Taking the iterator from erase keeps the loop valid while entries are removed.
    it = takes_.erase(it);
  }
}
