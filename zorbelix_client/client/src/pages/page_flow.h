// The chat client's main program flow: the intro pictures, then per visit the start page and the
// pages of the chosen path (login; or registration: look, hobbies, person info, login), the
// credits pictures, and the visit itself through the runner.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/visit_request.h"

class GLOBAL_CONTROL_BASE;

// Shows "gfx\qrt-praesent.gro" for 2000 ms and "gfx\start-screen.gro" for 3000 ms (file table
// entries 22 and 2), loads "gfx\zorbmenu.bcf" ("GfxLib not found" and -1 when missing, else
// "GfxLib found") and the pages' font, then loops: sound 7 looping before the start page; login
// or registration lead to `runVisit` (the loop sound stopped first, firstLogin set on the
// registration path); the pictures choice shows the credits (entries 28 and 29, 6000 ms each);
// quit, a closed window or a visit that ended the program end the loop. After a visit the entries
// the server accepted go to "connect.set"; a refused login leads back to the login page (on the
// registration path with every choice kept) with the refusal shown over it, any other end to the
// start page, with the visit's notice (a moderator's kick, the server gone) shown over it. 0 on a
// normal end, -1 when the pages or the visit could not be set up (logged).
int32_t PAGEFLOW_Run(GLOBAL_CONTROL_BASE* control, VISIT_RUNNER runVisit);
