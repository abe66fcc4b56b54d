// Who is logged in on the other nodes.
#include "servers/zorbelix_server/cluster/player_roster.h"

#include "servers/zorbelix_server/world_core.h"

// Always stores the entry, so a layer change on the same node updates it. Only a first sighting or
// a move to another node counts as fresh.
bool PLAYER_ROSTER::Here(const ENTRY& entry) {
  const auto known = players_.find(entry.player.account);
  const bool fresh = known == players_.end() || known->second.node != entry.node;
  players_[entry.player.account] = entry;
  return fresh;
}

bool PLAYER_ROSTER::Went(const std::string& node, int64_t account, ENTRY* gone) {
  const auto known = players_.find(account);
  // A late word from a node the player has already left changes nothing.
  if (known == players_.end() || known->second.node != node) return false;
  *gone = known->second;
  players_.erase(known);
  return true;
}

// erase returns the next iterator, which keeps the loop valid while entries are removed.
std::vector<PLAYER_ROSTER::ENTRY> PLAYER_ROSTER::WentNode(const std::string& node) {
  std::vector<ENTRY> gone;
  for (auto it = players_.begin(); it != players_.end();) {
    if (it->second.node == node) {
      gone.push_back(it->second);
      it = players_.erase(it);
    } else {
      ++it;
    }
  }
  return gone;
}

// A linear scan in account order; the first entry that WORLD_SameName matches wins.
const PLAYER_ROSTER::ENTRY* PLAYER_ROSTER::Find(const std::string& name) const {
  for (const auto& [account, entry] : players_) {
    if (WORLD_SameName(entry.player.name, name)) return &entry;
  }
  return nullptr;
}
