// The screen menus of the demo installation in a scratch working folder (its gfx libraries linked,
// a small "hobbies.ini" written), with the file table of the chat client, the demo's figures and
// font, and a screen picture to draw on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/figures/figure_fixture.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Links the demo's library `name` into the scratch gfx folder.
  void LinkLibrary(const std::string& name);
  // Writes the scratch "hobbies.ini".
  void WriteHobbies(const std::string& text);
  // The controller, made and initialised (Init's result in `initResult`).
  void MakeMenus();
  // A figure of the demo world with `id` and `name`, hair `hair`, expression `expression`.
  ZORBFIGUR* Figure(int32_t id, const char* name, int16_t hair = 1, int16_t expression = 0, int32_t itemType = -1);
  // Steps the menus until nothing moves (at most 40 steps).
  void Settle();

  CollectedLog log;
  ScratchFolder scratch;
  std::filesystem::path savedFolder;
  std::vector<FILETABLE_ENTRY> files;
  GLOBAL_CONTROL_BASE control;
  FakeWorldClock clock;
  GLOB_LOADER loader{DEMO_WORLD};
  KORFONT_BASE font;
  Canvas screen{800, 600};
  std::unique_ptr<SCRMENU_CTRL> menus;
  std::vector<std::unique_ptr<ZORBFIGUR>> figures;
  int16_t initResult = -1;
};
