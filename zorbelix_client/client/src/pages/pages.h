// The full-screen pages before a visit. Each runs as a program frame of its own until it has a
// result and returns it; a page that cannot be set up logs why (level 16) and returns kPageFailed
// without being shown; PAGE_SCREEN::PAGE_CLOSED means the program is asked to end. Records of an
// earlier pass ("previous", may be null) fill a page's controls. A notice (may be null) tells why
// the last visit ended, in the message window over the page.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/connect_set.h"
#include "zorbelix_client/client/src/login/visit_notice.h"
#include "zorbelix_client/client/src/pages/page_kit.h"

// Start page results.
enum START_CHOICE : int16_t { START_LOGIN = 0, START_REGISTER = 1, START_PICTURES = 2, START_QUIT = 3 };
// Results of the login, look, hobby and person info pages.
enum PAGE_CHOICE : int16_t { PAGE_CONTINUE = 0, PAGE_BACK = 1 };

// Look record: index 0 the page result, 1 hair, 2 left arm, 3 right arm, 4 body (library numbers),
// 5 unused, 6 sex (1 man, 2 woman).
inline constexpr int kLookRecordSize = 7;
enum LOOK_INDEX : int { LOOK_RESULT = 0, LOOK_HAIR = 1, LOOK_ARMLEFT = 2, LOOK_ARMRIGHT = 3, LOOK_BODY = 4, LOOK_SEX = 6 };
enum LOOK_SEX : int16_t { LOOK_MAN = 1, LOOK_WOMAN = 2 };
// Hobby record: index 0 the page result, 1..4 the hobbies (entries of "hobbies.ini" from 0).
inline constexpr int kHobbyRecordSize = 5;

// The start page on "gfx\back.gro": four buttons, START_CHOICE; Escape gives START_QUIT.
int16_t STARTPAGE_Run(PAGE_KIT* kit, const VISIT_NOTICE* notice);
// The login page on "gfx\back2.gro": server, login name and password (masked), first entries from
// `*entries`. Continue leaves the typed entries, password included, in `*entries` ("connect.set"
// is written once the server accepted them).
int16_t LOGINPAGE_Run(PAGE_KIT* kit, CONNECT_ENTRIES* entries, const VISIT_NOTICE* notice);
// The look page on "gfx\back3.gro": four scroll bars, the preview and the sex selection; fills the
// look record `look`.
int16_t LOOKPAGE_Run(PAGE_KIT* kit, int16_t* look, const int16_t* previous);
// The hobby page on "gfx\back4.gro" (frame 96): fills the hobby record `hobbies`.
int16_t HOBBYPAGE_Run(PAGE_KIT* kit, int16_t* hobbies, const int16_t* previous);
// The person info page on "gfx//persinfo.gro": fills the person record `person` (100 bytes).
int16_t PERSONPAGE_Run(PAGE_KIT* kit, char* person, const char* previous);
