// The screen menus, the input line and the windows of a visit, driven by clicks and keys: the whole
// program through its pages, then the figure menu's actions (quit window, use, discard, give, the
// hobby window and the stat scale) and a give request answered, checked in the server's database
// and logs, the client's log and its screenshots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/plat_png.h"
#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Bots;
using zbxe2e::RegistrationPages;
using zbxe2e::Server;
using zbxe2e::Visit;

// Screen places. A new user starts on square (9, 12); the view keeps the own figure in the middle of
// the map area the menus leave free and settles at about (231, 440): square (x, y) is then at
// (64 x + 32 - 231, 64 y + 32 - 440), so row 16 (the items of the market) starts at the screen's
// bottom edge. Once the figure walked down to row 16 the view stands at about (208, 640), the
// layer's bottom: square (x, y) is at (64 x + 32 - 208, 64 y + 32 - 640). The figure menu shows the
// own card after login.
constexpr const char* kSettle = "wait 3500\n";
constexpr const char* kQuitRow = "click 700 505\n";      // figure menu "Beenden"
constexpr const char* kUseRow = "click 700 481\n";       // figure menu "Benutzen" (own card)
constexpr const char* kGiveRow = "click 700 478\n";      // figure menu "Geben" (another figure's card)
constexpr const char* kBin = "click 783 495\n";          // figure menu "Wegwerfen"
constexpr const char* kHobbies = "click 700 330\n";      // the hobby names on the own card
constexpr const char* kQuitStay = "click 410 292\n";     // quit window "Bleiben" (button 1)
constexpr const char* kQuitLeave = "click 290 292\n";    // quit window "Verlassen" (button 0)
constexpr const char* kGiveSwap = "click 248 292\n";     // give request window "Tauschen"
constexpr const char* kLook = "click 750 102\n";         // "Aussehen" on the own card
// The look window: the forward and back arrows of each part, ok and cancel.
constexpr const char* kHairForward = "click 213 140\n";
constexpr const char* kArmRightBack = "click 77 379\n";
constexpr const char* kArmLeftForward = "click 304 379\n";
constexpr const char* kBodyForward = "click 213 334\n";
constexpr const char* kBodyBack = "click 171 334\n";
constexpr const char* kLookOk = "click 440 500\n";
constexpr const char* kLookCancel = "click 720 490\n";
// The input line while the chat menu is unfolded at height 169.
constexpr int kInputX = 65, kInputY = 127, kInputWidth = 400, kInputHeight = 15;

struct Rgb {
  int r, g, b;
};

// Reads an 800 x 600 screenshot; false (with a test failure) when it cannot.
bool ReadShot(const std::string& png, PLAT_PngImage* image) {
  char error[128];
  if (PLAT_PngRead(png.c_str(), image, error, sizeof error) == 0 && image->kind == PLAT_PNG_RGB &&
      image->width == 800 && image->height == 600) {
    return true;
  }
  ADD_FAILURE() << "no 800 x 600 screenshot " << png;
  return false;
}

Rgb PixelOf(const std::string& png, int x, int y) {
  PLAT_PngImage image{};
  if (!ReadShot(png, &image)) return {-1, -1, -1};
  const uint8_t* p = image.pixels + 3 * (y * image.width + x);
  const Rgb rgb{p[0], p[1], p[2]};
  PLAT_PngFree(&image);
  return rgb;
}

// Number of nearly black pixels (the input line's letters) in the input line of a screenshot.
int InkInInputLine(const std::string& png) {
  PLAT_PngImage image{};
  if (!ReadShot(png, &image)) return -1;
  int ink = 0;
  for (int y = kInputY; y < kInputY + kInputHeight; ++y) {
    for (int x = kInputX; x < kInputX + kInputWidth; ++x) {
      const uint8_t* p = image.pixels + 3 * (y * image.width + x);
      ink += p[0] < 60 && p[1] < 60 && p[2] < 60 ? 1 : 0;
    }
  }
  PLAT_PngFree(&image);
  return ink;
}


TEST(ZorbelixUi, TheProgramRegistersTypesAChatLineAndLeavesThroughTheQuitWindow) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  const auto folder = scratch.path() / "lotte";
  Visit lotte(folder, server.Port(),
              RegistrationPages("Lotte") +
                  // Unfold the chat menu, type "x", Ctrl+A, "bc", send it.
                  "key f1\nwait 1500\nchar x\nkeydown 17\nchar a\nkeyup 17\nchar bc\nwait 300\nshot " +
                  (folder / "typed.png").string() + "\nkey return\nwait 800\nshot " + (folder / "sent.png").string() +
                  "\n" + kQuitRow + "wait 800\nshot " + (folder / "quit.png").string() + "\n" + kQuitStay +
                  "wait 800\n" + kQuitRow + "wait 800\n" + kQuitLeave +
                  // Back on the start page: "Anmelden" opens the look page again; Escape twice ends.
                  "wait 3000\nclick 180 270\nwait 800\nkey escape\nwait 800\nkey escape\nwait 800\n");
  EXPECT_EQ(lotte.Wait(std::chrono::seconds(90)), 0) << "the start page's Escape ends the program";
  const zbxe2e::Lines shown = lotte.Shown();
  EXPECT_TRUE(lotte.ShowedLine("Willkommen im Zorbel!")) << testing::PrintToString(shown);
  EXPECT_TRUE(lotte.ShowedLine("Lotte: xbc")) << "Ctrl+A types nothing: " << testing::PrintToString(shown);

  // The account holds what the pages collected.
  ACCOUNT account;
  ASSERT_TRUE(server.Account("Lotte", &account));
  EXPECT_EQ(account.town, "Kiel");
  EXPECT_EQ(account.mail, "lotte@zorbel.example");
  EXPECT_EQ(account.hobbies[2], 5);
  bool listed = false;
  for (const std::string& line : server.User("list")) listed = listed || line.rfind("Lotte ", 0) == 0;
  EXPECT_TRUE(listed) << testing::PrintToString(server.User("list"));

  // Button 1 of the quit window keeps the visit running (the window is asked for again), button 0
  // ends it, back to the start page.
  EXPECT_EQ(lotte.Count("ZorbelixClient: Quit Window requested!"), 2);
  EXPECT_EQ(lotte.Count("ZorbelixClient: Delete Window Screen..."), 2);
  EXPECT_EQ(lotte.Count("ZorbelixClient: Exit with reconnect"), 1);
  EXPECT_EQ(lotte.Count("Zorbelix Client: Client removed!"), 1);
  EXPECT_EQ(lotte.Count("WM_HS_INIT: RUMPFloaded"), 2) << "the start page came back and led to the look page";

  // The typed line shows in the input line and is gone after Enter; the text box sits on the dark
  // well of the unfolded chat menu; the quit window covers the map's middle.
  const int typed = InkInInputLine((folder / "typed.png").string());
  const int sent = InkInInputLine((folder / "sent.png").string());
  EXPECT_GT(typed, sent + 40) << "typed " << typed << " sent " << sent;
  const Rgb well = PixelOf((folder / "sent.png").string(), 300, 60);
  EXPECT_TRUE(well.r < 80 && well.g < 60 && well.b < 60) << well.r << "," << well.g << "," << well.b;
  const Rgb window = PixelOf((folder / "quit.png").string(), 356, 260);
  const Rgb before = PixelOf((folder / "sent.png").string(), 356, 260);
  EXPECT_FALSE(window.r == before.r && window.g == before.g && window.b == before.b);
}

TEST(ZorbelixUi, TheFigureMenuUsesOneItemAndDiscardsAnother) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  // The item of type 0 lies on square (4, 16), the one of type 1 on (5, 16).
  Visit ida(scratch.path() / "ida", server.Port(), "Ida", "geheim123", true,
            std::string(kSettle) + "click 60 592 right\nwait 9000\n" + kUseRow + "wait 1000\n" +
                "click 144 416 right\nwait 4000\n" + kBin + "wait 1500\nkey escape\n");
  EXPECT_EQ(ida.Wait(), 10);
  EXPECT_EQ(ida.Count("ZorbelixClient: Walk to 4 16"), 1);
  EXPECT_EQ(ida.Count("ZorbelixClient: Walk to 5 16"), 1);
  EXPECT_EQ(ida.Count("Zorbelix Client: Taking success."), 2) << testing::PrintToString(ida.Shown());
  EXPECT_EQ(ida.Count("ZorbelixClient: Use Obj!"), 1);
  EXPECT_EQ(ida.Count("ZorbelixClient: Trash Obj!"), 1);
  int used = 0;
  for (const std::string& line : server.Log()) used += line.find("Ida used ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(used, 1) << testing::PrintToString(server.Log());
  ACCOUNT account;
  ASSERT_TRUE(server.Account("Ida", &account));
  EXPECT_EQ(account.heldItem, -1) << "the second item went to the bin";
}

TEST(ZorbelixUi, TheHobbyWindowAndTheStatScaleChangeTheAccount) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  const auto folder = scratch.path() / "ida";
  // Ok: box 3 takes entry 5. Then stat 2 (29 pixels per row) set to 7 (9 pixels per point). Then
  // the window again: box 1 takes entry 0, and cancel drops it.
  Visit ida(folder, server.Port(), "Ida", "geheim123", true,
            std::string(kSettle) + kHobbies + "wait 800\nclick 250 300\nclick 500 272\nwait 300\nshot " +
                (folder / "hobbies.png").string() + "\nclick 150 470\nwait 800\nclick 724 186\nwait 500\n" +
                kHobbies + "wait 800\nclick 250 155\nclick 500 197\nwait 300\nclick 690 470\nwait 800\nkey escape\n");
  EXPECT_EQ(ida.Wait(), 10);
  EXPECT_EQ(ida.Count("ZorbelixClient: Read hobbies..."), 2);
  EXPECT_EQ(ida.Count("ZorbelixClient: Hobby Screen deleted"), 2);
  EXPECT_GE(ida.Count("ZORB_WHOBBYSELECT: Draw ready!"), 2);
  EXPECT_EQ(ida.Count("Zorbelix Scrmenu_figur: Click in Menu"), 1);
  ACCOUNT account;
  ASSERT_TRUE(server.Account("Ida", &account));
  // The probe registers with the hobbies 1, 2, 3, 4.
  EXPECT_EQ(account.hobbies[0], 1) << "cancel changes nothing";
  EXPECT_EQ(account.hobbies[1], 2);
  EXPECT_EQ(account.hobbies[2], 5);
  EXPECT_EQ(account.hobbies[3], 4);
  EXPECT_EQ(account.stats[2], 7);
  // The hobby window covers the map: its third box carries the orange mark of the chosen box.
  const Rgb mark = PixelOf((folder / "hobbies.png").string(), 144, 300);
  EXPECT_TRUE(mark.r > 220 && mark.g > 120 && mark.g < 200 && mark.b < 80) << mark.r << "," << mark.g << "," << mark.b;
}

TEST(ZorbelixUi, AnItemIsGivenThroughTheFigureMenuAndAGiveRequestIsAnsweredBySwapping) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  // bob000 steps aside to (7, 12) and waits; gus000 takes an item and later gives it to Ida.
  Bots bob(scratch.path() / "bob", server.Port(), "bob", 1, true, "expect-figure Ida 30\nwalk 7 12\nwait 40000\nquit\n",
           60);
  Bots gus(scratch.path() / "gus", server.Port(), "gus", 1, true,
           "wait 1500\ntake\nexpect-figure Ida 30\nwait 26000\ngive Ida\nwait 8000\nquit\n", 60);
  const auto folder = scratch.path() / "ida";
  // Select bob000 (its card comes into the figure menu), take the item on (5, 16) (clicked left of
  // the face handle), give it with "Geben", take another on the way to (3, 16), then answer
  // gus000's offer with "Tauschen".
  Visit ida(folder, server.Port(), "Ida", "geheim123", true,
            "wait 6000\nclick 249 322\nwait 1500\nclick 95 592 right\nwait 9000\n" + std::string(kGiveRow) +
                "wait 1500\nclick 16 416 right\nwait 12000\nshot " + (folder / "offer.png").string() + "\n" +
                kGiveSwap + "wait 2000\nkey escape\n");
  EXPECT_EQ(ida.Wait(std::chrono::seconds(90)), 10);
  EXPECT_EQ(bob.Wait(), 0) << testing::PrintToString(bob.Output());
  EXPECT_EQ(gus.Wait(), 0) << testing::PrintToString(gus.Output());
  EXPECT_EQ(ida.Count("ZorbelixClient: Give Obj!"), 1) << testing::PrintToString(ida.Shown());
  EXPECT_EQ(ida.Count("Zorbelix CLIENT: Player request for obj given."), 1);
  EXPECT_EQ(ida.Count("Zorbelix CLIENT: Player obj given."), 3) << "given, swapped away, swapped in";
  ACCOUNT idaAccount, bobAccount, gusAccount;
  ASSERT_TRUE(server.Account("Ida", &idaAccount));
  ASSERT_TRUE(server.Account("bob000", &bobAccount));
  ASSERT_TRUE(server.Account("gus000", &gusAccount));
  EXPECT_EQ(bobAccount.heldItem, 1) << "the item of (5, 16) went to bob000";
  EXPECT_GE(idaAccount.heldItem, 0);
  EXPECT_GE(gusAccount.heldItem, 0);
  EXPECT_NE(idaAccount.heldItem, gusAccount.heldItem) << "the two items changed hands";
}

// The probe registers Ida with hair 1, arms 1 and 1, body 2, as a woman. "Aussehen" on her card
// opens the look window: hair six steps forward to the last style (7), the right arm back to 0,
// the left arm forward to 2, the body two forward to 4; ok sends the four changes, which the server
// stores and passes to Bert on the same layer. The window again with the body one back and cancel
// changes nothing.
TEST(ZorbelixUi, TheLookWindowChangesHairArmsAndBody) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  // Bert stays until the test ends.
  Visit bert(scratch.path() / "bert", server.Port(), "Bert", "geheim123", true, "wait 90000\nkey escape\n");
  ASSERT_TRUE(bert.WaitFor("Zorbelix Client: Player created", std::chrono::seconds(30)));
  const auto folder = scratch.path() / "ida";
  std::string changes;
  for (int i = 0; i < 6; ++i) changes += kHairForward;
  changes += std::string(kArmRightBack) + kArmLeftForward + kBodyForward + kBodyForward;
  Visit ida(folder, server.Port(), "Ida", "geheim123", true,
            std::string(kSettle) + kLook + "wait 800\nshot " + (folder / "before.png").string() + "\n" + changes +
                "wait 300\nshot " + (folder / "changed.png").string() + "\n" + kLookOk + "wait 2000\n" + kLook +
                "wait 800\n" + kBodyBack + "wait 300\n" + kLookCancel + "wait 1500\nkey escape\n");
  EXPECT_EQ(ida.Wait(), 10);
  EXPECT_EQ(ida.Count("ZorbelixClient: Look Screen deleted"), 2);
  ACCOUNT account;
  ASSERT_TRUE(server.Account("Ida", &account));
  EXPECT_EQ(account.look.hair, 7);
  EXPECT_EQ(account.look.armLeft, 2);
  EXPECT_EQ(account.look.armRight, 0);
  EXPECT_EQ(account.look.body, 4) << "cancel changes nothing";
  EXPECT_EQ(account.look.sex, 2);
  // Both clients got the four changes from the server and applied them.
  EXPECT_EQ(ida.Count("CLI_DataReceived  MSG: 13 Module: 9"), 4);
  EXPECT_EQ(bert.Count("CLI_DataReceived  MSG: 13 Module: 9"), 4);
  // The window covers the map; its preview shows the chosen parts.
  const Rgb panel = PixelOf((folder / "before.png").string(), 300, 160);
  EXPECT_TRUE(panel.r > 220 && panel.g > 230 && panel.b > 240) << panel.r << "," << panel.g << "," << panel.b;
  PLAT_PngImage before{}, changed{};
  ASSERT_TRUE(ReadShot((folder / "before.png").string(), &before));
  ASSERT_TRUE(ReadShot((folder / "changed.png").string(), &changed));
  int differing = 0;
  for (int y = 197; y < 369; ++y) {
    for (int x = 457; x < 687; ++x) {
      const size_t at = 3 * (static_cast<size_t>(y) * 800 + x);
      differing += std::memcmp(before.pixels + at, changed.pixels + at, 3) != 0 ? 1 : 0;
    }
  }
  PLAT_PngFree(&before);
  PLAT_PngFree(&changed);
  EXPECT_GT(differing, 300) << "the preview shows the new parts";
}

}  // namespace
