// Visits that the server ends, played through the whole program zorbelix_client: a refused
// registration and a refused login show the server's reason over the login page, which takes the
// login again with everything entered kept; a moderator's kick and a server that stops leave the
// player on the start page with a message window that says what happened. "connect.set" only ever
// remembers a name the server accepted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/plat_png.h"
#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Bots;
using zbxe2e::RegistrationPages;
using zbxe2e::Server;
using zbxe2e::Visit;

// The start page's "Einloggen", then the login page as `name` with `password`, and its continue.
std::string LoginPage(const std::string& name, const std::string& password) {
  return "frames 3\nwait 5600\nframes 2\nclick 400 200\nwait 800\n"
         "key down\nchar " + name + "\nkey down\nchar " + password + "\nwait 200\nclick 140 460\nwait 4000\n";
}

// A point inside the message window, away from its texts and button.
constexpr int kWindowX = 360, kWindowY = 300;

// The pixel at (kWindowX, kWindowY) of a screenshot as 0xRRGGBB, or -1 when it cannot be read.
long WindowPixel(const std::string& png) {
  PLAT_PngImage image{};
  char error[128];
  if (PLAT_PngRead(png.c_str(), &image, error, sizeof error) != 0 || image.kind != PLAT_PNG_RGB ||
      image.width != 800 || image.height != 600) {
    ADD_FAILURE() << "no 800 x 600 screenshot " << png;
    return -1;
  }
  const uint8_t* p = image.pixels + 3 * (kWindowY * image.width + kWindowX);
  const long rgb = (long{p[0]} << 16) | (long{p[1]} << 8) | p[2];
  PLAT_PngFree(&image);
  return rgb;
}

// The login name "connect.set" of the visit's folder holds, or "(none)" without the file.
std::string RememberedName(const Visit& visit) {
  std::ifstream in(visit.File("connect.set"), std::ios::binary);
  if (!in) return "(none)";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.c_str();
}

TEST(ZorbelixEndings, ATakenNameShowsWhyAndTheLoginPageTakesAnotherWithTheRegistrationKept) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.User("add Carla", "richtig123");
  const std::string shots = (scratch.path() / "carla").string();
  Visit visit(scratch.path() / "carla", server.Port(),
              RegistrationPages("Carla") + "shot " + shots + "/refused.png\n"
              "key return\nwait 300\nshot " + shots + "/closed.png\n"   // Enter closes the window
              "click 400 314\nchar 2\nclick 140 460\nwait 4000\n"       // the name line: "Carla2"
              "key escape\nwait 1500\nkey escape\n");
  EXPECT_EQ(visit.Wait(), 0) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(visit.Count("PAGE: Message: Login nicht m\xC3\xB6glich!"), 1) << testing::PrintToString(visit.Log());
  EXPECT_EQ(visit.Count("PAGE: Message: Username schon vorhanden!"), 1);
  EXPECT_NE(WindowPixel(shots + "/refused.png"), WindowPixel(shots + "/closed.png")) << "the window was on the screen";
  // The refused visit ended by itself; only the second one was left with Escape.
  EXPECT_EQ(visit.Count("ZorbelixClient: Exit"), 1);
  EXPECT_EQ(visit.Count("Zorbelix Client: Player created"), 1);
  // The second registration still had the home town and the hobby chosen before the refusal.
  ACCOUNT account;
  ASSERT_TRUE(server.Account("Carla2", &account));
  EXPECT_EQ(account.town, "Kiel");
  EXPECT_EQ(account.hobbies[2], 5);
  EXPECT_EQ(RememberedName(visit), "Carla2");
}

TEST(ZorbelixEndings, AWrongPasswordShowsWhyAndTheLoginPageTriesAgainWithoutRememberingTheName) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.User("add Carla", "richtig123");
  Visit visit(scratch.path() / "carla", server.Port(),
              LoginPage("Carla", "falsch123") +
                  "key escape\nwait 300\nclick 140 460\nwait 4000\n"   // Escape closes the window; again
                  "key escape\nwait 300\nkey escape\nwait 500\nkey escape\n");  // window, login page, start page
  EXPECT_EQ(visit.Wait(), 0) << testing::PrintToString(visit.Shown());
  // Both tries reached the server with the entries kept, and each showed the reason.
  EXPECT_EQ(visit.Count("PAGE: Message: User in Datenbank nicht gefunden."), 2) << testing::PrintToString(visit.Log());
  EXPECT_EQ(visit.Count("TEXTBOX: Login nicht m\xC3\xB6glich!"), 2);
  EXPECT_EQ(RememberedName(visit), "(none)");
}

TEST(ZorbelixEndings, AKickedPlayerIsToldOnTheStartPage) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.AddModerator("mod000", "botpass123");
  Bots moderator(scratch.path() / "mod", server.Port(), "mod", 1, false,
                 "expect-figure Anna 40\nsay /kick Anna\nwait 2000\nquit\n", 50);
  const std::string shots = (scratch.path() / "anna").string();
  Visit visit(scratch.path() / "anna", server.Port(),
              RegistrationPages("Anna") + "wait 3000\nshot " + shots + "/kicked.png\n"
              "key escape\nwait 300\nshot " + shots + "/start.png\nkey escape\n");
  EXPECT_EQ(visit.Wait(), 0) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(moderator.Wait(), 0) << testing::PrintToString(moderator.Output());
  EXPECT_EQ(visit.Count("PAGE: Message: Verbindung beendet"), 1) << testing::PrintToString(visit.Log());
  EXPECT_EQ(visit.Count("PAGE: Message: Du wurdest von einem Moderator hinausgeworfen."), 1);
  EXPECT_EQ(visit.Count("PAGE: Message: Die Verbindung zum Zorbel wurde geschlossen."), 1);
  EXPECT_NE(WindowPixel(shots + "/kicked.png"), WindowPixel(shots + "/start.png"));
  EXPECT_EQ(RememberedName(visit), "Anna");
}

TEST(ZorbelixEndings, AServerThatStopsLeavesThePlayerOnTheStartPageWithTheReason) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  const std::string shots = (scratch.path() / "anna").string();
  Visit visit(scratch.path() / "anna", server.Port(),
              RegistrationPages("Anna") + "wait 4000\nshot " + shots + "/stopped.png\n"
              "click 340 385\nwait 300\nshot " + shots + "/start.png\nkey escape\n");  // the window's button
  ASSERT_TRUE(visit.WaitFor("Zorbelix Client: Player created: do scroll init.", std::chrono::seconds(40)));
  server.Kill();
  EXPECT_EQ(visit.Wait(), 0) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(visit.Count("PAGE: Message: Verbindung beendet"), 1) << testing::PrintToString(visit.Log());
  EXPECT_EQ(visit.Count("PAGE: Message: Die Verbindung zum Zorbel ist verloren gegangen.") +
                visit.Count("PAGE: Message: Die Verbindung zum Zorbel wurde geschlossen."),
            1);
  EXPECT_NE(WindowPixel(shots + "/stopped.png"), WindowPixel(shots + "/start.png"));
}

TEST(ZorbelixEndings, AServerThatIsNotThereIsToldOnTheStartPage) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  const uint16_t port = server.Port();
  server.Kill();
  Visit visit(scratch.path() / "carla", port,
              LoginPage("Carla", "richtig123") + "key escape\nwait 300\nkey escape\n");  // the window, the start page
  EXPECT_EQ(visit.Wait(), 0) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(visit.Count("PAGE: Message: Keine Verbindung"), 1) << testing::PrintToString(visit.Log());
  EXPECT_EQ(visit.Count("PAGE: Message: FEHLER: Verbindung fehlgeschlagen!"), 1);
  EXPECT_EQ(RememberedName(visit), "(none)");
}

}  // namespace
