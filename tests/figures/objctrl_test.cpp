// World object control: depth order, clicks picking the front object, taken items, names lists and
// the name search, signs, effect animations, the save-and-restore drawing and a small layer compared
// with its reference picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gfx/src/txt/korfont.h"
#include "tests/figures/figure_fixture.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"

namespace {

// Fixture shared by the object control tests: every test starts from an initialised loader, a
// loaded font and an empty object control, with a fake clock that the tests move by hand.
class ObjCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(loader.Init(), 0);
    const std::string font = std::string(DEMO_WORLD) + "/font/font_12z";
    // The font is given as two files with one base name, the .bcf file and the .txt file; a
    // nonzero result stops the test before any figure is made.
    ASSERT_EQ(font0.Load((font + ".bcf").c_str(), (font + ".txt").c_str()), 0);
  }
  // Makes a figure on square (sx, sy) and adds it to the object control; the look varies with the
  // ID, so ID 13 gets 13 % 6 = 1 and 13 % 2 = 1 in those two fields, giving neighbouring test
  // figures different pictures. The helper never deletes the figure itself.
  ZORBFIGUR* Figure(int16_t sx, int16_t sy, int32_t id, const char* name, int16_t hair = 0) {
    auto* figure = new ZORBFIGUR(sx, sy, id, &loader, FIGUR_LOOK{hair, 1, 1, static_cast<int16_t>(id % 6), 0, 0,
                                                                static_cast<int16_t>(id % 2), -1},
                                 name, &font0, &clock);
    objects.Add(figure);
    return figure;
  }
  CollectedLog log;
  FakeWorldClock clock;
  GLOB_LOADER loader{DEMO_WORLD};
  KORFONT_BASE font0;
  // Declared last, so it is destroyed first, while the clock, loader and font that its objects
  // point to still exist.
  ZORBOBJ_CTRL objects;
};

TEST_F(ObjCtrlTest, ObjectsAreKeptInDepthOrder) {
  Figure(1, 3, 11, "unten");
  Figure(1, 1, 12, "oben");
  objects.Add(new ZORBITEM(10, 10, 5, 300, &loader));
  objects.Add(new ZORBSIGN(0, 0, 7, false, &font0));
  Figure(2, 2, 13, "mitte");
  std::vector<int32_t> ids;
  for (const ZORBOBJ* object : objects.Objects()) ids.push_back(object->GetID());
  // The figures come out by square row, 12 on row 1, 13 on row 2, 11 on row 3, not in the order
  // they were added; the item and the sign, though added between them, come before all three.
  EXPECT_EQ(ids, (std::vector<int32_t>{300, 7, 12, 13, 11}));
}

TEST_F(ObjCtrlTest, AClickPicksTheFrontObjectAndAgainGivesTwo) {
  ZORBFIGUR* back = Figure(2, 2, 21, "hinten");
  ZORBFIGUR* front = Figure(2, 3, 22, "vorn");
  // Both pictures cover screen point (160, 180) at scroll (0, 0): 64*2+32-115 = 45 .. 275 wide.
  EXPECT_EQ(objects.Click(160, 180, 0, 0), ZORBOBJ_CLICK_SELECTED);
  // The figure one row further down, on row 3, stands in front of the one on row 2 and wins the
  // point both pictures cover.
  EXPECT_EQ(objects.Selected(), front);
  EXPECT_EQ(objects.Click(160, 180, 0, 0), ZORBOBJ_CLICK_AGAIN) << "the selected figure clicked again";
  EXPECT_EQ(objects.Click(160, 60, 0, 0), ZORBOBJ_CLICK_SELECTED) << "only the back figure reaches this high";
  EXPECT_EQ(objects.Selected(), back);
  // (700, 500) lies right of and below both pictures, so no object is hit.
  EXPECT_EQ(objects.Click(700, 500, 0, 0), ZORBOBJ_CLICK_NOTHING);
  objects.Add(new ZORBANIM(150, 150, 1000, 0, clock.now, false, &loader));
  // The effect at (150, 150) was added over the point; the selection moves from the back figure to
  // the front one, so the click passed through the effect to the figures.
  EXPECT_EQ(objects.Click(160, 160, 0, 0), ZORBOBJ_CLICK_SELECTED) << "effects (ID 0) are not clickable";
  EXPECT_EQ(objects.Selected(), front);
}

TEST_F(ObjCtrlTest, AnItemUnderTheOwnFigureIsTakenOnlyOnce) {
  ZORBFIGUR* own = Figure(3, 3, 31, "ich");
  objects.SetOwnFigure(own);
  // Items sit 8 pixels into their squares: 64*3+8 = 200 lies on square 3, the own figure's square,
  // while 64*1+8 = 72 lies on square 1.
  auto* elsewhere = new ZORBITEM(64 * 1 + 8, 64 * 3 + 8, 2, 401, &loader);
  auto* here = new ZORBITEM(64 * 3 + 8, 64 * 3 + 8, 5, 402, &loader);
  objects.Add(elsewhere);
  objects.Add(here);
  EXPECT_EQ(objects.TakenItem(), here);
  // Marking the item as taken stops a second offer: TakenItem returns null from then on while the
  // item is still in the list.
  here->SetTaken();
  EXPECT_EQ(objects.TakenItem(), nullptr) << "until the server answers";
  objects.RemoveItem(402);
  GFXOBJ16 screen{};
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 64, 64, 0), 0);
  // The removal is checked only after a full frame has been drawn on a 64 x 64 screen, which is
  // freed right after.
  objects.Draw(&screen, 0, 0, true);
  GFXOBJ16_Clear(&screen);
  EXPECT_EQ(objects.FindItem(402), nullptr);
  // Removing 402 leaves the other item, 401, in place.
  EXPECT_NE(objects.FindItem(401), nullptr);
}

TEST_F(ObjCtrlTest, ARefusedItemIsShownAgainAndOfferedOnceTheOwnFigureCameBack) {
  ZORBFIGUR* own = Figure(3, 3, 31, "ich");
  objects.SetOwnFigure(own);
  auto* here = new ZORBITEM(64 * 3 + 8, 64 * 3 + 8, 5, 402, &loader);
  objects.Add(here);
  ASSERT_EQ(objects.TakenItem(), here);
  here->SetTaken();
  // Refuse clears the taken mark and asks for a redraw, yet the item is not offered again while
  // the figure has not left its square.
  here->Refuse();
  EXPECT_FALSE(here->Taken()) << "back on the ground at once";
  EXPECT_TRUE(here->RedrawRequested());
  EXPECT_EQ(objects.TakenItem(), nullptr) << "not asked for again while the figure still stands on it";
  // Stepping to square (4, 3) and back to (3, 3) is what makes the item be offered again.
  own->MoveTo(64 * 4 + 32, 64 * 3 + 32, 4, 3);
  EXPECT_EQ(objects.TakenItem(), nullptr);
  own->MoveTo(64 * 3 + 32, 64 * 3 + 32, 3, 3);
  EXPECT_EQ(objects.TakenItem(), here) << "stepping onto it again takes it";
}

TEST_F(ObjCtrlTest, NamesListLinesHoldAtMost68Characters) {
  const char* names[] = {"Alexandra", "Bernhard", "Christiane", "Dominik", "Elisabeth", "Friedrich",
                         "Gabriele",  "Heinrich", "Ingeborg",   "Joachim", "Katharina", "Ludwig"};
  int32_t id = 100;
  for (const char* name : names) {
    // Squares (id % 5, id % 7) spread the twelve figures over the map, from (0, 2) for ID 100 to
    // (1, 6) for ID 111.
    Figure(static_cast<int16_t>(id % 5), static_cast<int16_t>(id % 7), id, name);
    ++id;
  }
  const std::vector<std::string> lines = objects.NameLines();
  ASSERT_GE(lines.size(), 2u);
  std::string all;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), ZORBOBJ_NAMES_LINE) << line;
    // Joining the lines with single spaces lets every name be found whichever line holds it.
    all += (all.empty() ? "" : " ") + line;
  }
  for (const char* name : names) EXPECT_NE(all.find(name), std::string::npos) << name;
  EXPECT_GT(lines[0].size() + 1 + std::string(lines[1].substr(0, lines[1].find(' '))).size(), ZORBOBJ_NAMES_LINE)
      << "a line breaks only where the next name would not fit";
}

TEST_F(ObjCtrlTest, FindByNameMatchesTheBeginningCaseSensitively) {
  Figure(1, 1, 51, "Bernd");
  Figure(1, 2, 52, "anna");
  Figure(1, 3, 53, "andreas");
  // "an" begins both "anna" and "andreas"; 52 wins as the earlier figure, added first and standing
  // on row 2 before row 3.
  EXPECT_EQ(objects.FindFigureByName("an"), 52);
  EXPECT_EQ(objects.FindFigureByName("and"), 53);
  EXPECT_EQ(objects.FindFigureByName("An"), 0);
  // A text longer than every name matches none and gives 0.
  EXPECT_EQ(objects.FindFigureByName("annabell"), 0);
  EXPECT_EQ(objects.FindFigureByName(""), 51) << "an empty text matches the first figure";
}

TEST_F(ObjCtrlTest, SignLinesAreCutTo39Characters) {
  auto* sign = new ZORBSIGN(0, 0, 9, true, &font0);
  objects.Add(sign);
  // The 50-character text is cut to its first 39 characters.
  sign->SetLine(2, "12345678901234567890123456789012345678901234567890");
  EXPECT_EQ(std::string(sign->Line(2)), "123456789012345678901234567890123456789");
  EXPECT_EQ(objects.FindSign(9), sign);
  // The four-line sign (true) is 75 pixels high, the one-line sign 18.
  EXPECT_EQ(sign->ScreenRect(0, 0).height, 75);
  EXPECT_EQ(ZORBSIGN(0, 0, 10, false, &font0).ScreenRect(0, 0).height, 18);
}

// Every pixel of `area` of `picture` is covered (not the colour key): what lies under the sign or
// label never shows between its letters.
bool Covered(const GFXOBJ16& picture, const GFXRECT& area) {
  for (int32_t y = area.y; y < area.y + area.height; ++y) {
    for (int32_t x = area.x; x < area.x + area.width; ++x) {
      // A colour-key pixel (0) anywhere in the area fails the check at once.
      if (PixelOf(picture.surface, x, y) == 0) return false;
    }
  }
  return true;
}

// Number of pixels of `colour` in `area`.
int32_t Pixels(const GFXOBJ16& picture, const GFXRECT& area, uint16_t colour) {
  int32_t count = 0;
  for (int32_t y = area.y; y < area.y + area.height; ++y) {
    // The comparison adds 1 for each pixel of exactly that colour.
    for (int32_t x = area.x; x < area.x + area.width; ++x) count += PixelOf(picture.surface, x, y) == colour;
  }
  return count;
}

// Sign texts stand on plates: a one-line sign in white on a dark plate centred in its 200 pixels,
// four lines in dark ink on a light plate; a line too long for its sign ends inside the plate.
TEST_F(ObjCtrlTest, SignTextsStandOnPlatesThatReadOnAnyGround) {
  GFXOBJ16 screen{};
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 400, 200, 0), 0);
  auto* one = new ZORBSIGN(0, 0, 1, false, &font0);
  one->SetLine(0, "Zum Park");
  auto* four = new ZORBSIGN(0, 100, 2, true, &font0);
  four->SetLine(0, "Frisches Obst");
  four->SetLine(1, "vom Land:");
  objects.Add(one);
  objects.Add(four);
  ASSERT_EQ(objects.Draw(&screen, 0, 0, true), 0);
  const int32_t width = font0.Measure("Zum Park", 0);
  // The text rectangle is centred on x 100 of the 200-pixel sign: a text 60 pixels wide would give
  // x 70 to 130, rows 1 to 16.
  const GFXRECT oneText{static_cast<int16_t>(100 - width / 2), 1, static_cast<int16_t>(width), 16};
  EXPECT_TRUE(Covered(screen, oneText)) << "the one-line text has a plate behind it";
  EXPECT_GT(Pixels(screen, oneText, 0xFFFF), 40) << "white letters";
  // x 2 lies left of the centred text, so it stays key when the plate is only as wide as the text.
  EXPECT_EQ(PixelOf(screen.surface, 2, 9), 0) << "the plate is only as wide as its text";
  // The four-line sign starts at y 100; its two used lines, from x 4 and y 101, span 30 rows.
  const GFXRECT fourText{4, 101, static_cast<int16_t>(font0.Measure("Frisches Obst", 0)), 30};
  EXPECT_TRUE(Covered(screen, fourText));
  // y 100 + 15*3 + 8 = 153 lies in the row of the fourth line, which holds no text.
  EXPECT_EQ(PixelOf(screen.surface, 100, 100 + 15 * 3 + 8), 0) << "no plate under the unused lines";
  // A line wider than the sign is fitted inside its plate, not cut off at the picture's edge.
  one->SetLine(0, "Zum Marktplatz und weiter zum Strand, zum Park und zum Caf\xE9");
  // Clearing to key 0 before drawing again keeps pixels of the first drawing from passing the
  // checks below.
  GFXOBJ16_FillAll(&screen, 0);
  ASSERT_EQ(objects.Draw(&screen, 0, 0, true), 0);
  // x 199 is the sign's last column and stays key, while x 196 is covered by the plate.
  EXPECT_EQ(PixelOf(screen.surface, 199, 9), 0) << "the plate keeps off the sign's edges";
  EXPECT_NE(PixelOf(screen.surface, 196, 9), 0);
  GFXOBJ16_Clear(&screen);
}

TEST(FigureLabels, LabelsThatWouldCoverOneAnotherMoveUpBehindTheFrontOne) {
  const GFXRECT apart[] = {{10, 50, 60, 16}, {100, 50, 60, 16}};
  // The two rectangles are 30 pixels apart (70 to 100), so neither moves.
  EXPECT_EQ(FIGUR_PlaceLabels({apart[0], apart[1]})[0].y, 50) << "labels apart stay at their places";
  // Two figures on one square: the front one (last) keeps its place, the back one moves a row up.
  const GFXRECT same{10, 50, 60, 16};
  // Three equal labels: each one further back is lifted one more 17-pixel row, giving 50, 33 and
  // 16.
  const std::vector<GFXRECT> stacked = FIGUR_PlaceLabels({same, same, same});
  EXPECT_EQ(stacked[2].y, 50);
  EXPECT_EQ(stacked[1].y, 33);
  EXPECT_EQ(stacked[0].y, 16);
  // Side by side with long names the labels would touch: one row up.
  EXPECT_EQ(FIGUR_PlaceLabels({{10, 50, 80, 16}, {74, 50, 50, 16}})[0].y, 33);
  // A crowd moves up FIGUR_LABEL_LIFTS rows at the most.
  const std::vector<GFXRECT> crowd(8, same);
  // With eight equal labels the first still rises no more than FIGUR_LABEL_LIFTS rows of 17 pixels
  // above 50.
  EXPECT_EQ(FIGUR_PlaceLabels(crowd)[0].y, 50 - 17 * FIGUR_LABEL_LIFTS);
}

TEST_F(ObjCtrlTest, NameLabelsOfFiguresOnOneSquareAreAllReadable) {
  GFXOBJ16 screen{};
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 400, 300, 0), 0);
  GFXOBJ16_FillAll(&screen, 0xEF5B);  // light cobbles
  // Figures 91 and 92 share square (2, 3) and 93 stands beside them on (3, 3), so labels must be
  // lifted both above one another and away from a neighbour.
  Figure(2, 3, 91, "mod1Anna_1");
  Figure(2, 3, 92, "Carl000");
  Figure(3, 3, 93, "Bert");
  ASSERT_EQ(objects.Draw(&screen, 0, 0, true), 0);
  const std::vector<GFXRECT>& places = objects.LabelPlaces();
  ASSERT_EQ(places.size(), 3u);
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_TRUE(Covered(screen, places[i])) << "label " << i << " has its plate";
    for (size_t j = i + 1; j < places.size(); ++j) {
      // Besides having a plate, no two label rectangles may overlap.
      EXPECT_FALSE(GFXRECT_Overlap(&places[i], &places[j])) << "labels " << i << " and " << j << " overlap";
    }
  }
  // Drawn again at another scroll position, nothing of the old labels stays behind.
  ASSERT_EQ(objects.Draw(&screen, 0, 300, false), 0);
  for (const GFXRECT& place : places) EXPECT_EQ(Pixels(screen, place, 0xEF5B), place.width * place.height);
  GFXOBJ16_Clear(&screen);
}

TEST_F(ObjCtrlTest, EffectsAdvanceByElapsedTimeAndEndOnce) {
  auto* effect = new ZORBANIM(0, 0, 5, 2, clock.now, false, &loader);
  objects.Add(effect);
  // At 99 ms the effect is still on frame 0, so StepAnimation returns 0 for no change.
  EXPECT_EQ(effect->StepAnimation(clock.now + 99), 0);
  // The numbers fit 100 ms per frame: 250 ms gives frame 2, 1550 ms frame 15.
  EXPECT_EQ(effect->StepAnimation(clock.now + 250), 1);
  EXPECT_EQ(effect->Frame(), 2);
  EXPECT_EQ(effect->StepAnimation(clock.now + 1550), 1);
  EXPECT_EQ(effect->Frame(), 15);
  EXPECT_FALSE(effect->Ended());
  effect->StepAnimation(clock.now + 1650);
  EXPECT_TRUE(effect->Ended());
  ZORBANIM looping(0, 0, 5, 0, clock.now, true, &loader);
  // 1500 ms gives 15 frames, which the looping effect wraps to 2 instead of ending.
  looping.StepAnimation(clock.now + 1500);
  EXPECT_EQ(looping.Frame(), 2) << "15 frames of 13 wrap to 2";
  EXPECT_FALSE(looping.Ended());
}

// An item belongs to the square its point lies on (that is where it is taken); it is drawn inside
// that square wherever the point lies in it (the server names the square's middle), so that a click
// anywhere on its picture is a click on its square.
TEST_F(ObjCtrlTest, AnItemIsDrawnInsideItsSquareWhereverItsPointLies) {
  // The item's square (5, 3) starts at pixel (320, 192) and ends before (384, 256).
  constexpr int32_t kLeft = 5 * 64, kTop = 3 * 64;
  // The middle and the first and last pixel of the square: each must give a picture inside it.
  const struct {
    const char* where;
    int32_t x, y;
  } kPoints[] = {{"middle", kLeft + 32, kTop + 32}, {"top left", kLeft, kTop}, {"bottom right", kLeft + 63, kTop + 63}};
  for (const auto& point : kPoints) {
    SCOPED_TRACE(point.where);
    ZORBITEM item(point.x, point.y, 5, 901, &loader);
    const GFXRECT rect = item.ScreenRect(0, 0);
    EXPECT_GE(rect.x, kLeft);
    EXPECT_GE(rect.y, kTop);
    EXPECT_LE(rect.x + rect.width, kLeft + 64);
    EXPECT_LE(rect.y + rect.height, kTop + 64);
    GFXOBJ16 screen{};
    ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 640, 320, 0), 0);
    // Filling with 0x1234 marks every pixel the item does not draw; any other colour counts as
    // drawn.
    GFXOBJ16_FillAll(&screen, 0x1234);
    ASSERT_EQ(item.Draw(&screen, 0, 0), 0);
    int drawn = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (PixelOf(screen.surface, x, y) == 0x1234) continue;
        ++drawn;
        const bool inRect = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        outside += inRect ? 0 : 1;
      }
    }
    EXPECT_GT(drawn, 200) << "the picture was drawn";
    EXPECT_EQ(outside, 0) << "every pixel drawn lies in the item's rectangle";
    GFXOBJ16_Clear(&screen);
  }
}

TEST_F(ObjCtrlTest, DrawingRestoresTheScreenUnderAMovedObject) {
  GFXOBJ16 screen{};
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 320, 240, 0), 0);
  GFXOBJ16_FillAll(&screen, 0x1234);
  // The item at (40, 40) covers pixel (32, 32) at scroll (0, 0).
  auto* item = new ZORBITEM(40, 40, 3, 600, &loader);
  objects.Add(item);
  ASSERT_EQ(objects.Draw(&screen, 0, 0, true), 0);
  EXPECT_NE(PixelOf(screen.surface, 32, 32), 0x1234);
  // Scrolled by 100 the item's picture moves away, and the background 0x1234 must be put back
  // where it stood.
  ASSERT_EQ(objects.Draw(&screen, 100, 0, false), 0) << "scrolled: the item moves off its old place";
  EXPECT_EQ(PixelOf(screen.surface, 32, 32), 0x1234);
  objects.RemoveItem(600);
  ASSERT_EQ(objects.Draw(&screen, 0, 0, false), 0);
  // After removing the item and drawing again, a 7 x 5 grid of samples over the whole screen must
  // all show the background.
  for (int x = 0; x < 320; x += 7) {
    for (int y = 0; y < 240; y += 5) ASSERT_EQ(PixelOf(screen.surface, x, y), 0x1234) << x << "," << y;
  }
  GFXOBJ16_Clear(&screen);
}

// Four figures, items, a sign and an effect on a 560 x 400 chequered ground.
TEST_F(ObjCtrlTest, ASmallLayerLooksLikeItsReference) {
  GFXOBJ16 screen{};
  ASSERT_EQ(GFXOBJ16_Create(&screen, 0, 0, 560, 400, 0), 0);
  for (int16_t y = 0; y < 400; y += 32) {
    for (int16_t x = 0; x < 560; x += 32) {
      const GFXRECT cell{x, y, 32, 32};
      // ((x + y) / 32) % 2 alternates the two colours from cell to cell, so any offset of a drawn
      // object shows against the chequer.
      GFXOBJ16_Fill(&screen, &cell, ((x + y) / 32) % 2 ? 0x4DE9 : 0x5E6A);
    }
  }
  Figure(1, 2, 71, "Anna", 1)->SetDirection(1);
  Figure(3, 2, 72, "Bruno", 2);
  ZORBFIGUR* waving = Figure(6, 3, 73, "Clara", 4);
  waving->SetDirection(2);
  // Clara is drawn in mid-gesture in the reference.
  waving->StartGesture();
  Figure(2, 4, 74, "Teddy", FIGUR_NO_FACE_HAIR)->SetDirection(0);
  objects.Add(new ZORBITEM(64 * 4 + 8, 64 * 4 + 8, 5, 801, &loader));
  objects.Add(new ZORBITEM(64 * 0 + 40, 64 * 5 + 8, 40, 802, &loader));
  objects.Add(new ZORBITEM(64 * 7 + 8, 64 * 5 + 8, 16, 803, &loader));
  auto* sign = new ZORBSIGN(400, 40, 5, true, &font0);
  sign->SetLine(0, "Willkommen am Brunnen!");
  sign->SetLine(1, "Bitte nicht baden.");
  objects.Add(sign);
  objects.Add(new ZORBANIM(64 * 4 - 24, 64 * 3 - 50, 1000, 0, clock.now, false, &loader));
  // Moving the clock 400 ms and stepping all objects once puts the effect and the gesture into a
  // later frame before drawing.
  clock.now += 400;
  objects.StepAll(clock.now);
  // Drawn at scroll (16, -20), so the reference also checks the scroll offset.
  ASSERT_EQ(objects.Draw(&screen, 16, -20, true), 0);
  ExpectLikeReference(screen, "layer.png");
  GFXOBJ16_Clear(&screen);
}

}  // namespace
