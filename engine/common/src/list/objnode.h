// OBJNODE: base class of the nodes linked into an OBJLIST.
#pragma once
#include <cstdint>

// Virtual slots in order: 0 destructor (deletes the node; nodes come from BL_NEW), 1 Matches.
class OBJNODE {
 public:
  OBJNODE() : prev(nullptr), next(nullptr) {}
  OBJNODE(const OBJNODE&) = delete;
  OBJNODE& operator=(const OBJNODE&) = delete;

  // Slot 0: releases the node.
  virtual ~OBJNODE();
  // Slot 1: non-zero when this node is the one looked for with `key`; the base class answers 0.
  virtual int32_t Matches(const void* key) const;

  OBJNODE* prev;  // list links, maintained by the OBJLIST functions
  OBJNODE* next;
};
