// Groups and the group handler, without a driver.
#include <gtest/gtest.h>

#include "engine/net/src/netgrp.h"

namespace {

// A null name is reported as "<common talk>" with NETGRP_FLAG_OWNNAME clear, while a given name
// sets the flag. The third constructor argument comes back as info.kind.
TEST(Group, UnnamedGroupIsCommonTalkAndNamedOwnsItsName) {
  NETGRP unnamed(1, nullptr, 3);
  NETGRP_INFO info;
  unnamed.GetInfo(&info);
  EXPECT_STREQ(info.name, "<common talk>");
  EXPECT_EQ(info.flags & NETGRP_FLAG_OWNNAME, 0u);
  EXPECT_EQ(info.kind, 3);
  NETGRP named(2, "chess", 0);
  named.GetInfo(&info);
  EXPECT_STREQ(info.name, "chess");
  EXPECT_EQ(info.flags & NETGRP_FLAG_OWNNAME, NETGRP_FLAG_OWNNAME);
  EXPECT_EQ(info.id, 2u);
}

TEST(Group, MembersAreAddedOnceAndRemovedById) {
  NETGRP group(1, "g", 0);
  // AddMember returns the member count after the call, so adding 5 again leaves it at 2. Iteration
  // ends with 0, and removing an absent id gives -1.
  EXPECT_EQ(group.AddMember(5), 1);
  EXPECT_EQ(group.AddMember(9), 2);
  EXPECT_EQ(group.AddMember(5), 2);
  EXPECT_EQ(group.FirstMember(), 5u);
  EXPECT_EQ(group.NextMember(), 9u);
  EXPECT_EQ(group.NextMember(), 0u);
  EXPECT_EQ(group.RemoveMember(5), 0);
  EXPECT_EQ(group.RemoveMember(5), -1);
  NETGRP_INFO info;
  group.GetInfo(&info);
  EXPECT_EQ(info.memberCount, 1);
  EXPECT_EQ(group.FirstMember(), 9u);
}

TEST(GroupHandler, CreatesFindsAndRemovesGroupsReusingIds) {
  // A capacity of two, so the third CreateGroup returns null. Removing group 1 frees its id, and
  // the next group receives 1 again.
  NETGRP_HANDLER handler(2);
  ASSERT_EQ(handler.ready, 1);
  NETGRP* first = handler.CreateGroup("a", 0, 0);
  NETGRP* second = handler.CreateGroup(nullptr, 0, 0);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetId(), 1u);
  EXPECT_EQ(second->GetId(), 2u);
  EXPECT_EQ(handler.CreateGroup("full", 0, 0), nullptr);
  EXPECT_EQ(handler.FindGroup(2), second);
  EXPECT_EQ(handler.AddMember(2, 40), 1);
  // Group 3 does not exist, so nothing is added and -1 comes back.
  EXPECT_EQ(handler.AddMember(3, 40), -1);
  EXPECT_EQ(handler.RemoveGroupById(1), 0);
  EXPECT_EQ(handler.FindGroup(1), nullptr);
  NETGRP* third = handler.CreateGroup("c", 0, 0);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetId(), 1u);
  EXPECT_EQ(handler.SendGroupData(nullptr, 0xEFFFFFCCu, 99, "x", 1), -1);
}

}  // namespace
