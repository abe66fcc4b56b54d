// The part every screen loop runs at the start of each pass on the main thread: the program's exit
// and activation status, the repaint after a re-activation, input dispatch and the frame's step.
#pragma once
#include <cstdint>

class GLOBAL_CONTROL_BASE;
class PRGFRAME_BASE;

// What the rest of the pass does.
enum FRAMEPASS_RESULT : int16_t {
  FRAMEPASS_EXIT,  // the exit status is set: leave the loop
  FRAMEPASS_IDLE,  // the program is inactive and the pass slept briefly: start the next pass
  FRAMEPASS_RUN,   // input was dispatched and the frame stepped: finish the pass
};

// Runs the common part of a pass: FRAMEPASS_EXIT on the exit status; while inactive a 10 ms sleep
// and FRAMEPASS_IDLE; after a re-activation (repaint status) clears the repaint and inactive bits,
// restores the screens and calls the frame's Redraw; then dispatches the input queue, calls the
// frame's Step, lets the sound control clear its finished effects and gives FRAMEPASS_RUN.
FRAMEPASS_RESULT FRAMEPASS_Run(PRGFRAME_BASE* frame, GLOBAL_CONTROL_BASE* control);
