// The input lines of the login page and of the person info page, without drawing or a window:
// their rectangles, lengths and character sets, where their first entries come from and what the
// pages hand on.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/connect_set.h"
#include "zorbelix_client/client/src/pages/page_lines.h"

// The login page's lines, in focus order: server, login name, password (drawn masked).
enum LOGIN_LINE : int { LOGIN_SERVER = 0, LOGIN_NAME = 1, LOGIN_PASSWORD = 2 };

class LOGIN_FORM {
 public:
  // The three lines filled with `initial` (refused characters dropped); the server line is active.
  explicit LOGIN_FORM(const CONNECT_ENTRIES& initial);
  PAGE_LINES& Lines() { return lines; }
  // The entries as typed, the password included (in memory only).
  CONNECT_ENTRIES Entries();

 private:
  PAGE_LINES lines;
};

// The person record of the person info page (100 bytes): home town from byte 0 (33 bytes, at most
// 32 characters), e-mail address from byte 33 (65 bytes, at most 64), the page result as a 16-bit
// value at byte 98.
inline constexpr int kPersonRecordSize = 100;
inline constexpr int kPersonTownOffset = 0, kPersonTownWidth = 33;
inline constexpr int kPersonMailOffset = 33, kPersonMailWidth = 65;
inline constexpr int kPersonResultOffset = 98;

enum PERSON_LINE : int { PERSON_TOWN = 0, PERSON_MAIL = 1 };

class PERSON_FORM {
 public:
  // The two lines filled from `previous` (a person record of an earlier pass) when given, else from
  // section "personal_data" keys "city" and "email" of `iniPath` ("unable to open zorbel.ini" at
  // level 16 when it cannot be read); the home town line is active.
  PERSON_FORM(const char* previous, const char* iniPath);
  PAGE_LINES& Lines() { return lines; }
  // Writes town and e-mail address into the person record `record` (zeroed first) with `result`.
  void Record(char* record, int16_t result);

 private:
  PAGE_LINES lines;
};
