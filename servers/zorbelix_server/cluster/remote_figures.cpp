// The other nodes' figures under stand-in IDs.
#include "servers/zorbelix_server/cluster/remote_figures.h"

#include "servers/zorbelix_server/cluster/cluster_wire.h"

uint32_t REMOTE_FIGURES::TakeId() {
  if (!freed_.empty()) {
    const uint32_t id = *freed_.begin();
    freed_.erase(freed_.begin());
    return id;
  }
  return nextId_ <= REMOTE_LAST_ID ? nextId_++ : 0;
}

uint32_t REMOTE_FIGURES::Enter(const std::string& node, uint32_t id, const PEER_FIGURE& figure, int16_t* left,
                               bool* changed) {
  const auto known = byOrigin_.find({node, id});
  const uint32_t standIn = known == byOrigin_.end() ? TakeId() : known->second;
  *left = -1;
  *changed = standIn != 0;
  if (standIn == 0) return 0;
  if (known != byOrigin_.end()) {
    // Read before the entry is overwritten below.
    const int16_t was = figures_[standIn].figure.enter.layer;
    *changed = was != figure.enter.layer;
    if (*changed) *left = was;
  }
  FIGURE& entry = figures_[standIn];
  entry.node = node;
  entry.id = id;
  entry.figure = figure;
  entry.figure.enter.id = static_cast<int32_t>(standIn);
  byOrigin_[{node, id}] = standIn;
  return standIn;
}

REMOTE_FIGURES::PLACE REMOTE_FIGURES::Find(const std::string& node, uint32_t id) const {
  const auto known = byOrigin_.find({node, id});
  if (known == byOrigin_.end()) return {};
  // An unknown figure gives the default PLACE, with standIn 0 and layer -1.
  return {known->second, figures_.at(known->second).figure.enter.layer};
}

bool REMOTE_FIGURES::Origin(uint32_t standIn, std::string* node, uint32_t* id, int16_t* layer) const {
  const auto it = figures_.find(standIn);
  if (it == figures_.end()) return false;
  *node = it->second.node;
  *id = it->second.id;
  *layer = it->second.figure.enter.layer;
  return true;
}

void REMOTE_FIGURES::Apply(const std::string& node, uint32_t id, const std::vector<uint8_t>& message) {
  const auto known = byOrigin_.find({node, id});
  // Messages for figures not known here are ignored.
  if (known != byOrigin_.end()) CLUSTER_Apply(message, &figures_[known->second].figure.enter);
}

const PEER_FIGURE* REMOTE_FIGURES::Figure(const std::string& node, uint32_t id) const {
  const auto known = byOrigin_.find({node, id});
  // The pointer stays valid until that figure's entry is erased.
  return known == byOrigin_.end() ? nullptr : &figures_.at(known->second).figure;
}

REMOTE_FIGURES::PLACE REMOTE_FIGURES::Erase(std::map<uint32_t, FIGURE>::iterator it) {
  const PLACE place{it->first, it->second.figure.enter.layer};
  byOrigin_.erase({it->second.node, it->second.id});
  freed_.insert(it->first);
  figures_.erase(it);
  return place;
}

REMOTE_FIGURES::PLACE REMOTE_FIGURES::Leave(const std::string& node, uint32_t id) {
  const auto known = byOrigin_.find({node, id});
  if (known == byOrigin_.end()) return {};
  return Erase(figures_.find(known->second));
}

std::vector<REMOTE_FIGURES::PLACE> REMOTE_FIGURES::LeaveNode(const std::string& node) {
  std::vector<PLACE> gone;
  for (auto it = figures_.begin(); it != figures_.end();) {
    // The next iterator is taken before Erase invalidates `it`.
    auto next = std::next(it);
    if (it->second.node == node) gone.push_back(Erase(it));
    it = next;
  }
  return gone;
}

std::vector<REMOTE_FIGURES::PLACE> REMOTE_FIGURES::LeaveLayer(int16_t layer) {
  std::vector<PLACE> gone;
  for (auto it = figures_.begin(); it != figures_.end();) {
    auto next = std::next(it);
    if (it->second.figure.enter.layer == layer) gone.push_back(Erase(it));
    it = next;
  }
  return gone;
}

std::vector<ZBXM_ENTERLAYER> REMOTE_FIGURES::On(int16_t layer) const {
  std::vector<ZBXM_ENTERLAYER> entries;
  for (const auto& [standIn, figure] : figures_) {
    if (figure.figure.enter.layer == layer) entries.push_back(figure.figure.enter);
  }
  return entries;
}

// byOrigin_ is ordered by node, then by ID, so a node's figures are adjacent and comparing with
// the last name kept is enough to list each node once.
std::vector<std::string> REMOTE_FIGURES::Nodes() const {
  std::vector<std::string> nodes;
  for (const auto& [origin, standIn] : byOrigin_) {
    if (nodes.empty() || nodes.back() != origin.first) nodes.push_back(origin.first);
  }
  return nodes;
}
