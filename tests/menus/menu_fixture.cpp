/*
 * Sets up a scratch installation for the screen menus and tears it down again. SetUp builds the
 * file table from kTable and switches the working folder to the scratch folder. There it links the
 * demo's four panel libraries under gfx and writes hobbies.ini, then starts the file control,
 * loader and font, and fills the screen. MakeMenus must come after SetUp, because the controller
 * takes the control, screen and loader it prepared. Figures are owned by the fixture's vector, so
 * the pointers Figure hands out stay valid until TearDown.
 */
#include "tests/menus/menu_fixture.h"

#include <cstring>
#include <fstream>

namespace {

const char* const kTable[] = {"INVALID.???",       "zorbix.txt",        "gfx\\start-screen.gro",
                              "font\\font_12z.bcf", "font\\font_12z.txt", "gfx\\facem.bcf",
                              "gfx\\figurm.bcf",   "gfx\\chat.bcf",     "gfx\\online.bcf",
                              ""};

}  // namespace

void MenuTest::SetUp() {
  for (const char* name : kTable) {
    FILETABLE_ENTRY entry{};
    // Copying at most size - 1 bytes into the zeroed entry keeps every name terminated, even one
    // cut short.
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    files.push_back(entry);
  }
  // Kept so that TearDown can put the working folder back; the relative paths used below, such as
  // "gfx/" and "hobbies.ini", depend on the change.
  savedFolder = std::filesystem::current_path();
  // The parent of scratch.File("gfx") is the scratch folder itself, which becomes the working
  // folder.
  const std::filesystem::path folder = std::filesystem::path(scratch.File("gfx")).parent_path();
  std::filesystem::create_directories(folder / "gfx");
  std::filesystem::current_path(folder);
  for (const char* name : {"facem.bcf", "figurm.bcf", "chat.bcf", "online.bcf"}) LinkLibrary(name);
  WriteHobbies("Lesen\r\nTanzen\r\nKochen\r\nSegeln\r\nMusik\r\nSchach\r\n");
  // The count is one less than the table size, so the empty last name of kTable is not counted as
  // a file.
  ASSERT_EQ(control.InitFileCtrl("missing.ini", files.data(), static_cast<int16_t>(files.size() - 1)), 0);
  ASSERT_EQ(loader.Init(), 0);
  const std::string demo = DEMO_WORLD;
  ASSERT_EQ(font.Load((demo + "/font/font_12z.bcf").c_str(), (demo + "/font/font_12z.txt").c_str()), 0);
  GFXOBJ16_FillAll(&screen.object, 0x4C4A);  // a green lawn under the menus
}

void MenuTest::TearDown() {
  // The controller goes first, before the figures and the file control it was built on, and the
  // working folder is restored last.
  menus.reset();
  figures.clear();
  control.ReleaseFileCtrl();
  std::filesystem::current_path(savedFolder);
}

void MenuTest::LinkLibrary(const std::string& name) {
  std::filesystem::create_symlink(std::string(DEMO_WORLD) + "/gfx/" + name, "gfx/" + name);
}

void MenuTest::WriteHobbies(const std::string& text) { std::ofstream("hobbies.ini", std::ios::binary) << text; }

void MenuTest::MakeMenus() {
  menus = std::make_unique<SCRMENU_CTRL>(&control, &screen.object, &loader);
  initResult = menus->Init();
  menus->SetFont(&font);
}

ZORBFIGUR* MenuTest::Figure(int32_t id, const char* name, int16_t hair, int16_t expression, int32_t itemType) {
  const FIGUR_LOOK look{hair, 0, 1, 1, expression, 7, 1, itemType};
  figures.push_back(std::make_unique<ZORBFIGUR>(3, 2, id, &loader, look, name, nullptr, &clock));
  return figures.back().get();
}

void MenuTest::Settle() {
  // The cap of 40 steps keeps a panel that never comes to rest from hanging the test.
  for (int32_t i = 0; i < 40 && menus->Moving(); ++i) menus->Step();
}
