// Groups and the group handler.
#include "engine/net/src/netgrp.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/valnode.h"
#include "engine/common/src/misc/beid.h"
#include "engine/net/src/krnl_send.h"
#include "engine/net/src/netmsg.h"

namespace {
constexpr char kUnnamedGroup[] = "<common talk>";
}  // namespace

NETGRP::NETGRP(uint32_t id, const char* name, int16_t kind) : kind_(kind), id_(id) {
  // Zeroing first and copying at most size-1 bytes keeps name_ terminated; longer names are cut.
  std::memset(name_, 0, sizeof name_);
  if (name && name[0]) {
    std::strncpy(name_, name, sizeof name_ - 1);
    flags_ |= NETGRP_FLAG_OWNNAME;
  } else {
    // An unnamed group gets the placeholder name with NETGRP_FLAG_OWNNAME left clear, so the flag
    // tells the two cases apart.
    std::strncpy(name_, kUnnamedGroup, sizeof name_ - 1);
  }
  OBJLIST_Init(&members_);
  valid = 1;
}

NETGRP::~NETGRP() { OBJLIST_Clear(&members_, 1); }

uint32_t NETGRP::GetId() const { return id_; }

int16_t NETGRP::AddMember(uint32_t userId) {
  // Adding a user already present adds nothing and returns the current count; for example, adding
  // 7 to {7, 9} returns 2. -1 only when the append fails.
  if (OBJLIST_Find(&members_, &userId)) return memberCount_;
  if (OBJLIST_AppendValue(&members_, userId) != 0) return -1;
  return ++memberCount_;
}

int16_t NETGRP::RemoveMemberEntry(VALNODE* entry) {
  // A null entry (a user who is not a member) gives -1. The count drops only after the unlink
  // succeeds.
  if (!entry || OBJLIST_Unlink(&members_, entry) != 0) return -1;
  delete entry;
  --memberCount_;
  return 0;
}

int16_t NETGRP::RemoveMember(uint32_t userId) {
  return RemoveMemberEntry(static_cast<VALNODE*>(OBJLIST_Find(&members_, &userId)));
}

int32_t NETGRP::SendToMembers(NET_DRIVER* driver, uint32_t sender, const void* data, uint32_t length) {
  // One buffer holds the group ID, written by NET_PutU32, followed by the data. It is reused for
  // every member and freed after the loop.
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(length + NETGRP_ID_SIZE));
  // A failed allocation returns 0, the same as a group where no member was reached.
  if (!payload) return 0;
  NET_PutU32(payload, id_);
  if (length > 0) std::memcpy(payload + NETGRP_ID_SIZE, data, length);
  int32_t reached = 0;
  for (OBJNODE* node = members_.first; node; node = node->next) {
    const uint32_t member = static_cast<VALNODE*>(node)->value;
    if (KRNL_SendMessage(driver, sender, member, NET_MSGTYPE_GROUPDATA, payload, length + NETGRP_ID_SIZE) == 0) {
      ++reached;
    }
  }
  BL_DebugFreeMem(payload);
  return reached;
}

uint32_t NETGRP::FirstMember() { return OBJLIST_FirstValue(&members_); }

// FirstMember and NextMember share the list's cursor; 0 marks the end.
uint32_t NETGRP::NextMember() {
  return OBJLIST_Next(&members_) ? OBJLIST_CurrentValue(&members_) : 0;
}

void NETGRP::GetInfo(NETGRP_INFO* info) const {
  info->id = id_;
  info->memberCount = memberCount_;
  info->kind = kind_;
  info->flags = flags_;
  std::memcpy(info->name, name_, sizeof info->name);
}

NETGRP_HANDLER::NETGRP_HANDLER(int16_t count) : groups_(count, PTRARY_KEPT), ids_(BEID_Create(count)) {
  // Ready only when the ID pool exists and the array is valid with the requested size; otherwise
  // CreateGroup refuses.
  ready = (ids_ && (groups_.Flags() & PTRARY_VALID) && groups_.Size() == count) ? 1 : 0;
}

NETGRP_HANDLER::~NETGRP_HANDLER() {
  // Every group still in the array is deleted with the handler.
  for (int32_t index = 0; index < groups_.Size(); ++index) delete static_cast<NETGRP*>(groups_.Get(index));
  groups_.Clear();
  BEID_Destroy(ids_);
}

NETGRP* NETGRP_HANDLER::CreateGroup(const char* name, int16_t kind, int32_t /*extra*/) {
  if (!ready) return nullptr;
  // IDs come from the pool, and 0 means none is left. If the group cannot be made or stored, its
  // ID goes back to the pool.
  const uint32_t id = BEID_Get(ids_);
  if (id == 0) return nullptr;
  NETGRP* group = BL_NEW NETGRP(id, name, kind);
  if (!group || AddGroup(group) < 0) {
    delete group;
    BEID_Release(ids_, id);
    return nullptr;
  }
  return group;
}

int32_t NETGRP_HANDLER::AddGroup(NETGRP* group) { return group ? groups_.Add(group) : -1; }

int16_t NETGRP_HANDLER::RemoveGroup(NETGRP* group, int32_t deleteIt) {
  // The ID is released either way. With deleteIt 0 the caller keeps the detached object;
  // RemoveGroupById always deletes.
  if (!group || groups_.Detach(group) < 0) return -1;
  BEID_Release(ids_, group->GetId());
  if (deleteIt) delete group;
  return 0;
}

int16_t NETGRP_HANDLER::RemoveGroupById(uint32_t groupId) { return RemoveGroup(FindGroup(groupId), 1); }

NETGRP* NETGRP_HANDLER::GroupAt(int32_t position) const { return static_cast<NETGRP*>(groups_.Get(position)); }

NETGRP* NETGRP_HANDLER::FindGroup(uint32_t groupId) const {
  // A linear search over the slots that skips empty ones.
  for (int32_t index = 0; index < groups_.Size(); ++index) {
    auto* group = static_cast<NETGRP*>(groups_.Get(index));
    if (group && group->GetId() == groupId) return group;
  }
  return nullptr;
}

int16_t NETGRP_HANDLER::AddMember(uint32_t groupId, uint32_t userId) {
  NETGRP* group = FindGroup(groupId);
  return group ? group->AddMember(userId) : -1;
}

int16_t NETGRP_HANDLER::RemoveMember(uint32_t groupId, uint32_t userId) {
  NETGRP* group = FindGroup(groupId);
  return group ? group->RemoveMember(userId) : -1;
}

// FirstGroup and NextGroup walk the array's own cursor.
NETGRP* NETGRP_HANDLER::FirstGroup() { return static_cast<NETGRP*>(groups_.First()); }

NETGRP* NETGRP_HANDLER::NextGroup() { return static_cast<NETGRP*>(groups_.Next()); }

int32_t NETGRP_HANDLER::SendGroupData(NET_DRIVER* driver, uint32_t sender, uint32_t groupId, const void* data,
                                      uint32_t length) {
  NETGRP* group = FindGroup(groupId);
  // -1 for an unknown group, unlike 0, which means no member was reached.
  return group ? group->SendToMembers(driver, sender, data, length) : -1;
}
