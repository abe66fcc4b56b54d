// The login and person info lines.
#include "zorbelix_client/client/src/pages/page_forms.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"

namespace {

// Every line of both forms starts at x 340 and is 370 pixels wide and 18 high; only the y given to
// LineAt differs.
constexpr int16_t kLineX = 340, kLineWidth = 370, kLineHeight = 18;
constexpr const char* kServerCharacters =
    "0123456789._-/\\abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The login name line and the masked password line both take this set and kNameLength.
constexpr const char* kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
// A town's name: letters (the accented ones of Windows-1252 too), blanks, hyphens, full stops,
// apostrophes, brackets and slashes ("Köln-Mülheim", "St. Ingbert", "Frankfurt (Oder)").
constexpr const char* kTownCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -.'()/"
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC"
    "\xDD\xDE\xDF\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9"
    "\xFA\xFB\xFC\xFD\xFE\xFF";
constexpr const char* kMailCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@._-";
// Town 32 and mail 64 leave one byte for the terminator in the record widths 33 and 65, so
// CopyText never cuts a person line.
constexpr int kServerLength = 35, kNameLength = 16, kTownLength = 32, kMailLength = 64;

COMINPUT_RECT LineAt(int16_t y) { return {kLineX, y, kLineWidth, kLineHeight}; }

// Copies the line's text into `field` of `width` bytes, cut and terminated.
void CopyText(char* field, int width, const COMINPUT& line) {
  // At most width - 1 bytes are copied so the terminator always fits: a 40-character line into a
  // 33-byte field keeps 32 characters and writes '\0' at byte 32.
  const size_t length = std::min(static_cast<size_t>(line.Length()), static_cast<size_t>(width - 1));
  std::memcpy(field, line.Text(), length);
  field[length] = '\0';
}

// The text of a record field of `width` bytes, terminated within it.
std::string FieldText(const char* field, int width) { return std::string(field, strnlen(field, static_cast<size_t>(width))); }

}  // namespace

LOGIN_FORM::LOGIN_FORM(const CONNECT_ENTRIES& initial) {
  // The lines are added in LOGIN_LINE order, so their positions 0, 1 and 2 are the indices Entries
  // reads as LOGIN_SERVER, LOGIN_NAME and LOGIN_PASSWORD.
  lines.Add(LineAt(226), kServerLength, kServerCharacters)->SetText(initial.server);
  lines.Add(LineAt(306), kNameLength, kNameCharacters)->SetText(initial.login);
  COMINPUT* password = lines.Add(LineAt(384), kNameLength, kNameCharacters);
  password->SetMasked(true);
  password->SetText(initial.password);
}

CONNECT_ENTRIES LOGIN_FORM::Entries() {
  CONNECT_ENTRIES entries;
  // Each field is cut to its own CONNECT_ENTRIES width minus one.
  CopyText(entries.server, kConnectServerWidth, lines.Line(LOGIN_SERVER));
  CopyText(entries.login, kConnectNameWidth, lines.Line(LOGIN_NAME));
  CopyText(entries.password, kConnectPasswordWidth, lines.Line(LOGIN_PASSWORD));
  return entries;
}

PERSON_FORM::PERSON_FORM(const char* previous, const char* iniPath) {
  // Town is added first and mail second, matching PERSON_TOWN 0 and PERSON_MAIL 1 that Record
  // reads.
  COMINPUT* town = lines.Add(LineAt(306), kTownLength, kTownCharacters);
  COMINPUT* mail = lines.Add(LineAt(383), kMailLength, kMailCharacters);
  // A record from an earlier pass wins over the ini file, so the typed town and address survive
  // going back and forth through the pages.
  if (previous) {
    // FieldText stops at the field's width, so a field with no terminator gives at most 33 or 65
    // characters instead of running on into the next field.
    town->SetText(FieldText(previous + kPersonTownOffset, kPersonTownWidth).c_str());
    mail->SetText(FieldText(previous + kPersonMailOffset, kPersonMailWidth).c_str());
    return;
  }
  CFG* config = CFG_Open(iniPath);
  // Without the file both lines stay empty and the form is still usable.
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "unable to open zorbel.ini");
    return;
  }
  const char* city = CFG_Get(config, "personal_data", "city");
  const char* email = CFG_Get(config, "personal_data", "email");
  // A key missing from the file gives an empty line.
  town->SetText(city ? city : "");
  mail->SetText(email ? email : "");
  CFG_Close(config);
}

void PERSON_FORM::Record(char* record, int16_t result) {
  // Zeroing first leaves every byte after each text's terminator zero instead of earlier contents.
  std::memset(record, 0, kPersonRecordSize);
  CopyText(record + kPersonTownOffset, kPersonTownWidth, lines.Line(PERSON_TOWN));
  CopyText(record + kPersonMailOffset, kPersonMailWidth, lines.Line(PERSON_MAIL));
  // The result goes into bytes 98 and 99 in the machine's own byte order.
  std::memcpy(record + kPersonResultOffset, &result, sizeof result);
}
