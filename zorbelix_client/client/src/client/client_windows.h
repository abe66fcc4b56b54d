// The modal windows of a visit: their numbers and the data the server's messages leave for them
// (poll, poll result, message box, music list). A window is requested by number and opened by the
// on-air loop when no other window is open and the map is not loading.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"

// Window numbers (0 = none).
enum CLIENT_WINDOW : int16_t {
  CLIENT_WINDOW_NONE = 0,
  CLIENT_WINDOW_HOBBY = 1,
  CLIENT_WINDOW_QUIT = 2,
  CLIENT_WINDOW_MESSAGE = 3,
  CLIENT_WINDOW_POLL = 4,
  CLIENT_WINDOW_POLLRESULT = 5,
  CLIENT_WINDOW_GIVE = 7,
  CLIENT_WINDOW_MUSIC = 8,
  CLIENT_WINDOW_LOOK = 9,
};

// How long the music window stays without a choice.
constexpr uint32_t CLIENT_MUSIC_MS = 20000;

// What the server's messages left for the windows.
struct CLIENT_WINDOW_DATA {
  ZBXM_QUERY poll{};          // the poll question and its answers, with its display time
  ZBXM_QUERYRESULT result{};  // votes per answer and the total
  ZBXM_MESSAGEBOX message{};  // title and eight lines
  ZBXM_QUERY music{};         // the music titles
  bool pollShown = false;     // a poll window was opened since the last poll result window
};
