// OBJLIST: linking, the cursor, finding, unlinking and the value helpers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/common/src/list/valnode.h"
#include "held_blocks.h"

namespace {

// A node with an id that counts its deletions.
class IdNode : public OBJNODE {
 public:
  // The deletion counter is optional; nodes that live on the stack pass none.
  explicit IdNode(int nodeId, int* deletions = nullptr) : id(nodeId), deleted(deletions) {}
  ~IdNode() override {
    // Counting destructor runs lets tests tell whether the list deleted a node.
    if (deleted) ++*deleted;
  }
  // Returns nonzero when the key, read as an int, equals this node's id; the list's find functions
  // select nodes through this.
  int32_t Matches(const void* key) const override { return *static_cast<const int*>(key) == id; }
  int id;
  int* deleted;
};

class ObjlistTest : public ::testing::Test {
 protected:
  void SetUp() override { OBJLIST_Init(&list); }
  // Clearing with deletion releases the BL_NEW nodes of each test, so a stack node must be cleared
  // with flag 0 before this runs.
  void TearDown() override { OBJLIST_Clear(&list, 1); }
  // Appends nodes with the given ids (deleted with the list).
  void AppendIds(std::initializer_list<int> ids) {
    // An ASSERT failure here only returns from this helper, not from the test.
    for (int id : ids) ASSERT_EQ(OBJLIST_Append(&list, BL_NEW IdNode(id, &deletions)), 0);
  }
  // The ids from first to last; also checks the backward links and the count.
  std::vector<int> Ids() {
    std::vector<int> ids;
    const OBJNODE* previous = nullptr;
    // Walking forward while checking each prev pointer catches a broken backward link at the node
    // where it occurs.
    for (OBJNODE* node = list.first; node; node = node->next) {
      EXPECT_EQ(node->prev, previous);
      ids.push_back(static_cast<IdNode*>(node)->id);
      previous = node;
    }
    EXPECT_EQ(list.last, previous);
    // The stored count must match the number of nodes actually linked.
    EXPECT_EQ(list.count, ids.size());
    return ids;
  }
  // -1 stands for no cursor, since every id used here is non-negative.
  int CurrentId() const { return list.current ? static_cast<IdNode*>(list.current)->id : -1; }

  OBJLIST list;
  int deletions = 0;
};

TEST_F(ObjlistTest, AppendLinksAtTheEndAndMakesCurrent) {
  AppendIds({1, 2, 3});
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  // Append makes each new node current, so the last one appended is current.
  EXPECT_EQ(CurrentId(), 3);
}

TEST_F(ObjlistTest, InsertGoesBeforeTheCurrentOrFirstOrAlone) {
  // In an empty list there is no cursor or first node, so the inserted node becomes the whole
  // list.
  OBJLIST_Insert(&list, BL_NEW IdNode(5, &deletions));  // the only node
  EXPECT_EQ(Ids(), (std::vector<int>{5}));
  AppendIds({6, 7});
  OBJLIST_First(&list);
  OBJLIST_Next(&list);  // current 6
  // Node 8 goes before the current node 6 and then becomes current itself.
  OBJLIST_Insert(&list, BL_NEW IdNode(8, &deletions));
  EXPECT_EQ(Ids(), (std::vector<int>{5, 8, 6, 7}));
  EXPECT_EQ(CurrentId(), 8);
  list.current = nullptr;  // no cursor in a non-empty list: insert as the first node
  OBJLIST_Insert(&list, BL_NEW IdNode(9, &deletions));
  EXPECT_EQ(Ids(), (std::vector<int>{9, 5, 8, 6, 7}));
}

TEST_F(ObjlistTest, AlreadyLinkedOrNullNodesAreRefused) {
  AppendIds({1, 2});
  // The first and last nodes of this same list count as already linked and are refused.
  EXPECT_EQ(OBJLIST_Append(&list, list.first), -1);
  EXPECT_EQ(OBJLIST_Insert(&list, list.last), -1);
  EXPECT_EQ(OBJLIST_Append(&list, nullptr), -1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
}

TEST_F(ObjlistTest, CursorMovesStopAtTheEnds) {
  // On an empty list every cursor move returns null.
  EXPECT_EQ(OBJLIST_First(&list), nullptr);
  EXPECT_EQ(OBJLIST_Next(&list), nullptr);
  AppendIds({1, 2});
  OBJLIST_First(&list);
  // Previous at the first node returns null but leaves the cursor on that node.
  EXPECT_EQ(OBJLIST_Previous(&list), nullptr);
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(OBJLIST_Next(&list), list.last);
  // Next past the last node also returns null and leaves the cursor on the last node.
  EXPECT_EQ(OBJLIST_Next(&list), nullptr);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_EQ(OBJLIST_Last(&list), OBJLIST_Current(&list));
}

TEST_F(ObjlistTest, FindMakesTheFirstMatchCurrent) {
  AppendIds({1, 2, 2, 3});
  int key = 2;
  // Two nodes carry id 2, and the earlier one is returned.
  OBJNODE* found = OBJLIST_Find(&list, &key);
  EXPECT_EQ(found, list.first->next);
  EXPECT_EQ(list.current, found);
  key = 4;
  EXPECT_EQ(OBJLIST_Find(&list, &key), nullptr);
  // A failed find leaves the cursor where the last success put it.
  EXPECT_EQ(list.current, found);
}

TEST_F(ObjlistTest, FindMoveToEnd) {
  AppendIds({1, 2, 3});
  int key = 1;
  // The matching node is relinked after the last node and made current.
  EXPECT_NE(OBJLIST_FindMoveToEnd(&list, &key), nullptr);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_NE(OBJLIST_FindMoveToEnd(&list, &key), nullptr);  // already last: unchanged
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1}));
}

TEST_F(ObjlistTest, UnlinkingMovesTheCursorToTheSuccessorOrTheNewLast) {
  AppendIds({1, 2, 3});
  int key = 2;
  // Flag 1 deletes each unlinked node, which the final deletions count of 3 confirms.
  ASSERT_EQ(OBJLIST_FindUnlink(&list, &key, 1), 0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(CurrentId(), 3);  // the successor
  // With no successor, the cursor falls back to the node that is now last.
  ASSERT_EQ(OBJLIST_UnlinkCurrent(&list, 1), 0);  // the last node
  EXPECT_EQ(CurrentId(), 1);  // the new last node
  ASSERT_EQ(OBJLIST_UnlinkCurrent(&list, 1), 0);  // the only node
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(deletions, 3);
  // With the list empty, both unlink calls have nothing to remove and return -1.
  EXPECT_EQ(OBJLIST_UnlinkCurrent(&list, 1), -1);
  EXPECT_EQ(OBJLIST_FindUnlink(&list, &key, 1), -1);
}

TEST_F(ObjlistTest, UnlinkNodeKeepsItAliveAndRefusesForeignNodes) {
  AppendIds({1, 2, 3});
  OBJNODE* middle = list.first->next;
  // No delete flag is passed, so the node stays alive and the deletions count stays 0.
  ASSERT_EQ(OBJLIST_Unlink(&list, middle), 0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(OBJLIST_Unlink(&list, middle), -1);  // no longer linked here
  IdNode stranger(7);
  // The stranger was never linked, so it is refused like a null pointer.
  EXPECT_EQ(OBJLIST_Unlink(&list, &stranger), -1);
  EXPECT_EQ(OBJLIST_Unlink(&list, nullptr), -1);
  EXPECT_EQ(OBJLIST_Append(&list, middle), 0);  // free again, so it can be linked anew
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2}));
}

TEST_F(ObjlistTest, ClearDeletesOnlyWhenAsked) {
  IdNode kept(1, &deletions);
  OBJLIST_Append(&list, &kept);
  OBJLIST_Clear(&list, 0);
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(list.first, nullptr);
  // kept lives on the stack, so it was cleared with flag 0; its links are reset by hand so nothing
  // still refers to list nodes.
  kept.prev = kept.next = nullptr;
  AppendIds({2, 3});
  // Flag 1 deletes only the two heap nodes, because kept is no longer in the list.
  OBJLIST_Clear(&list, 1);
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(list.count, 0u);
}

TEST(ValueList, AppendInsertRemoveAndWalkValues) {
  uint32_t before = HeldBlocks();
  OBJLIST list;
  OBJLIST_Init(&list);
  // The value helpers return 0 when there is no node.
  EXPECT_EQ(OBJLIST_FirstValue(&list), 0u);
  ASSERT_EQ(OBJLIST_AppendValue(&list, 10), 0);
  ASSERT_EQ(OBJLIST_AppendValue(&list, 30), 0);
  // The last append made 30 current, so 20 lands between 10 and 30.
  ASSERT_EQ(OBJLIST_InsertValue(&list, 20), 0);  // before the current (30)
  EXPECT_EQ(OBJLIST_FirstValue(&list), 10u);
  EXPECT_EQ(OBJLIST_NextValue(&list), 20u);
  EXPECT_EQ(OBJLIST_NextValue(&list), 30u);
  // Stepping past the end gives 0 and leaves the cursor on 30.
  EXPECT_EQ(OBJLIST_NextValue(&list), 0u);
  EXPECT_EQ(OBJLIST_CurrentValue(&list), 30u);
  EXPECT_EQ(OBJLIST_PreviousValue(&list), 20u);
  EXPECT_EQ(OBJLIST_LastValue(&list), 30u);
  uint32_t key = 20;
  // Value nodes answer Matches by comparing the key, read as a uint32_t, with their value.
  EXPECT_EQ(OBJLIST_Find(&list, &key), list.first->next);  // value nodes match their value
  EXPECT_EQ(OBJLIST_RemoveValue(&list, 20), 20u);
  // RemoveValue returns the value it removed, or 0 when no node holds it.
  EXPECT_EQ(OBJLIST_RemoveValue(&list, 20), 0u);
  EXPECT_EQ(list.count, 2u);
  // Each remaining value node is one held block.
  EXPECT_EQ(HeldBlocks(), before + 2);
  OBJLIST_Clear(&list, 1);
  EXPECT_EQ(HeldBlocks(), before);
}

TEST(ValueList, OtherNodeKindsHaveNoValue) {
  OBJLIST list;
  OBJLIST_Init(&list);
  IdNode other(5);
  OBJLIST_Append(&list, &other);
  // IdNode is not a value node, so the helpers read no value from it and leave it linked; it is
  // cleared with flag 0 because it lives on the stack.
  EXPECT_EQ(OBJLIST_CurrentValue(&list), 0u);
  EXPECT_EQ(OBJLIST_RemoveValue(&list, 5), 0u);
  OBJLIST_Clear(&list, 0);
}

}  // namespace
