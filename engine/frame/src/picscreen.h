// PICTURE_SCREEN: a screen loop that shows one full-screen picture and runs until the user presses
// Escape or the program is asked to close. The programs show it while their later screens are
// still to come.
#pragma once
#include <cstdint>

#include "engine/frame/src/prgframe.h"
#include "engine/gfx/src/gfx/gfxmisc.h"

struct GFXSYS;
class GLOBAL_CONTROL_BASE;

// Results of Run.
enum PICTURE_RESULT : int16_t {
  PICTURE_CLOSED = 0,  // the exit status was set
  PICTURE_ESCAPE = 2,  // Escape was released
};

class PICTURE_SCREEN : public PRGFRAME_BASE {
 public:
  // Loads the picture (when it can) and draws on the display's draw target; sets the construction
  // flag when the display is there. A missing picture leaves the screen black.
  PICTURE_SCREEN(GLOBAL_CONTROL_BASE* control, const char* fileName);
  ~PICTURE_SCREEN() override;

  // Slot 1: frees the picture.
  void Release() override;
  // Slot 2: registers the frame and runs the loop at 40 frames per second; PICTURE_RESULT.
  int16_t Run() override;
  // Slot 3: draws and presents the picture when the frame flags ask for it.
  int16_t Update() override;
  // Slot 4: asks for the whole picture again.
  int16_t Redraw() override;

  // 1 when the picture file was loaded.
  int32_t HasPicture() const { return (picture.flags & GFXMISC_LOADED) ? 1 : 0; }

 private:
  GLOBAL_CONTROL_BASE* control;
  GFXMISC picture;
};
