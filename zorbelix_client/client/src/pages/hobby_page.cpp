// The hobby page: four item boxes filled from the hobby list.
#include <memory>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/txt/korfont.h"
#include "zorbelix_client/client/src/pages/hobby_chooser.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"

namespace {

constexpr const char* kBackground = "gfx\\back4.gro";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }
void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

class HOBBY_PAGE : public PAGE_SCREEN {
 public:
  // The frame number is fixed at kHobbyPageFrame, whereas the login and look pages take
  // PAGE_NextFrameNumber().
  HOBBY_PAGE(PAGE_KIT* kit, HOBBY_CHOOSER* hobbyChooser)
      : PAGE_SCREEN(kit, kHobbyPageFrame, kBackground, PAGE_BACK), chooser(hobbyChooser) {}

 protected:
  // Press's change flag is not used here.
  void OnPress(int16_t x, int16_t y) override { chooser->Press(x, y); }
  void OnMove(int16_t x, int16_t y) override { chooser->Hover(x, y); }
  // Returns true only when the arrows must be drawn again.
  bool Animate() override { return chooser->Update(); }
  void DrawControls(GFXOBJ16* target) override { chooser->Draw(target, kit->menu, kit->font, PAGE_Colours()); }

 private:
  HOBBY_CHOOSER* chooser;
};

}  // namespace

int16_t HOBBYPAGE_Run(PAGE_KIT* kit, int16_t* hobbies, const int16_t* previous) {
  std::vector<std::string> names;
  Info("ZORB_HOBBYSELECT: hobbydata allocated");
  // A missing list is only logged; the page still runs with no entries.
  if (!HOBBY_ReadNames(kPageHobbyList, &names)) Error("ZORB_HOBBYSELECT: could not open 'hobbies.ini'");
  Info("ZORB_HOBBYSELECT: hobbies allocated");
  // Without a font the line height is 1, which gives 158 rows.
  auto chooser = std::make_unique<HOBBY_CHOOSER>(std::move(names), kit->font ? kit->font->Height() : 1,
                                            previous ? previous + 1 : nullptr);
  Info("ZORB_HOBBYSELECT: hobbydata loaded");
  if (chooser->CreateArrows(kit->menu) != 0) {
    Error("ZORB_HOBBYSELECT: could not create CLICKITEM_CTRL");
    return kPageFailed;
  }
  Info("ZORB_HOBBYSELECT: hobbyitems allocated");
  // The page borrows the chooser; the chooser is declared first, so it outlives the page.
  HOBBY_PAGE page(kit, chooser.get());
  if (!page.constructed || page.AddButton({78, 423, kButtonWidth, kButtonHeight, 24, 25, 26, PAGE_CONTINUE}) != 0 ||
      page.AddButton({621, 423, kButtonWidth, kButtonHeight, 21, 22, 23, PAGE_BACK}) != 0) {
    Error("ZORB_HOBBYSELECT: could not allocate simple_menu");
    return kPageFailed;
  }
  const int16_t result = page.Run();
  // `hobbies` gets five values for every result, back included: the result, then the four box
  // entries.
  hobbies[0] = result;
  for (int i = 0; i < kHobbyBoxes; ++i) hobbies[1 + i] = chooser->Box(i);
  return result;
}
