// ADDR: the address system of a user list: a table of address records of logged-on users and the
// allocator of their network IDs (1..capacity, smallest free first).
#pragma once
#include <cstdint>

#include "engine/net/src/netrecords.h"

struct BEID;

struct ADDR {
  int32_t capacity;
  NET_ADDRRECORD* records;  // capacity records
  uint32_t* poolIds;        // per record: the ID the allocator handed out for it
  int32_t used;             // records in use
  BEID* ids;                // allocator of capacity IDs
};

// An empty address system for `capacity` records; null on no memory.
ADDR* ADDRInitSystem(int32_t capacity);
// Frees the address system (null is ignored).
void ADDRFreeSystem(ADDR* system);
// Takes the first free record and fills it with a newly allocated ID, the name and the logon tag;
// null when no ID or record is free.
NET_ADDRRECORD* ADDRInsert(ADDR* system, const char* name, const char* tag);
// Gives a record back: its allocator ID becomes free, the in-use flag is cleared.
void ADDRRemove(ADDR* system, NET_ADDRRECORD* record);
// 1 when every record is in use, else 0.
int32_t ADDRIsFull(const ADDR* system);
