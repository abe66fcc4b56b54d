// The chat client's window family. KOR_WINDOW is a rectangle on a target with redraw flags;
// WINDOW_PLAIN fills it and draws a one-pixel outline; WINDOW_GFX frames it with nine pieces of a
// graphic library (WINFRAME) and falls back to the plain look when a piece is missing. The
// requester built on them is in korrequester.h.
//
// Window configuration file: "window_pos" x, y, w, h (rectangle); "window_col" fill, frame (16-bit
// pixel values, plain windows); "gfx_lib" lib (the library's file name, framed windows);
// "gfx_entry" links_oben, rechts_oben, links_unten, rechts_unten, rand_links, rand_rechts,
// rand_oben, rand_unten, fill_pattern (library entries of the pieces). Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"
#include "engine/frame/src/winframe.h"
#include "engine/gfx/src/gfx/gfxrect.h"

class FCFLIB_OSGFXOBJ;
struct GFXOBJ16;

// Redraw flag of a window: set at creation and by every change, cleared by a draw.
constexpr uint32_t KOR_WINDOW_REDRAW = 1;

class KOR_WINDOW {
 public:
  // A window at `rect` drawing on `target` (may be null until SetTarget); asks for a redraw.
  KOR_WINDOW(const GFXRECT& rect, GFXOBJ16* target);
  KOR_WINDOW(const KOR_WINDOW&) = delete;
  KOR_WINDOW& operator=(const KOR_WINDOW&) = delete;
  virtual ~KOR_WINDOW() = default;

  // Slot 0: draws the whole window and clears the redraw flags. 0 or -1.
  virtual int16_t Draw() = 0;
  // Slot 1: draws when a redraw flag is set. 0, or the result of Draw.
  virtual int16_t Update();
  // Slot 3: takes rectangle and look from the configuration file `path` (a host path). 0 or -1
  // (logged).
  virtual int16_t InitFromFile(const char* path) = 0;

  // True while a redraw flag is set.
  bool NeedsRedraw() const { return BITFLAGS_Get(&redraw) != 0; }
  // Asks for a redraw.
  void RequestRedraw() { BITFLAGS_Add(&redraw, KOR_WINDOW_REDRAW); }
  void SetTarget(GFXOBJ16* newTarget) { target = newTarget; }
  GFXOBJ16* Target() const { return target; }
  // The rectangle (after a framed window's size correction).
  GFXRECT Rect() const { return rect; }

 protected:
  void ClearRedraw() { BITFLAGS_Set(&redraw, 0); }
  // Fills `area` of the target cut to the target's size (nothing without a target).
  void FillCut(GFXRECT area, uint16_t value) const;

  GFXRECT rect;
  BITFLAGS redraw{0};
  GFXOBJ16* target;
};

class WINDOW_PLAIN : public KOR_WINDOW {
 public:
  // An empty window: rectangle 0, no target, colours 0.
  WINDOW_PLAIN();
  // A window at `rect` on `target` in the given pixel values.
  WINDOW_PLAIN(const GFXRECT& rect, GFXOBJ16* target, uint16_t fillColour, uint16_t frameColour);
  WINDOW_PLAIN(int16_t x, int16_t y, int16_t width, int16_t height, GFXOBJ16* target, uint16_t fillColour,
               uint16_t frameColour);

  // Fills the rectangle (cut to the target) and draws its outline; clears the redraw flags. 0, or
  // -1 without a target (logs "WINDOW_PLAIN_Draw: no destination specified", level 8).
  int16_t Draw() override;
  // Reads "window_pos" and "window_col". 0, or -1 (logs "WINDOW_PLAIN_InitFromFile: Cannot open
  // config.", level 16).
  int16_t InitFromFile(const char* path) override;

  uint16_t FillColour() const { return fillColour; }
  uint16_t FrameColour() const { return frameColour; }

 protected:
  uint16_t fillColour;
  uint16_t frameColour;
};

class WINDOW_GFX : public WINDOW_PLAIN {
 public:
  // A window without pieces or library (it draws plain until InitFromFile finds its pieces).
  WINDOW_GFX();
  // A window at `rect` framed with `frame` from `library` (not owned); checks the pieces and
  // corrects the size (logs "WINDOW_GFX: using standard window colours" when one is missing).
  WINDOW_GFX(const GFXRECT& rect, GFXOBJ16* target, const WINFRAME& frame, FCFLIB_OSGFXOBJ* library);
  WINDOW_GFX(int16_t x, int16_t y, int16_t width, int16_t height, GFXOBJ16* target, const WINFRAME& frame,
             FCFLIB_OSGFXOBJ* library);
  // Deletes the library when the window loaded it.
  ~WINDOW_GFX() override;

  // The framed look, or the plain look when a piece is missing. 0, or -1 without a target.
  int16_t Draw() override;
  // Reads the rectangle; without a library loads the one named by "gfx_lib"/"lib" (flags 9, black
  // colour key; the window owns it); takes the pieces named by "gfx_entry"; checks them. 0, or -1
  // when the file cannot be opened (logs "WINDOW_GFX_InitFromFile: Cannot open config.", level 16).
  // A library that cannot be loaded is logged and the window draws plain.
  int16_t InitFromFile(const char* path) override;
  // The framed look only: 0, or -1 without a target (logs "WINDOW_GFX_Draw: no destination
  // specified", level 8) or with the plain fallback.
  int16_t DrawFramed();

  // True when the window draws the plain look because a piece is missing.
  bool PlainFallback() const { return plainFallback != 0; }
  // The window's library, or null.
  FCFLIB_OSGFXOBJ* Library() const { return library; }

 private:
  // Sets the plain fallback when a piece is missing (logged), else fits the size to the pieces.
  void CheckPieces();
  // Makes and loads the library named in the configuration; null (logged) when there is none.
  static FCFLIB_OSGFXOBJ* LoadLibrary(const char* fileName);

  WINFRAME frame{};
  FCFLIB_OSGFXOBJ* library = nullptr;
  uint8_t ownsLibrary = 0;
  uint8_t plainFallback = 1;
};
