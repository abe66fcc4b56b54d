// Click groups: hit tests, hovering, pressing and releasing, drawing and item tables.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "tests/ui/ui_fixture.h"

namespace {

uint32_t g_now = 1000;
uint32_t FakeClock() { return g_now; }

constexpr uint16_t kNormal = 0x1111, kOne = 0x2222, kLit = 0x4444, kPressed = 0x8888;

// A library of four 10 x 6 state graphics (normal, state 1, highlighted, pressed; the pressed one
// with a transparent top-left pixel) and a group on a fake clock.
class ClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = folder.File("buttons.bcf");
    ASSERT_TRUE(WritePieceLibrary(path, {{10, 6, kNormal}, {10, 6, kOne}, {10, 6, kLit}, {10, 6, kPressed, true}}));
    ASSERT_EQ(library.Load(path.c_str(), 9), 0);
  }
  // A record with hit rectangle (x, y, 20, 10), graphics at (x, y), all four graphics unless
  // `graphics` is false.
  static CLICKITEM_REC Record(int16_t x, int16_t y, int16_t id, uint32_t flags, bool graphics = true) {
    CLICKITEM_REC record{x, y, 20, 10, x, y, id, {-1, -1, -1, -1}, 0, flags};
    if (graphics) {
      for (int16_t i = 0; i < 4; ++i) record.gfx[i] = i;
    }
    return record;
  }

  int32_t clockReset = (g_now = 1000, 0);  // before the group starts its timers
  CollectedLog log;
  ScratchFolder folder;
  FCFLIB_OSGFXOBJ library;
  CLICKITEM_CTRL group{FakeClock};
};

TEST_F(ClickTest, EdgesOfTheRectangleDoNotHit) {
  CLICKITEM* item = group.CreateItem(&library, std::vector{Record(10, 10, 1, CLICKITEM_HITRECT)}.data());
  ASSERT_NE(item, nullptr);
  struct Case {
    int16_t x, y;
    bool hit;
  };
  for (const Case& c : {Case{10, 15, false}, Case{11, 15, true}, Case{29, 15, true}, Case{30, 15, false},
                        Case{15, 10, false}, Case{15, 11, true}, Case{15, 19, true}, Case{15, 20, false}}) {
    EXPECT_EQ(group.FindAt(c.x, c.y) == item, c.hit) << c.x << "," << c.y;
  }
}

TEST_F(ClickTest, WithoutTheHitFlagTheStateGraphicDecides) {
  CLICKITEM_REC record = Record(10, 10, 1, 0);
  record.gfx[1] = -1;
  CLICKITEM* item = group.CreateItem(&library, &record);
  EXPECT_EQ(group.FindAt(25, 15), nullptr);  // inside the 20-wide hit rectangle, outside the 10-wide graphic
  EXPECT_EQ(group.FindAt(15, 15), item);
  item->SetState(CLICKITEM_STATE1);  // no graphic for state 1: the hit rectangle counts
  EXPECT_EQ(group.FindAt(25, 15), item);
}

TEST_F(ClickTest, OfTwoOverlappingItemsTheFirstAddedWins) {
  CLICKITEM* first = group.CreateItem(&library, std::vector{Record(10, 10, 1, CLICKITEM_HITRECT)}.data());
  CLICKITEM* second = group.CreateItem(&library, std::vector{Record(15, 12, 2, CLICKITEM_HITRECT)}.data());
  EXPECT_EQ(group.FindAt(20, 15), first);
  EXPECT_EQ(group.FindAt(33, 15), second);
  EXPECT_EQ(group.GetItem(1), second);
  EXPECT_EQ(group.GetItem(2), nullptr);
}

TEST_F(ClickTest, HoverHighlightsOneItemAtATime) {
  CLICKITEM* left = group.CreateItem(&library, std::vector{Record(0, 0, 1, CLICKITEM_HITRECT)}.data());
  CLICKITEM* right = group.CreateItem(&library, std::vector{Record(30, 0, 2, CLICKITEM_HITRECT)}.data());
  EXPECT_EQ(group.Hover(5, 5), 1);
  EXPECT_EQ(left->State(), CLICKITEM_HIGHLIGHTED);
  EXPECT_EQ(group.Hover(6, 5), 0);
  EXPECT_EQ(group.Hover(35, 5), 1);
  EXPECT_EQ(left->State(), CLICKITEM_NORMAL);
  EXPECT_EQ(right->State(), CLICKITEM_HIGHLIGHTED);
  EXPECT_EQ(group.Hover(25, 5), -1);  // between the items
  EXPECT_EQ(right->State(), CLICKITEM_NORMAL);
  right->SetState(CLICKITEM_PRESSED);
  EXPECT_EQ(group.Hover(35, 5), -1);
  EXPECT_EQ(right->State(), CLICKITEM_PRESSED);
}

TEST_F(ClickTest, HoveringADisabledItemKeepsTheOthersHighlights) {
  CLICKITEM* left = group.CreateItem(&library, std::vector{Record(0, 0, 1, CLICKITEM_HITRECT)}.data());
  CLICKITEM* right = group.CreateItem(&library, std::vector{Record(30, 0, 2, CLICKITEM_HITRECT)}.data());
  right->Disable();
  ASSERT_EQ(group.Hover(5, 5), 1);
  EXPECT_EQ(group.Hover(35, 5), -1);
  EXPECT_EQ(left->State(), CLICKITEM_HIGHLIGHTED);
  EXPECT_EQ(right->State(), CLICKITEM_NORMAL);
  EXPECT_EQ(group.FindAt(35, 5), nullptr);  // clicks on it are refused
  right->Enable();
  EXPECT_EQ(group.FindAt(35, 5), right);
}

TEST_F(ClickTest, APressedItemIsReleasedAfterThePointerLeftAllItems) {
  CLICKITEM* item = group.CreateItem(&library, std::vector{Record(0, 0, 1, CLICKITEM_HITRECT)}.data());
  Canvas canvas(12, 8);
  ASSERT_EQ(group.FindAt(5, 5), item);  // the click
  item->SetState(CLICKITEM_PRESSED);
  g_now += 10;
  EXPECT_EQ(group.Hover(50, 50), -1);  // the pointer leaves
  g_now += 40;
  EXPECT_EQ(group.Update(), 0);
  EXPECT_EQ(item->State(), CLICKITEM_PRESSED);
  g_now += 61;  // more than 100 ms after the pointer left
  EXPECT_EQ(group.Update(), 1);
  EXPECT_EQ(item->State(), CLICKITEM_NORMAL);
  ASSERT_EQ(group.DrawChanged(&canvas.object), 0);
  EXPECT_EQ(canvas.At(1, 1), kNormal);
}

TEST_F(ClickTest, TheRepeatedHoverFollowsTheLastPointerPosition) {
  CLICKITEM* item = group.CreateItem(&library, std::vector{Record(0, 0, 1, CLICKITEM_HITRECT)}.data());
  group.FindAt(5, 5);
  EXPECT_EQ(group.Update(), 0);  // the first 100 ms have not passed
  g_now += 100;
  EXPECT_EQ(group.Update(), 1);  // release due (nothing pressed) and the hover highlights the item
  EXPECT_EQ(item->State(), CLICKITEM_HIGHLIGHTED);
  g_now += 100;
  EXPECT_EQ(group.Update(), 1);  // the hover restarted the release timer, which runs out again
  g_now += 100;
  group.FindAt(50, 50);
  g_now += 100;
  EXPECT_EQ(group.Update(), 1);
  EXPECT_EQ(item->State(), CLICKITEM_NORMAL);
}

TEST_F(ClickTest, ItemsDrawTheirStateGraphicAtTheGraphicPosition) {
  CLICKITEM* plain = group.CreateItem(&library, std::vector{Record(0, 0, 1, 0)}.data());
  CLICKITEM* keyed = group.CreateItem(&library, std::vector{Record(10, 0, 2, CLICKITEM_TRANSPARENT)}.data());
  Canvas canvas(30, 8);
  GFXOBJ16_FillAll(&canvas.object, 0x0F0F);
  plain->SetState(CLICKITEM_PRESSED);
  keyed->SetState(CLICKITEM_PRESSED);
  ASSERT_EQ(group.DrawAll(&canvas.object), 0);
  EXPECT_EQ(canvas.At(0, 0), 0);         // the transparent corner drawn opaque
  EXPECT_EQ(canvas.At(10, 0), 0x0F0F);  // and skipped
  EXPECT_EQ(canvas.At(11, 0), kPressed);
  EXPECT_EQ(canvas.At(20, 0), 0x0F0F);
  EXPECT_FALSE(plain->Changed());

  keyed->SetState(CLICKITEM_HIGHLIGHTED);
  GFXOBJ16_FillAll(&canvas.object, 0x0F0F);
  ASSERT_EQ(group.DrawChanged(&canvas.object), 0);
  EXPECT_EQ(canvas.At(1, 1), 0x0F0F);  // unchanged: not drawn
  EXPECT_EQ(canvas.At(11, 1), kLit);

  keyed->SetState(CLICKITEM_STATE1);
  GFXOBJ16_FillAll(&canvas.object, 0x0F0F);
  group.SetAllStates(CLICKITEM_STATE1);
  group.DrawAll(&canvas.object);
  EXPECT_EQ(canvas.At(11, 1), kOne);
}

TEST_F(ClickTest, AnItemWithoutAGraphicForItsStateDrawsNothing) {
  CLICKITEM_REC record = Record(0, 0, 1, 0);
  record.gfx[1] = -1;
  CLICKITEM* item = group.CreateItem(&library, &record);
  item->SetState(CLICKITEM_STATE1);
  Canvas canvas(12, 8);
  group.DrawAll(&canvas.object);
  EXPECT_EQ(canvas.At(1, 1), 0);
  EXPECT_FALSE(item->Changed());
}

TEST_F(ClickTest, ATableStopsAtTheFirstItemThatCannotBeMade) {
  struct Table {
    CLICKITEM_TABLEHEAD head;
    CLICKITEM_REC records[3];
  } table{{3, 0}, {Record(0, 0, 1, 0), Record(30, 0, 2, 0), Record(60, 0, 3, 0)}};
  table.records[1].gfx[2] = 7;  // no such entry
  EXPECT_EQ(group.CreateItems(&library, &table.head), -1);
  ASSERT_NE(group.GetItem(0), nullptr);
  EXPECT_EQ(group.GetItem(0)->Id(), 1);
  EXPECT_EQ(group.GetItem(1), nullptr);

  table.records[1].gfx[2] = 2;
  group.DeleteAll();
  EXPECT_EQ(group.CreateItems(&library, &table.head), 0);
  EXPECT_EQ(group.GetItem(2)->Id(), 3);
}

}  // namespace
