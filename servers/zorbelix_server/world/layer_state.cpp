// Items and arrivals on a layer.
#include "servers/zorbelix_server/world/layer_state.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rings 1 to 3 cover at most 8 + 16 + 24 = 48 squares.
constexpr int32_t kArrivalSearch = 3;  // squares around an exit searched for a free one

}  // namespace

// One due time per spawn point, all 0, so the first Spawn fills every point.
LAYER_STATE::LAYER_STATE(const ZBX_LAYERDESC* desc) : desc_(desc), spawnDueMs_(desc->spawns.size(), 0) {}

std::vector<WORLD_ITEM> LAYER_STATE::Spawn(int64_t nowMs, int32_t* nextNumber) {
  std::vector<WORLD_ITEM> spawned;
  for (size_t i = 0; i < spawnDueMs_.size(); ++i) {
    // -1 means occupied or never again; a time after nowMs is not yet due.
    if (spawnDueMs_[i] < 0 || spawnDueMs_[i] > nowMs) continue;
    WORLD_ITEM item;
    // The item takes the current counter value and the counter moves past it.
    item.number = (*nextNumber)++;
    item.type = desc_->spawns[i].type;
    item.square = desc_->spawns[i].square;
    item.spawn = i;
    items_[item.number] = item;
    spawnDueMs_[i] = -1;
    spawned.push_back(item);
  }
  return spawned;
}

const WORLD_ITEM* LAYER_STATE::Item(int32_t number) const {
  const auto it = items_.find(number);
  return it == items_.end() ? nullptr : &it->second;
}

bool LAYER_STATE::Take(int32_t number, int64_t nowMs, int64_t respawnMs) {
  const auto it = items_.find(number);
  if (it == items_.end()) return false;
  // A negative respawnMs stores -1, so Spawn never refills that point.
  spawnDueMs_[it->second.spawn] = respawnMs < 0 ? -1 : nowMs + respawnMs;
  items_.erase(it);
  return true;
}

bool LAYER_STATE::Put(int32_t number, int16_t type, ZBX_SQUARE square) {
  for (size_t i = 0; i < spawnDueMs_.size(); ++i) {
    const ZBX_ITEMSPAWN& spawn = desc_->spawns[i];
    // Only the first spawn point matching type and square is tried; if it is occupied, Put fails
    // without looking further.
    if (spawn.type != type || spawn.square.x != square.x || spawn.square.y != square.y) continue;
    const bool occupied = std::any_of(items_.begin(), items_.end(), [i](const auto& entry) { return entry.second.spawn == i; });
    // A number already in use is refused as well.
    if (occupied || items_.count(number)) return false;
    items_[number] = WORLD_ITEM{number, type, square, i};
    spawnDueMs_[i] = -1;
    return true;
  }
  return false;
}

std::vector<int32_t> LAYER_STATE::Clear() {
  std::vector<int32_t> numbers;
  for (const auto& [number, item] : items_) {
    numbers.push_back(number);
    // Only points that held an item are made due at once; points still waiting keep their times.
    spawnDueMs_[item.spawn] = 0;
  }
  items_.clear();
  return numbers;
}

ZBX_SQUARE LAYER_STATE::ArrivalFrom(int16_t from) const {
  for (const ZBX_LAYEREXIT& exit : desc_->exits) {
    if (exit.target != from) continue;
    // Rings around the exit, nearest first.
    for (int32_t r = 1; r <= kArrivalSearch; ++r) {
      for (int32_t dy = -r; dy <= r; ++dy) {
        for (int32_t dx = -r; dx <= r; ++dx) {
          // Keeps only the ring's border, so r = 1 gives the 8 neighbours and skips the exit
          // square itself. Rows are scanned top to bottom, left to right.
          if (std::abs(dx) != r && std::abs(dy) != r) continue;
          const int32_t x = exit.square.x + dx;
          const int32_t y = exit.square.y + dy;
          if (desc_->Walkable(x, y)) return {x, y};
        }
      }
    }
  }
  // Reached when no exit leads back to `from`, or nothing within 3 rings is walkable; Start needs
  // at least one start square.
  return Start();
}
