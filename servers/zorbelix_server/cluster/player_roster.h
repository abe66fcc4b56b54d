// PLAYER_ROSTER: who is logged in on the other nodes of the cluster, by account, as their CAME,
// HERE and WENT notes say; a node that stops or falls silent takes its players along. It tells a
// node where a player named in a command or on a friend list is. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "servers/zorbelix_server/world/peers.h"

class PLAYER_ROSTER {
 public:
  // A player and where they are.
  struct ENTRY {
    std::string node;
    uint32_t figure = 0;  // the figure's ID on its node
    PEER_PLAYER player;
  };

  // The player of `entry.player.account` is on `entry.node` (a login, a layer change); false when
  // the roster knew them there already.
  bool Here(const ENTRY& entry);
  // The player of `account` left `node`; their entry in *gone. False when the roster has them
  // elsewhere or not at all.
  bool Went(const std::string& node, int64_t account, ENTRY* gone);
  // Every player of `node` is gone.
  std::vector<ENTRY> WentNode(const std::string& node);
  // The player named `name` (any case), or null.
  const ENTRY* Find(const std::string& name) const;

 private:
  std::map<int64_t, ENTRY> players_;  // by account
};
