// LAYER_STATE: what changes on one layer while the server runs: the items lying on it (one per
// spawn point at most, appearing again a while after they were taken) and the running event.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

struct WORLD_ITEM {
  int32_t number = 0;  // unique while the server runs
  int16_t type = 0;
  ZBX_SQUARE square;
  size_t spawn = 0;    // index of its spawn point
};

// A poll or a music choice on a layer, or an announcement's visit of the broadcast figure.
struct LAYER_EVENT {
  enum class KIND { NONE, POLL, MUSIC, ANNOUNCEMENT };
  KIND kind = KIND::NONE;
  int64_t endMs = 0;
  int16_t count = 0;                  // answers or titles offered
  std::vector<std::string> answers;   // the answers or titles
  int16_t votes[4] = {};
  std::set<int64_t> voters;           // the accounts that answered
  // A copy of the event that the layer's owner on another node runs: it ends with the owner's
  // word, or without a result once this node owns the layer (the owner is gone with the votes).
  bool mirrored = false;
};

class LAYER_STATE {
 public:
  // The state of the layer `desc` (not owned), without items yet.
  explicit LAYER_STATE(const ZBX_LAYERDESC* desc);

  const ZBX_LAYERDESC& Desc() const { return *desc_; }
  // Places an item on every spawn point that is empty and due at `nowMs`; the new items, numbered
  // from *nextNumber on.
  std::vector<WORLD_ITEM> Spawn(int64_t nowMs, int32_t* nextNumber);
  // The item with `number`, or null.
  const WORLD_ITEM* Item(int32_t number) const;
  // Removes the item with `number`; its spawn point is due again `respawnMs` later (never when
  // negative). False when no such item lies here.
  bool Take(int32_t number, int64_t nowMs, int64_t respawnMs);
  const std::map<int32_t, WORLD_ITEM>& Items() const { return items_; }
  // Lays item `number` of `type` on `square` because the layer's owner on another node says so;
  // false when no empty spawn point of that type is there.
  bool Put(int32_t number, int16_t type, ZBX_SQUARE square);
  // Removes every item; their spawn points are due at once. The numbers of the items.
  std::vector<int32_t> Clear();

  // Where a user coming from layer `from` appears: the walkable square nearest to this layer's
  // exit back to `from`, else the first start square.
  ZBX_SQUARE ArrivalFrom(int16_t from) const;
  // The start square for a user without a usable last square.
  ZBX_SQUARE Start() const { return desc_->starts.front(); }

  LAYER_EVENT event;
  int64_t eventEndedMs = -1;  // when the last poll or music choice ended, -1 never

 private:
  const ZBX_LAYERDESC* desc_;
  std::map<int32_t, WORLD_ITEM> items_;
  std::vector<int64_t> spawnDueMs_;     // per spawn point; -1 while an item lies there or never again
};
