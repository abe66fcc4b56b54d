// REMOTE_FIGURES: the figures of the other nodes on the layers this node has players on. Each gets
// a stand-in ID of this node's own, from a range the network kernel never hands out, so that the
// clients here see every figure under one ID that no other figure has. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "servers/zorbelix_server/world/peers.h"

// The stand-in IDs: far above the kernel's IDs (one per user slot) and below 32768, since the
// clients carry a figure's ID in 16 bits inside their menus (the figure card's "Privat" and "Geben").
inline constexpr uint32_t REMOTE_FIRST_ID = 20000;
inline constexpr uint32_t REMOTE_LAST_ID = 32767;

class REMOTE_FIGURES {
 public:
  // A figure and where it was.
  struct PLACE {
    uint32_t standIn = 0;
    int16_t layer = -1;
  };

  // Figure `id` of `node` entered `figure.enter.layer` with its entry (its own ID inside). The
  // stand-in it is known by here (kept while it moves between layers; 0, and nothing kept, when
  // every stand-in is taken), and the layer it left (-1 none) in *left. *changed is false when it
  // stood on that layer already.
  uint32_t Enter(const std::string& node, uint32_t id, const PEER_FIGURE& figure, int16_t* left, bool* changed);
  // Where the figure known here by `standIn` comes from: its node and its ID there, and its layer;
  // false when no figure has that stand-in.
  bool Origin(uint32_t standIn, std::string* node, uint32_t* id, int16_t* layer) const;
  // The place of figure `id` of `node`, standIn 0 when unknown here.
  PLACE Find(const std::string& node, uint32_t id) const;
  // Keeps the entry of a known figure up to date with `message` (a move, face, body part or look).
  void Apply(const std::string& node, uint32_t id, const std::vector<uint8_t>& message);
  // The figure is gone; its place (standIn 0 when unknown). Its stand-in may be handed out again.
  PLACE Leave(const std::string& node, uint32_t id);
  // Every figure of `node` is gone (the node stopped or fell silent).
  std::vector<PLACE> LeaveNode(const std::string& node);
  // Every figure on `layer` is forgotten (this node no longer follows the layer).
  std::vector<PLACE> LeaveLayer(int16_t layer);
  // The entries of the figures on `layer`, under their stand-ins.
  std::vector<ZBXM_ENTERLAYER> On(int16_t layer) const;
  // The nodes with figures here.
  std::vector<std::string> Nodes() const;
  // The sender of a public line, for the receivers' ignore lists; null when unknown.
  const PEER_FIGURE* Figure(const std::string& node, uint32_t id) const;

 private:
  struct FIGURE {
    std::string node;
    uint32_t id = 0;
    PEER_FIGURE figure;  // the entry under the stand-in ID
  };
  using ORIGIN = std::pair<std::string, uint32_t>;

  // Takes the lowest stand-in given back, else the next never used; 0 when none is left.
  uint32_t TakeId();
  PLACE Erase(std::map<uint32_t, FIGURE>::iterator it);

  std::map<uint32_t, FIGURE> figures_;  // by stand-in
  std::map<ORIGIN, uint32_t> byOrigin_;
  std::set<uint32_t> freed_;             // stand-ins given back
  uint32_t nextId_ = REMOTE_FIRST_ID;    // the lowest never used
};
