// The chat client's requester windows: quit, message, poll, poll result, music choice and give
// request. Each is a WINDOW_REQUESTER_BASE made from its configuration file ("qreq.ini",
// "qrreq.ini" or "qrreq2.ini", a host path) and filled with its texts, bars and buttons; the caller
// feeds it pointer events, reads the id of the pressed button and deletes it. Texts are
// Windows-1252. Main thread only.
#pragma once
#include <cstdint>

#include "engine/frame/src/korrequester.h"

struct GFXOBJ16;

// The configuration file of the message window.
inline constexpr const char* kZwinMessageConfig = "qrreq2.ini";

// A poll: question and up to four answers, shown for `displayMs`; also a music list (title and
// up to four titles).
struct ZWIN_POLL {
  int16_t count;
  char question[160];
  char answers[4][32];
  uint32_t displayMs;
};

// The result of a poll: votes per answer and their total.
struct ZWIN_POLL_RESULT {
  int16_t count;
  int16_t votes[4];
  int16_t total;
};

// A message of a title and eight lines (empty lines are not shown).
struct ZWIN_MESSAGE {
  char title[60];
  char lines[8][60];
};

// Button ids of the windows.
enum ZWIN_BUTTON : int16_t {
  ZWIN_QUIT_LEAVE = 0,
  ZWIN_QUIT_STAY = 1,
  ZWIN_CLOSE = 0,
  ZWIN_GIVE_SWAP = 2,
  ZWIN_GIVE_DELETE = 3,
  ZWIN_GIVE_REFUSE = 4,
};

// Each makes its window from `config`, fills it and returns it, or null after logging
// "ZorbelixClient: Window couldn't init" ("couldn't init" for the message window, level 16) when
// the file, the window library or a button picture is missing. The caller deletes the window.

// "Wo du wolle?" / "Zorbel etwa verlassen?": button ZWIN_QUIT_LEAVE leaves, ZWIN_QUIT_STAY stays.
WINDOW_REQUESTER_BASE* ZWIN_Quit(GFXOBJ16* target, const char* config);
// The title and the non-empty lines; button ZWIN_CLOSE closes.
WINDOW_REQUESTER_BASE* ZWIN_Message(GFXOBJ16* target, const char* config, const ZWIN_MESSAGE& m);
// The question and its answers; button i chooses answer i. Logs "ZorbelixClient: Start Query: %s".
WINDOW_REQUESTER_BASE* ZWIN_Poll(GFXOBJ16* target, const char* config, const ZWIN_POLL& p);
// The question and a bar of votes per answer with the total; button ZWIN_CLOSE closes. Logs
// "ZorbelixClient: Query Result : %s".
WINDOW_REQUESTER_BASE* ZWIN_PollResult(GFXOBJ16* target, const char* config, const ZWIN_POLL& p,
                                       const ZWIN_POLL_RESULT& r);
// The list title and its titles; button i chooses title i. Logs "ZorbelixClient: Start Music
// Select: %s".
WINDOW_REQUESTER_BASE* ZWIN_Music(GFXOBJ16* target, const char* config, const ZWIN_POLL& list);
// "<giver> will Dir einen Gegenstand geben." ("Jemand ..." for a null name) with the buttons
// "Tauschen" (ZWIN_GIVE_SWAP), "Löschen" (ZWIN_GIVE_DELETE) and "Ablehnen" (ZWIN_GIVE_REFUSE).
WINDOW_REQUESTER_BASE* ZWIN_GiveRequest(GFXOBJ16* target, const char* config, const char* giverName);
