// NETGRP: server-side groups of user IDs that a group message is fanned out to, and the group
// handler of a driver. Groups are used on the main thread only and carry no lock.
//
// GROUPDATA payload layout, the same in both directions: the 4-byte little-endian group ID
// followed by the group message. A client sends it to USR_SERVER; the server hands every member
// the same layout (sender USR_SERVER), so a member reads the group ID from the first 4 bytes.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"
#include "engine/common/src/list/ptrary.h"

struct NET_DRIVER;
struct BEID;
class VALNODE;

inline constexpr uint32_t NETGRP_NAME_SIZE = 32;
inline constexpr uint32_t NETGRP_FLAG_OWNNAME = 0x200;  // the name was given at creation
inline constexpr uint32_t NETGRP_ID_SIZE = 4;           // group ID in front of a group message

// Filled by NETGRP::GetInfo.
struct NETGRP_INFO {
  uint32_t id;
  int16_t memberCount;
  int16_t kind;
  uint32_t flags;
  char name[NETGRP_NAME_SIZE];
};

// A group. Virtual slots in order: 0 destructor, 1 GetId, 2 AddMember, 3 RemoveMemberEntry,
// 4 RemoveMember, 5 SendToMembers, 6 FirstMember, 7 NextMember, 8 GetInfo.
class NETGRP {
 public:
  // A group with the ID; a null or empty name gives "<common talk>". `valid` is 1 afterwards.
  NETGRP(uint32_t id, const char* name, int16_t kind);
  // Deletes the member entries.
  virtual ~NETGRP();
  virtual uint32_t GetId() const;
  // Adds a member entry for the user ID (a user already in the group is not added twice); the new
  // member count, or -1 when no memory is left.
  virtual int16_t AddMember(uint32_t userId);
  // Unlinks and deletes one member entry of this group; 0 or -1.
  virtual int16_t RemoveMemberEntry(VALNODE* entry);
  // Removes the entry of the user ID; 0, or -1 when the user is no member.
  virtual int16_t RemoveMember(uint32_t userId);
  // Sends a GROUPDATA envelope with the group ID and a copy of `data` from `sender` to every
  // member; members without a connection are skipped. Returns the number of members reached.
  virtual int32_t SendToMembers(NET_DRIVER* driver, uint32_t sender, const void* data, uint32_t length);
  // Member iteration: the user ID of the first / next member, 0 at the end.
  virtual uint32_t FirstMember();
  virtual uint32_t NextMember();
  virtual void GetInfo(NETGRP_INFO* info) const;

  int16_t valid = 0;

 private:
  char name_[NETGRP_NAME_SIZE];
  OBJLIST members_;
  int16_t kind_;
  int16_t memberCount_ = 0;
  uint32_t flags_ = 0;
  uint32_t id_;
};

// The groups of a driver. Virtual slots in order: 0 destructor, 1 CreateGroup, 2 AddGroup,
// 3 RemoveGroup, 4 RemoveGroupById, 5 GroupAt, 6 FindGroup, 7 AddMember, 8 RemoveMember,
// 9 FirstGroup, 10 NextGroup, 11 SendGroupData.
class NETGRP_HANDLER {
 public:
  // A handler with room for `count` groups (IDs 1..count); `ready` is 1 when it could be set up.
  explicit NETGRP_HANDLER(int16_t count);
  // Deletes every group.
  virtual ~NETGRP_HANDLER();
  // Creates a group with a new ID and adds it; null when no ID, memory or room is left.
  virtual NETGRP* CreateGroup(const char* name, int16_t kind, int32_t extra);
  // Adds a group object; its position, or -1 when the list is full.
  virtual int32_t AddGroup(NETGRP* group);
  // Takes a group out of the list (its ID becomes free), deleting it when `deleteIt` is set; 0 or -1.
  virtual int16_t RemoveGroup(NETGRP* group, int32_t deleteIt);
  // RemoveGroup with deletion for the group with the ID; 0 or -1.
  virtual int16_t RemoveGroupById(uint32_t groupId);
  virtual NETGRP* GroupAt(int32_t position) const;
  virtual NETGRP* FindGroup(uint32_t groupId) const;
  // Adds / removes a member of the group with the ID; the group's result, or -1 for no such group.
  virtual int16_t AddMember(uint32_t groupId, uint32_t userId);
  virtual int16_t RemoveMember(uint32_t groupId, uint32_t userId);
  virtual NETGRP* FirstGroup();
  virtual NETGRP* NextGroup();
  // Lets the group with the ID send to its members; an unknown group sends nothing (-1).
  virtual int32_t SendGroupData(NET_DRIVER* driver, uint32_t sender, uint32_t groupId, const void* data,
                                uint32_t length);

  int16_t ready = 0;

 private:
  PTRARY groups_;
  BEID* ids_;
};
