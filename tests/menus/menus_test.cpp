// The sliding screen menus: slide steps, the chat menu's heights and input line, each panel's click
// areas, the figure menu's photo and portrait, the hobby list, failures of Init, and all four
// panels drawn open compared with a reference picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/grob_blocks.h"
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"
#include "zorbelix_client/client/src/menus/scrmenu_face.h"
#include "zorbelix_client/client/src/menus/scrmenu_figur.h"

namespace {

// Steps `panel` until it rests; the shown sizes after each step.
std::vector<int16_t> SlideSizes(SCRMENU& panel) {
  // Shown() is recorded after each step, so the last size is where the panel rests; at most 40
  // sizes.
  std::vector<int16_t> sizes;
  for (int32_t i = 0; i < 40 && panel.Moving(); ++i) {
    panel.Step();
    sizes.push_back(panel.Shown());
  }
  return sizes;
}

TEST(ScrmenuSlide, HalvesTheDistanceAndEndsWithTheLastPixel) {
  // The panel slides up between 60 and 118 shown rows. Each step covers half the remaining
  // distance, rounded down: opening from 60, 58 gives 29 for 89, then 29 gives 14 for 103, 15
  // gives 7 for 110, then 114, 116 and 117. A remaining 1 halves to 0, so the last step moves the
  // last pixel to 118. Closing mirrors this: 89, 75, 68 and so on down to 60.
  SCRMENU panel({0, 600, 798, 118, SCRMENU_SLIDE_UP, 60, 118});
  EXPECT_FALSE(panel.IsOpen());
  panel.Open();
  EXPECT_EQ(SlideSizes(panel), (std::vector<int16_t>{89, 103, 110, 114, 116, 117, 118}));
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_FALSE(panel.Moving());
  panel.Close();
  EXPECT_EQ(SlideSizes(panel), (std::vector<int16_t>{89, 75, 68, 64, 62, 61, 60}));
  EXPECT_FALSE(panel.IsOpen());
}

TEST(ScrmenuSlide, ARemainingDistanceOfOneEndsInOneStep) {
  SCRMENU panel({800, 0, 242, 529, SCRMENU_SLIDE_FROM_RIGHT, 60, 242});
  // MoveTo(61) from the rest size 60 leaves a distance of 1, which halves to 0, so the single step
  // has to finish the move itself.
  panel.MoveTo(61);
  panel.Step();
  EXPECT_FALSE(panel.Moving());
  EXPECT_EQ(panel.Shown(), 61);
  // Finishing the move still marks the panel for redrawing.
  EXPECT_TRUE(panel.NeedsRedraw());
}

TEST(ScrmenuSlide, ShownPartPerEdge) {
  struct Case {
    SCRMENU_PLACE place;
    GFXRECT rect;
    int16_t hiddenColumns, hiddenRows;
  };
  // Worked cases. The DOWN panel at y 0, 300 tall, shows its last 48 rows at the screen top,
  // hiding 300 - 48 = 252 rows above. The RIGHT panel at x 800 shows 60 columns from 740. The UP
  // panel at y 600 shows 60 rows from 540. The LEFT panel, 100 wide, shows 30 columns and hides
  // 70. Only DOWN and LEFT have their hidden part before the shown one in the picture.
  const Case cases[] = {
      {{0, 0, 600, 300, SCRMENU_SLIDE_DOWN, 48, 169}, {0, 0, 600, 48}, 0, 252},
      {{800, 0, 242, 529, SCRMENU_SLIDE_FROM_RIGHT, 60, 242}, {740, 0, 60, 529}, 0, 0},
      {{0, 600, 798, 118, SCRMENU_SLIDE_UP, 60, 118}, {0, 540, 798, 60}, 0, 0},
      {{0, 320, 100, 75, SCRMENU_SLIDE_FROM_LEFT, 30, 100}, {0, 320, 30, 75}, 70, 0},
  };
  for (const Case& c : cases) {
    SCRMENU panel(c.place);
    const GFXRECT rect = panel.ShownRect();
    EXPECT_EQ(rect.x, c.rect.x) << "slide " << c.place.slide;
    EXPECT_EQ(rect.y, c.rect.y) << "slide " << c.place.slide;
    EXPECT_EQ(rect.width, c.rect.width) << "slide " << c.place.slide;
    EXPECT_EQ(rect.height, c.rect.height) << "slide " << c.place.slide;
    EXPECT_EQ(panel.HiddenColumns(), c.hiddenColumns);
    EXPECT_EQ(panel.HiddenRows(), c.hiddenRows);
  }
}

// Steps the chat menu until it rests.
void Rest(SCRMENU_CHAT& chat) { SlideSizes(chat); }

TEST(ScrmenuChatHeights, FoldSwitchAndInputLine) {
  SCRMENU_CHAT chat;
  // A new chat menu shows only its 48-row bar but is already moving toward 169, as the first Rest
  // shows.
  EXPECT_EQ(chat.Shown(), 48);
  // The input line sits 42 rows above the shown bottom at every height: 48 - 42 = 6, 169 - 42 =
  // 127, 300 - 42 = 258.
  EXPECT_EQ(chat.InputY(), 6);
  EXPECT_EQ(chat.SwitchHeight(), 0) << "a folded menu opens at 169";
  Rest(chat);
  EXPECT_EQ(chat.Shown(), 169);
  EXPECT_EQ(chat.InputY(), 127);
  EXPECT_EQ(SCRMENU_CHAT::InputX(), 65);
  // Here the returned value is 200 whenever the move ends at 300 and 0 otherwise, for SwitchHeight
  // and ToggleFold alike.
  EXPECT_EQ(chat.SwitchHeight(), 200);
  EXPECT_EQ(chat.SwitchHeight(), 200) << "ignored while moving";
  Rest(chat);
  EXPECT_EQ(chat.Shown(), 300);
  EXPECT_EQ(chat.InputY(), 258);
  EXPECT_EQ(chat.ToggleFold(), 0);
  Rest(chat);
  EXPECT_EQ(chat.Shown(), 48);
  EXPECT_FALSE(chat.IsOpen());
  // Unfolding returns to 300, the height before folding, not to 169.
  EXPECT_EQ(chat.ToggleFold(), 200) << "unfolds to its last height";
  Rest(chat);
  EXPECT_EQ(chat.Shown(), 300);
  EXPECT_EQ(chat.SwitchHeight(), 0);
  Rest(chat);
  EXPECT_EQ(chat.Shown(), 169);
  EXPECT_TRUE(chat.IsOpen());
}

TEST_F(MenuTest, InitLoadsThePanelsAndFillsTheInputLine) {
  MakeMenus();
  ASSERT_EQ(initResult, 0);
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX Scrmenu: Object MENU library loaded."));
  // The input picture is 400 x 15, and its last pixel (399, 14) is white after Init.
  EXPECT_EQ(menus->InputPicture()->width, 400);
  EXPECT_EQ(menus->InputPicture()->height, 15);
  EXPECT_EQ(PixelOf(menus->InputPicture()->surface, 399, 14), 0xFFFF);
  EXPECT_EQ(menus->Figur()->Hobbies().Count(), 6);
  // Names are counted from 0, so index 1 is the second line of the hobbies.ini from SetUp, with
  // its "\r\n" stripped.
  EXPECT_STREQ(menus->Figur()->Hobbies().Name(1), "Tanzen") << "line ends removed";
  // Index 6 is past the six names and gives an empty string.
  EXPECT_STREQ(menus->Figur()->Hobbies().Name(6), "");
  // The destructor's log line is checked after reset.
  menus.reset();
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Scrmenu_ctrl: Object destroyed: OK"));
}

TEST_F(MenuTest, AMissingPanelLibraryFailsInit) {
  // Removing one of the four linked libraries is enough to make Init return -1.
  std::filesystem::remove("gfx/chat.bcf");
  MakeMenus();
  EXPECT_EQ(initResult, -1);
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX Scrmenu: Cannot load facemenu library."));
}

TEST_F(MenuTest, AMissingHobbyListIsLoggedAndLeavesTheNamesEmpty) {
  std::filesystem::remove("hobbies.ini");
  MakeMenus();
  // A missing hobby list does not fail Init; it is only logged and the list stays not ready.
  EXPECT_EQ(initResult, 0);
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Scrmenu_figur: could not open 'hobbies.ini'"));
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Scrmenu_figur: Hobbylist not ready!"));
  EXPECT_FALSE(menus->Figur()->Hobbies().Ready());
  EXPECT_STREQ(menus->Figur()->Hobbies().Name(0), "");
}

TEST_F(MenuTest, TheFoldedChatMenuShowsItsBar) {
  MakeMenus();
  ASSERT_EQ(initResult, 0);
  menus->Draw();
  // The folded picture sits in the bottom 48 rows of the panel, the only part shown: the bar behind
  // the input line and the buttons at its right, copied to the top of the screen.
  const GFXOBJ16& panel = menus->Chat()->Picture();
  for (const int16_t x : {30, 550}) {
    // Row SCRMENU_CHAT_HIGH - SCRMENU_CHAT_FOLDED + 10 is row 10 of the folded strip. It lands on
    // screen row 10 because the chat panel hangs from the screen top.
    const uint16_t bar = PixelOf(panel.surface, x, SCRMENU_CHAT_HIGH - SCRMENU_CHAT_FOLDED + 10);
    EXPECT_NE(bar, 0) << x;
    EXPECT_EQ(PixelOf(screen.object.surface, x, 10), bar) << x;
  }
}

TEST_F(MenuTest, FaceButtonsGiveEntriesOnlyWithAnOwnFigure) {
  MakeMenus();
  ASSERT_EQ(initResult, 0);
  // While folded, only the tab at x 130 is there for hits.
  EXPECT_EQ(menus->Hit(300, 560).menu, SCRMENU_NONE) << "folded, the bar is not up yet";
  SCRMENU_RESULT result = menus->Hit(130, 560);
  EXPECT_EQ(result.menu, SCRMENU_ID_FACE);
  // Opening by the tab counts as the face menu but not as a hit.
  EXPECT_EQ(result.hit, 0);
  Settle();
  ASSERT_TRUE(menus->Face()->IsOpen());
  result = menus->Hit(SCRMENU_FACE::ButtonX(1) + 5, 570);
  EXPECT_EQ(result.menu, SCRMENU_ID_FACE);
  // Without an own figure, the expression buttons of the open panel give no entries.
  EXPECT_EQ(result.hit, 0) << "no own figure: no expression";
  menus->SetOwnFigure(Figure(7, "Anna"));
  for (int16_t entry = 1; entry <= SCRMENU_EXPRESSIONS; ++entry) {
    // 26 columns into each button at row 590; entries run from 1 to SCRMENU_EXPRESSIONS.
    result = menus->Hit(static_cast<int16_t>(SCRMENU_FACE::ButtonX(entry) + 26), 590);
    EXPECT_EQ(result.hit, 1) << entry;
    EXPECT_EQ(result.entry, entry);
    EXPECT_EQ(result.menu, SCRMENU_ID_FACE);
  }
  // Six columns left of button 2 falls in the gap after button 1.
  EXPECT_EQ(menus->Hit(SCRMENU_FACE::ButtonX(2) - 6, 570).hit, 0) << "between two buttons";
  // The open panel's tab is hit at y 490, higher than the folded one at 560.
  menus->Hit(130, 490);
  Settle();
  EXPECT_FALSE(menus->Face()->IsOpen()) << "the tab folds it again";
}

TEST_F(MenuTest, ChatButtonsAtEachHeight) {
  MakeMenus();
  ASSERT_EQ(initResult, 0);
  struct Case {
    int16_t x, y;
    int16_t hit, entry;
  };
  // The fold and height buttons follow the panel's bottom edge: the fold button is at y 5 when
  // folded, 123 at 169 rows and 252 at 300. Points of the open panel away from both buttons still
  // belong to the chat menu, with hit 0.
  const Case folded[] = {{520, 5, 1, SCRMENU_CHAT_FOLD}, {545, 20, 1, SCRMENU_CHAT_HEIGHT}};
  const Case low[] = {{518, 123, 1, SCRMENU_CHAT_FOLD}, {554, 143, 1, SCRMENU_CHAT_HEIGHT}, {300, 130, 0, 0}, {90, 150, 0, 0}};
  const Case high[] = {{516, 252, 1, SCRMENU_CHAT_FOLD}, {553, 272, 1, SCRMENU_CHAT_HEIGHT}, {300, 260, 0, 0}};
  auto check = [&](const Case* cases, size_t count, const char* height) {
    for (size_t i = 0; i < count; ++i) {
      const SCRMENU_RESULT result = menus->Hit(cases[i].x, cases[i].y);
      EXPECT_EQ(result.menu, SCRMENU_ID_CHAT) << height << " " << cases[i].x << "," << cases[i].y;
      EXPECT_EQ(result.hit, cases[i].hit) << height << " " << cases[i].x << "," << cases[i].y;
      EXPECT_EQ(result.entry, cases[i].entry) << height << " " << cases[i].x << "," << cases[i].y;
    }
  };
  check(folded, std::size(folded), "folded");
  // Row 100 is below the 48-row folded bar, so no panel claims it.
  EXPECT_EQ(menus->Hit(300, 100).menu, SCRMENU_NONE) << "below the folded bar";
  menus->Hit(300, 10);  // the bar unfolds the menu to its last height
  // The move has started but is not finished until Settle.
  EXPECT_TRUE(menus->ChatMoving());
  Settle();
  check(low, std::size(low), "169");
  // Row 200 is below the panel's 169 rows.
  EXPECT_EQ(menus->Hit(300, 200).menu, SCRMENU_NONE) << "below the panel";
  menus->SwitchChatHeight();
  Settle();
  check(high, std::size(high), "300");
  EXPECT_EQ(menus->InputY(), 258);
}

class FigureMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MakeMenus();
    ASSERT_EQ(initResult, 0);
    // Id 12 and item type 9 come back in the figure menu's results and in the photo file name.
    own = Figure(12, "Anna", 1, 0, 9);
    menus->SetOwnFigure(own);
  }
  ZORBFIGUR* own = nullptr;
};

TEST_F(FigureMenuTest, TabUnfoldsAndFolds) {
  // Only the tab is shown while folded: row 300 misses it and row 400 hits it.
  EXPECT_EQ(menus->Hit(770, 300).menu, SCRMENU_NONE) << "folded, only the tab is there";
  EXPECT_EQ(menus->Hit(770, 400).menu, SCRMENU_ID_FIGUR);
  EXPECT_TRUE(menus->FigureMenuOpen());
  Settle();
  // With no figure shown, the card's point (640, 505) gives the quit action.
  EXPECT_EQ(menus->Hit(640, 505).action, SCRMENU_FIGUR_QUIT) << "no figure shown: the quit row";
  menus->Hit(600, 400);
  EXPECT_FALSE(menus->FigureMenuOpen());
}

TEST_F(FigureMenuTest, TheMapAreaIsWhatThePanelsLeaveFreeOnceTheyRest) {
  struct Step {
    const char* what;
    std::function<void()> act;
    GFXRECT area;
  };
  // Worked areas. All folded, the chat bar takes 48 rows at the top, the figure tab 60 columns
  // (800 - 740), and the face bar 60 rows, leaving 600 - 48 - 60 = 492. The open card takes 242
  // columns, leaving 558. Chat at 169 leaves 600 - 169 - 60 = 371, and at 300 leaves 240. The
  // on-air panel adds 100 columns at the left: x 100, width 740 - 100 = 640.
  const Step steps[] = {
      {"all folded", [] {}, {0, 48, 740, 492}},
      {"the figure card unfolds", [&] { menus->OpenFigureMenu(); }, {0, 48, 558, 492}},
      {"the chat menu unfolds", [&] { menus->ToggleChatFold(); }, {0, 169, 558, 371}},
      {"the chat menu at its full height", [&] { menus->SwitchChatHeight(); }, {0, 300, 558, 240}},
      {"the figure card folds", [&] { menus->CloseFigureMenu(); }, {0, 300, 740, 240}},
      {"the on-air panel comes in", [&] { menus->OpenOnAir(); }, {100, 300, 640, 240}},
  };
  for (const Step& step : steps) {
    step.act();
    // The area counts where a sliding panel ends, before it got there.
    for (int settled = 0; settled < 2; ++settled) {
      const GFXRECT area = menus->MapArea();
      EXPECT_EQ(area.x, step.area.x) << step.what;
      EXPECT_EQ(area.y, step.area.y) << step.what;
      EXPECT_EQ(area.width, step.area.width) << step.what;
      EXPECT_EQ(area.height, step.area.height) << step.what;
      Settle();
    }
  }
}

TEST_F(FigureMenuTest, OwnFigureActions) {
  // Showing a figure is enough to unfold the menu; no tab hit is needed.
  menus->ShowFigure(own);
  EXPECT_TRUE(menus->FigureMenuOpen()) << "showing a figure unfolds the menu";
  Settle();
  struct Case {
    int16_t x, y;
    int16_t hit, entry, value, action;
  };
  // The stat grid starts at (658, 125), with cells 9 columns apart and rows 29 apart. For example,
  // 658 + 9 * 9 + 5 is column 9 in row 4, giving entry 4 and value 9. An offset of 2 into column 3
  // hits, but 7 falls in the gap and gives hit 0 with action -1. Value 12 in the action cases is
  // the own figure's id.
  const Case cases[] = {
      {658, 125, 1, 0, 0, SCRMENU_FIGUR_STAT},           {658 + 9 * 9 + 5, 125 + 29 * 4 + 5, 1, 4, 9, SCRMENU_FIGUR_STAT},
      {658 + 9 * 3 + 2, 125 + 29 * 2 + 1, 1, 2, 3, 0},   {658 + 9 * 3 + 7, 125 + 29 * 2 + 1, 0, 0, 0, -1},
      {700, 300, 1, 0, 0, SCRMENU_FIGUR_HOBBIES},        {640, 505, 1, 0, 0, SCRMENU_FIGUR_QUIT},
      {640, 480, 1, 0, 12, SCRMENU_FIGUR_USE},           {780, 490, 1, 0, 12, SCRMENU_FIGUR_DISCARD},
      {712, 96, 1, 0, 12, SCRMENU_FIGUR_LOOK},           {795, 109, 1, 0, 12, SCRMENU_FIGUR_LOOK},
      {712, 92, 0, 0, 0, -1},                            {750, 112, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    const SCRMENU_RESULT result = menus->Hit(c.x, c.y);
    EXPECT_EQ(result.menu, SCRMENU_ID_FIGUR) << c.x << "," << c.y;
    EXPECT_EQ(result.hit, c.hit) << c.x << "," << c.y;
    EXPECT_EQ(result.entry, c.entry) << c.x << "," << c.y;
    EXPECT_EQ(result.value, c.value) << c.x << "," << c.y;
    EXPECT_EQ(result.action, c.action) << c.x << "," << c.y;
  }
  // The click at (700, 300) is logged with its coordinates.
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Scrmenu_figur: Click in Menu"));
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Scrmenu_figur: Click x: 700 y: 300"));
}

TEST_F(FigureMenuTest, OtherFigureActionsCarryItsId) {
  // Another figure's actions carry its id, 321, as their value.
  menus->ShowFigure(Figure(321, "Bert"));
  Settle();
  struct Case {
    int16_t x, y, action;
  };
  const Case cases[] = {{640, 455, SCRMENU_FIGUR_PRIVATE}, {700, 476, SCRMENU_FIGUR_GIVE}, {760, 505, SCRMENU_FIGUR_USE}};
  for (const Case& c : cases) {
    const SCRMENU_RESULT result = menus->Hit(c.x, c.y);
    EXPECT_EQ(result.hit, 1) << c.action;
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.value, 321);
  }
  // Points that give stat and look actions on the own card give nothing on another figure's card.
  EXPECT_EQ(menus->Hit(660, 130).hit, 0) << "another figure's stats are not for clicking";
  EXPECT_EQ(menus->Hit(750, 102).hit, 0) << "another figure's look is not for changing";
}

TEST_F(FigureMenuTest, TheOwnFigureLeavingClearsItsCardAndThePrivateFlag) {
  menus->ShowFigure(own);
  menus->SetPrivateFlag(true);
  // Clearing the own figure also clears the shown card and resets the private flag.
  menus->SetOwnFigure(nullptr);
  EXPECT_EQ(menus->ShownFigure(), nullptr);
  EXPECT_FALSE(menus->PrivateFlag());
}

// The photo area of the composed figure menu.
std::vector<uint16_t> PhotoArea(const GFXOBJ16& picture) {
  std::vector<uint16_t> pixels;
  // The photo area is a SCRMENU_PORTRAIT_WIDTH x SCRMENU_PORTRAIT_HEIGHT block at (79, 21) of the
  // figure menu's picture.
  for (int32_t y = 21; y < 21 + SCRMENU_PORTRAIT_HEIGHT; ++y) {
    for (int32_t x = 79; x < 79 + SCRMENU_PORTRAIT_WIDTH; ++x) pixels.push_back(PixelOf(picture.surface, x, y));
  }
  return pixels;
}

TEST_F(FigureMenuTest, AFigureWithoutPhotoShowsItsPortrait) {
  menus->ShowFigure(own);
  Settle();
  menus->Draw();
  // With no figure shown, the photo area gives the baseline that the portrait is compared with.
  const std::vector<uint16_t> empty = [&] {
    menus->ClearFigure();
    menus->Draw();
    return PhotoArea(menus->Figur()->Picture());
  }();
  menus->ShowFigure(own);
  menus->Draw();
  // The card looks for a photo file named after the figure's id before falling back to the
  // portrait.
  EXPECT_TRUE(CollectedLog::Has("Photo load: gfx\\12.gro"));
  const std::vector<uint16_t> portrait = PhotoArea(menus->Figur()->Picture());
  int32_t changed = 0;
  for (size_t i = 0; i < portrait.size(); ++i) changed += portrait[i] != empty[i];
  EXPECT_GT(changed, 1500) << "face and hair fill much of the photo";

  // A photo file takes the portrait's place.
  const std::vector<uint8_t> block = Block16(std::vector<std::vector<uint16_t>>(4, std::vector<uint16_t>(4, 0xF800)), 0, 0, 0, 0);
  // A 4 x 4 photo of the single colour 0xF800 is written under the name looked up above.
  std::ofstream("gfx/12.gro", std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());
  // Without a refresh, the card would keep what it loaded when the figure was shown.
  menus->RefreshFigure();
  menus->Draw();
  EXPECT_EQ(PixelOf(menus->Figur()->Picture().surface, 79, 21), 0xF800);
  // empty[4] is the baseline pixel at (83, 21): row 0, column 79 + 4, just right of the 4-column
  // photo.
  EXPECT_EQ(PixelOf(menus->Figur()->Picture().surface, 83, 21), empty[4]) << "only the 4 x 4 photo";
}

TEST_F(FigureMenuTest, AllFourPanelsOpenLikeTheReference) {
  STRFMT style;
  style.SetFont(&font);
  style.SetColours(0xFFFF, 0);
  // The box is one font height shorter than the text picture.
  SIMPLE_TEXTBOX box(menus->TextPicture(), 0, 0, SCRMENU_TEXT_WIDTH,
                     static_cast<int16_t>(SCRMENU_TEXT_HEIGHT - font.Height()), &style, 30, 4);
  for (const char* line : {"Anna: Hallo zusammen!", "Bert: Gr\xFC\xDF dich, Anna. Sch\xF6nes Wetter heute.",
                           "Anna: Ja, ab an den Strand!"}) {
    box.AppendMessage(line, 1);
  }
  menus->SetTextBox(&box);
  ZORBFIGUR* bert = Figure(321, "Bert", 2, 1);
  const int16_t hobbies[4] = {1, 2, 4, 5};
  const int16_t stats[5] = {3, 7, 5, 9, 1};
  bert->SetInfo(hobbies, stats, "K\xF6ln");
  const int16_t ownHobbies[4] = {1, 3, 4, 0};
  const int16_t ownStats[5] = {4, 7, 2, 8, 1};
  own->SetInfo(ownHobbies, ownStats, "M\xFCnchen");
  own->SetExpression(1);
  // In order: chat to full height, the face tab opened, the on-air panel in, Bert's card shown
  // with the private flag set; Settle then brings all four to rest.
  menus->SwitchChatHeight();
  menus->Hit(130, 560);
  menus->OpenOnAir();
  menus->ShowFigure(bert);
  menus->SetPrivateFlag(true);
  Settle();
  // Settling leaves a redraw pending, and Draw clears it.
  ASSERT_TRUE(menus->NeedsRedraw());
  menus->Draw();
  EXPECT_FALSE(menus->NeedsRedraw());
  ExpectLikeReference(screen.object, "menus_open.png");
}

}  // namespace

namespace {

// The pixels of `area` of a panel picture.
std::vector<uint16_t> AreaOf(const GFXOBJ16& picture, const GFXRECT& area) {
  // Rows from top to bottom, each left to right, so two areas of the same rectangle compare pixel
  // by pixel.
  std::vector<uint16_t> pixels;
  for (int32_t y = area.y; y < area.y + area.height; ++y) {
    for (int32_t x = area.x; x < area.x + area.width; ++x) pixels.push_back(PixelOf(picture.surface, x, y));
  }
  return pixels;
}

// The card of `figure`, drawn.
std::vector<uint16_t> CardOf(SCRMENU_CTRL& menus, ZORBFIGUR* figure, const GFXRECT& area) {
  // Showing the figure and drawing are both needed before the card's picture holds it.
  menus.ShowFigure(figure);
  menus.Draw();
  return AreaOf(menus.Figur()->Picture(), area);
}

}  // namespace

// Name and home town fit their fields on the card: a last character is never cut off silently,
// and a text too long for its field stays inside it.
TEST_F(FigureMenuTest, CardTextsFitTheirFields) {
  // Both fields are 86 x 17 at x 153, with the name at row 24 and the town at row 53.
  const GFXRECT nameField{153, 24, 86, 17}, townField{153, 53, 86, 17};
  ZORBFIGUR* full = Figure(40, "mod1Anna_1");
  ZORBFIGUR* shorter = Figure(41, "mod1Anna_");
  // The two names differ only in their last character, so equal field pixels would mean it was cut
  // off.
  EXPECT_NE(CardOf(*menus, full, nameField), CardOf(*menus, shorter, nameField)) << "the name's last character shows";
  const int16_t hobbies[4] = {0, 1, 2, 3}, stats[5] = {4, 4, 4, 4, 4};
  full->SetInfo(hobbies, stats, "Zorbelhausen");
  shorter->SetInfo(hobbies, stats, "Zorbelhause");
  EXPECT_NE(CardOf(*menus, full, townField), CardOf(*menus, shorter, townField)) << "the town's last character shows";
  // A long name and town end inside their fields: the card's cream beyond them is untouched.
  ZORBFIGUR* longer = Figure(42, "Gabriele_Schmidt");
  longer->SetInfo(hobbies, stats, "K\xF6ln-M\xFClheim Stra\xDF" "e");
  // Columns 238 to 241 over rows 24 to 69 cover the right edge of both fields and the cream just
  // past them.
  const GFXRECT beyond{238, 24, 4, 46};
  // Compared with a short name and town, the long ones draw nothing more in this strip.
  EXPECT_EQ(CardOf(*menus, longer, beyond), CardOf(*menus, shorter, beyond));
}

// The face menu's tab shows the own figure's own face and hair: another hair, another tab.
TEST_F(FigureMenuTest, TheFaceTabShowsTheOwnFiguresHair) {
  // The rectangle in the face panel's picture where the tab shows face and hair.
  const GFXRECT well{110, 6, 55, 51};
  const auto tab = [&](ZORBFIGUR* figure) {
    // Setting the own figure and drawing are both needed for the tab to show it.
    menus->SetOwnFigure(figure);
    menus->Draw();
    return AreaOf(menus->Face()->Picture(), well);
  };
  const std::vector<uint16_t> first = tab(Figure(50, "Eins", 1));
  const std::vector<uint16_t> second = tab(Figure(51, "Zwei", 2));
  int32_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += first[i] != second[i];
  EXPECT_GT(differing, 100) << "hair 1 and hair 2 look different in the tab";
  // The hair changing on the figure shows at the next draw.
  ZORBFIGUR* own2 = Figure(52, "Drei", 1);
  // Different id and name but the same hair 1 give the same tab, so the tab depends on the hair.
  EXPECT_EQ(tab(own2), first);
  ASSERT_EQ(own2->ExchangePart(GLOB_PART_HAIR, 2), 0);
  // Changing the part on the figure itself is enough to mark the face panel for redrawing; no new
  // SetOwnFigure call is made.
  EXPECT_TRUE(menus->Face()->NeedsRedraw());
  menus->Draw();
  EXPECT_EQ(AreaOf(menus->Face()->Picture(), well), second);
}
