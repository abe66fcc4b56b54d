// The registration path through the pages: look, hobbies, person info and login. Each page's back
// returns one step (the look page's back to the start page); a page shown again gets the record of
// its earlier pass, so the earlier choices are still shown. A path whose login the server refused
// starts again at the login page, with every choice kept.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/visit_request.h"

// The pages the path runs; the real ones show the pages, tests answer from a script.
class PAGE_SEQUENCE {
 public:
  virtual ~PAGE_SEQUENCE() = default;
  // Each runs its page and returns its result (PAGE_CHOICE, or a negative value when the page
  // failed or the program is to end), filling the record; `previous` is null on the first pass.
  virtual int16_t Look(int16_t* look, const int16_t* previous) = 0;
  virtual int16_t Hobbies(int16_t* hobbies, const int16_t* previous) = 0;
  virtual int16_t Person(char* person, const char* previous) = 0;
  // `notice` (may be null) is shown over the login page: why the server refused the last login.
  virtual int16_t Login(CONNECT_ENTRIES* entries, const VISIT_NOTICE* notice) = 0;
};

// How the registration path ended.
enum REGISTRATION_END : int16_t {
  REGISTRATION_DONE = 0,   // all pages passed: `request` holds look, hobbies, person text and login
  REGISTRATION_BACK = 1,   // back from the look page: show the start page again
};

// Runs the path, starting with the login entries already in request->login. REGISTRATION_END, or
// the negative result of a page that failed or ended the program. Sets request->firstLogin when
// done. With `refusal` (the server refused the login of a finished pass of `request`) the path
// starts at the login page, which shows it, and every page before it gets its earlier record.
int16_t REGISTRATION_Run(PAGE_SEQUENCE* pages, VISIT_REQUEST* request, const VISIT_NOTICE* refusal);
