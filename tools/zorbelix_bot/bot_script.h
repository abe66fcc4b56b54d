// The script a scripted bot follows (zorbelix_bot --script FILE): one command a line, UTF-8, "#"
// starts a comment. Every user of the run follows the same script from its own position.
//
//   wait MS                 do nothing for MS milliseconds
//   say TEXT                a public chat line "NAME: TEXT"
//   tell FIGURE TEXT        a private chat line to the figure named FIGURE on the layer
//   walk X Y                walk to square (X, Y)
//   take                    take an item lying on the layer (the first one known)
//   give FIGURE             give the held item to the figure named FIGURE
//   expect TEXT [SECONDS]   wait until a received chat line contains TEXT (default 10 s); fails else
//   expect-figure FIGURE [SECONDS]   wait until FIGURE is on the layer; fails else
//   quit                    end the connection and the script (once the chat lines due to the user
//                           have come, for at most 5 s)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum BOT_COMMAND { BOT_WAIT, BOT_SAY, BOT_TELL, BOT_WALK, BOT_TAKE, BOT_GIVE, BOT_EXPECT, BOT_EXPECT_FIGURE, BOT_QUIT };

struct BOT_STEP {
  BOT_COMMAND command = BOT_WAIT;
  int32_t line = 0;         // line number in the file, for messages
  int32_t x = 0;            // walk: square
  int32_t y = 0;
  double seconds = 0;       // wait: time; expect: time limit
  std::string figure;       // tell, give, expect-figure: the figure's name (Windows-1252)
  std::string text;         // say, tell, expect: the text (Windows-1252)
};

// Reads the script `text`; false with "line N: reason" in *problem for the first bad line.
bool BOT_ParseScript(const std::string& text, std::vector<BOT_STEP>* steps, std::string* problem);
// Reads the script file at `path`; false with the reason in *problem.
bool BOT_LoadScript(const std::string& path, std::vector<BOT_STEP>* steps, std::string* problem);
