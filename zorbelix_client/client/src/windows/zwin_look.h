// The look shared by the chat client's windows: picture numbers of the window library
// ("gfx\qreq.bcf") and the text colours.
#pragma once
#include <cstdint>

// First picture (normal; highlighted and pressed follow) of each button kind in the window library.
enum ZWIN_PICTURE : int16_t {
  ZWIN_PIC_WIDE = 0,     // labelled buttons of the quit and give request windows
  ZWIN_PIC_ANSWER = 3,   // numbered answer buttons
  ZWIN_PIC_CLOSE = 15,   // the close button
  ZWIN_PIC_TROUGH = 18,  // the groove under a result bar
};

// Colours of the windows, as pixel values of the display.
struct ZWIN_COLOURS {
  uint16_t text;    // body text
  uint16_t title;   // titles and questions
  uint16_t label;   // button labels
  uint16_t bar;     // result bars
  uint16_t number;  // the numbers on the bars
};

// The colours in the display's pixel mode.
ZWIN_COLOURS ZWIN_Colours();
