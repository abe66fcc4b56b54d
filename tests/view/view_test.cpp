// Views and object control: layer order and clipping of drawn views, visibility with its inclusive
// corner test and parking, hit and collision tests, deletion requests and animated objects.
#include <gtest/gtest.h>

#include "engine/gfx/src/obj/animsys.h"
#include "engine/gfx/src/obj/korview.h"
#include "engine/gfx/src/obj/objanim.h"
#include "engine/gfx/src/obj/objbase.h"
#include "engine/gfx/src/obj/objctrl.h"
#include "tests/view/view_fixture.h"

namespace {

// A 40 x 30 target, a view of it at (0, 0) covering 20 x 20 from the origin (10, 5), a library
// of 4 x 4 frames and an object control.
class ViewTest : public ::testing::Test {
 protected:
  // The fake clock restarts at 1000 for each test, and the target is cleared to 0, so any pixel no
  // element drew reads 0.
  ViewTest() {
    FakeNow() = 1000;
    EXPECT_EQ(GFXOBJ16_Create(&target, 0, 0, 40, 30, 0), 0);
    GFXOBJ16_FillAll(&target, 0);
  }
  // Deletes the control's objects while the view and target they refer to still exist.
  ~ViewTest() override {
    objects.DeleteAll();
    GFXOBJ16_Clear(&target);
  }
  uint16_t At(int x, int y) const { return PixelOf(target.surface, x, y); }
  // Where the object's element puts its shared graphic.
  static int16_t ElementX(OBJ_BASE* object) {
    // Brings the element's graphic up to date first, so the position read reflects the object's
    // latest move or scroll.
    object->RefreshElement();
    return object->GetViewElement()->GetGraphic()->x;
  }
  // A plain object at (x, y) showing frame `frame`, added to the control.
  OBJ_BASE* Object(int32_t x, int32_t y, int32_t frame, int16_t layer = 0) {
    OBJ_BASE* object = objects.CreateObject(layer, &view);
    object->SetGraphic(frames.library.Object(frame));
    object->MoveTo(x, y);
    return object;
  }

  CollectedLog log;
  FrameLibrary frames{4, 4, 4};
  GFXOBJ16 target{};
  KORVIEW view{&target, nullptr, 0, 0, 20, 20, 10, 5};
  // Members are destroyed in reverse order, so objects goes first, before the animation system,
  // view, target and frame library its objects use.
  ANIM_SYSTEM system{2, 4, 0, FakeClock};  // outlives the animated objects
  OBJ_CTRL_BASE objects;
};

TEST_F(ViewTest, LayersDrawBottomFirstAndAreCutToTheSource) {
  // Sprites are placed in source coordinates, and source (0, 0) is drawn at target (10, 5). Top at
  // (2, 2) covers target x 12 to 15 and y 7 to 10. Cut at (18, 18) keeps only source pixels 18 and
  // 19, which land at target x 28 to 29 and y 23 to 24.
  VIEW_SPRITE top(frames.library.Object(1), 2, 2, 5);
  VIEW_SPRITE bottom(frames.library.Object(0), 0, 0, 1);
  VIEW_SPRITE cut(frames.library.Object(2), 18, 18, 0);
  ASSERT_EQ(view.AddElement(&top), 0);
  ASSERT_EQ(view.AddElement(&bottom), 0);
  ASSERT_EQ(view.AddElement(&cut), 0);
  ASSERT_EQ(view.DrawLayers(), 0);
  EXPECT_EQ(At(10, 5), FrameColour(0));
  EXPECT_EQ(At(13, 8), FrameColour(1)) << "layer 5 over layer 1";
  EXPECT_EQ(At(15, 10), FrameColour(1));
  EXPECT_EQ(At(29, 24), FrameColour(2));
  EXPECT_EQ(At(30, 25), 0) << "the part outside the 20 x 20 source is not drawn";
  view.SetSource(2, 2);
  GFXOBJ16_FillAll(&target, 0);
  view.DrawLayers();
  EXPECT_EQ(At(10, 5), FrameColour(1)) << "scrolled: the element at (2, 2) is drawn at the origin";
  EXPECT_EQ(At(9, 4), 0);
  for (VIEW_ELEMENT* e : {static_cast<VIEW_ELEMENT*>(&top), static_cast<VIEW_ELEMENT*>(&bottom),
                          static_cast<VIEW_ELEMENT*>(&cut)}) {
    EXPECT_EQ(view.RemoveElement(e), 0);
  }
  // Removing an element that is no longer in the view fails with -1.
  EXPECT_EQ(view.RemoveElement(&top), -1);
}

TEST_F(ViewTest, DrawModesPickTheEffect) {
  GFXOBJ16 red{};
  ASSERT_EQ(GFXOBJ16_Create(&red, 0, 0, 4, 4, 0), 0);
  GFXOBJ16_FillAll(&red, 0xF800);
  VIEW_SPRITE sprite(&red, 0, 0, 0);
  view.AddElement(&sprite);
  view.DrawLayers();
  // The target is not cleared between draws, so each draw overwrites pixel (10, 5). The three
  // reads give the plain, grey and tinted results of the same red sprite.
  const uint16_t plain = At(10, 5);
  sprite.SetDrawMode(VIEW_DRAW_GREY | VIEW_DRAW_TRANSPARENT);
  view.DrawLayers();
  const uint16_t grey = At(10, 5);
  sprite.SetDrawMode(VIEW_DRAW_TINT | VIEW_DRAW_TRANSPARENT);
  view.DrawLayers();
  EXPECT_EQ(plain, 0xF800);
  EXPECT_NE(grey, plain);
  EXPECT_EQ(grey & 0x1F, (grey >> 11) & 0x1F) << "grey has equal red and blue";
  EXPECT_EQ(At(10, 5), 0xF800 | 0x8000);
  view.RemoveElement(&sprite);
  GFXOBJ16_Clear(&red);
}

TEST_F(ViewTest, TheViewControlDrawsBackgroundThenLayers) {
  GFXOBJ16 background{};
  ASSERT_EQ(GFXOBJ16_Create(&background, 0, 0, 40, 30, 0), 0);
  GFXOBJ16_FillAll(&background, 0x1234);
  {
    // The inner block ends the view control and the sprite before the background they use is
    // cleared.
    VIEW_CTRL views(&target, 2);
    auto* withBackground = new KORVIEW(&target, &background, 0, 0, 20, 20, 10, 5);
    ASSERT_EQ(views.AddView(withBackground), 0);
    VIEW_SPRITE sprite(frames.library.Object(0), 0, 0, 0);
    withBackground->AddElement(&sprite);
    ASSERT_EQ(views.DrawAll(), 0);
    // The background is copied to the view's own place, target (0, 0) to (19, 19), while elements
    // are still drawn relative to the origin (10, 5).
    EXPECT_EQ(At(0, 0), 0x1234) << "the background goes to the view's place";
    EXPECT_EQ(At(19, 19), 0x1234);
    EXPECT_EQ(At(20, 20), 0);
    EXPECT_EQ(At(10, 5), FrameColour(0));
    withBackground->RemoveElement(&sprite);
    // Only one view was added, so drawing view 1 fails.
    EXPECT_EQ(views.DrawView(1), -1);
  }
  GFXOBJ16_Clear(&background);
}

TEST_F(ViewTest, VisibilityUsesInclusiveCornersAndParks) {
  struct Case {
    const char* name;
    int32_t x, y;
    int32_t frame;
    bool shown;
  };
  // The view rectangle is (0, 0, 20, 20); frames are 4 x 4.
  const Case cases[] = {
      {"inside", 5, 5, 0, true},
      {"top-left on the right edge", 20, 10, 0, true},
      {"bottom-right corner on the top-left", -4, -4, 0, true},
      {"one pixel beyond", 21, 10, 0, false},
  };
  // Corners are compared inclusively against (0, 0, 20, 20). A 4 x 4 frame at (-4, -4) has its
  // bottom-right corner at -4 + 4 = 0, on the edge, so it counts as shown. A frame at x 21 lies
  // past the edge at 20.
  for (const Case& c : cases) {
    OBJ_BASE* object = Object(c.x, c.y, c.frame);
    EXPECT_EQ(objects.UpdateVisibility(object, 0, 0), c.shown ? OBJ_CHANGE : 0) << c.name;
    EXPECT_EQ((object->State() & OBJ_SHOWN) != 0, c.shown) << c.name;
    // Each object only requests deletion here; all four are removed together by the single
    // Maintain below.
    object->RequestDeletion();
  }
  objects.Maintain();
  EXPECT_EQ(objects.Objects().count, 0u);
}

TEST_F(ViewTest, AnObjectLargerThanTheViewWithAllCornersOutsideIsNotShown) {
  GFXOBJ16 big{};
  ASSERT_EQ(GFXOBJ16_Create(&big, 0, 0, 40, 40, 0), 0);
  OBJ_BASE* object = objects.CreateObject(0, &view);
  object->SetGraphic(&big);
  // Visibility tests only the corners. At (-10, -10) the 40 x 40 graphic spans to (30, 30), and
  // all four corners lie outside the 20 x 20 rectangle. It therefore stays unshown, with no
  // element, even though it covers the whole view.
  object->MoveTo(-10, -10);
  EXPECT_EQ(objects.UpdateVisibility(object, 0, 0), 0);
  EXPECT_EQ(object->GetViewElement(), nullptr);
  objects.DeleteAll();
  GFXOBJ16_Clear(&big);
}

TEST_F(ViewTest, LeavingObjectsAreParkedThenRemovedUnlessNeverParked) {
  OBJ_BASE* leaving = Object(5, 5, 0);
  OBJ_BASE* staying = Object(5, 5, 1);
  staying->AddState(OBJ_NEVER_PARK);
  EXPECT_EQ(objects.UpdateAllVisibility(0, 0), OBJ_CHANGE);
  leaving->MoveTo(100, 100);
  staying->MoveTo(100, 100);
  // Both objects now lie outside. The leaving one is parked, with its element moved to
  // OBJ_PARK_POSITION, while OBJ_NEVER_PARK keeps the other shown.
  EXPECT_EQ(objects.UpdateAllVisibility(0, 0), OBJ_CHANGE);
  EXPECT_NE(leaving->State() & OBJ_PARKED, 0u);
  EXPECT_EQ(ElementX(leaving), OBJ_PARK_POSITION);
  EXPECT_EQ(view.Layer(0).count, 2u) << "parked elements stay in the layer until the removal pass";
  // RemoveParked takes the parked element out of layer 0 and clears the object's OBJ_SHOWN,
  // OBJ_PARKED and OBJ_HAS_ELEMENT bits. A later visibility update can then give it a new element.
  objects.RemoveParked();
  EXPECT_EQ(leaving->GetViewElement(), nullptr);
  EXPECT_EQ(leaving->State() & (OBJ_SHOWN | OBJ_PARKED | OBJ_HAS_ELEMENT), 0u);
  EXPECT_NE(staying->State() & OBJ_SHOWN, 0u);
  EXPECT_EQ(view.Layer(0).count, 1u);
  leaving->MoveTo(6, 6);
  EXPECT_EQ(objects.UpdateVisibility(leaving, 0, 0), OBJ_CHANGE) << "it comes back when it returns";
}

TEST_F(ViewTest, WithoutAGraphicAnObjectStaysUnshown) {
  OBJ_BASE* object = objects.CreateObject(0, &view);
  object->MoveTo(5, 5);
  EXPECT_EQ(objects.UpdateVisibility(object, 0, 0), 0);
  EXPECT_TRUE(CollectedLog::Has("OBJ_BASE::VIEW_CreateObject: No gfxobj for sprite, leaving."));
  object->SetGraphic(frames.library.Object(0));
  EXPECT_EQ(objects.UpdateVisibility(object, 0, 0), OBJ_CHANGE) << "the next update tries again";
}

TEST_F(ViewTest, HitTestsPickTheEarlierObjectAndWalkOn) {
  OBJ_BASE* first = Object(10, 10, 0);
  OBJ_BASE* unhittable = Object(10, 10, 1);
  OBJ_BASE* second = Object(12, 12, 2);
  first->AddState(OBJ_HITTABLE);
  second->AddState(OBJ_HITTABLE);
  // First covers 10 to 13 and second covers 12 to 15, so (13, 13) hits both and the earlier-added
  // first wins. Unhittable also covers that point but lacks OBJ_HITTABLE, so HitTest and NextHit
  // skip it.
  EXPECT_EQ(objects.HitTest(13, 13), first);
  EXPECT_EQ(objects.NextHit(first, 13, 13), second);
  EXPECT_EQ(objects.NextHit(second, 13, 13), nullptr);
  EXPECT_EQ(objects.HitTest(14, 14), second) << "right and bottom edges are outside";
  EXPECT_EQ(objects.HitTest(10, 10), first) << "left and top edges are inside";
  first->RequestDeletion();
  EXPECT_EQ(objects.HitTest(13, 13), first) << "a request takes effect at the next maintenance";
  EXPECT_EQ(objects.Maintain(), OBJ_CHANGE);
  EXPECT_EQ(objects.HitTest(13, 13), second);
  (void)unhittable;
}

TEST_F(ViewTest, CollisionsNeedOverlapNotTouch) {
  OBJ_BASE* mover = Object(0, 0, 0);
  OBJ_BASE* touching = Object(4, 0, 1);
  touching->AddState(OBJ_COLLIDES);
  // The mover covers x 0 to 3 and touching starts at 4, so they share no pixel. Overlapping, at
  // (3, 3), shares the pixel (3, 3). Only the other object needs OBJ_COLLIDES; the mover never has
  // it.
  EXPECT_EQ(objects.Collision(mover), nullptr);
  OBJ_BASE* overlapping = Object(3, 3, 2);
  EXPECT_EQ(objects.Collision(mover), nullptr) << "without the collision flag";
  overlapping->AddState(OBJ_COLLIDES);
  EXPECT_EQ(objects.Collision(mover), overlapping);
}

TEST_F(ViewTest, MovesKeepThePreviousPositionAndMoveTheElement) {
  OBJ_BASE* object = Object(5, 5, 0);
  // The two numbers are subtracted from the object's position for its element: x 5 - 2 gives
  // element x 3. After MoveBy(4, -2) the object is at (9, 3) and its element at (7, 2).
  objects.UpdateVisibility(object, 2, 1);
  EXPECT_EQ(ElementX(object), 3);
  object->MoveBy(4, -2);
  EXPECT_EQ(object->PreviousX(), 5);
  EXPECT_EQ(ElementX(object), 7);
  EXPECT_EQ(object->GetViewElement()->GetGraphic()->y, 2);
  // MoveBack returns to the position kept before the last move, x 5, and the same offsets put the
  // element back at 3.
  object->MoveBack(2, 1);
  EXPECT_EQ(object->GetX(), 5);
  EXPECT_EQ(ElementX(object), 3);
  object->Centre();
  EXPECT_EQ(object->GetX(), 3);
  EXPECT_NE(object->State() & OBJ_CHANGED, 0u);
  objects.ScrollAll(10, 0);
  EXPECT_EQ(ElementX(object), 11);
}

TEST_F(ViewTest, APlayOnceAnimatedObjectDeletesItselfAtItsEnd) {
  auto* object = new OBJ_ANIM(0, &view, 5, 5, &system, &frames.library, 0, 2, 40, ANIM_ONCE);
  ASSERT_EQ(objects.Add(object), 0);
  EXPECT_EQ(objects.UpdateVisibility(object, 0, 0), OBJ_CHANGE);
  EXPECT_EQ(frames.FrameOf(object->GetGraphic()), 0);
  EXPECT_EQ(ElementX(object), 5);
  int32_t updates = 0;
  // Each pass advances the fake clock by 40, lets the animation system run, and then updates the
  // objects. The results are or-ed together, so one OBJ_CHANGE in any pass is enough.
  for (int i = 0; i < 3; ++i) {
    FakeNow() += 40;
    system.Update();
    updates |= objects.UpdateAll();
  }
  EXPECT_EQ(updates, OBJ_CHANGE);
  // At the end of its single play, the object requests deletion and parks its element rather than
  // removing it. The Maintain below removes it from both the control and the layer.
  EXPECT_TRUE(object->DeletionRequested());
  EXPECT_EQ(ElementX(object), OBJ_PARK_POSITION);
  objects.Maintain();
  EXPECT_EQ(objects.Objects().count, 0u);
  EXPECT_EQ(view.Layer(0).count, 0u);
  EXPECT_EQ(system.Update(), 0) << "its animation left the system with it";
}

TEST_F(ViewTest, AnArmedAnimatedObjectEndsAfterItsDuration) {
  auto* object = new OBJ_ANIM_TIMED(0, &view, 5, 5, &system, &frames.library, 0, 3, 40, 0);
  objects.Add(object);
  object->Arm(100);
  // Armed for 100 ms of the fake clock: at 99 ms nothing changes, and at exactly 100 the update
  // reports OBJ_CHANGE and requests deletion.
  FakeNow() += 99;
  EXPECT_EQ(objects.UpdateAll(), 0);
  FakeNow() += 1;
  EXPECT_EQ(objects.UpdateAll(), OBJ_CHANGE);
  EXPECT_TRUE(object->DeletionRequested());
}

}  // namespace
