// DATETIME: calendar encoding over a decade table, arithmetic with normalisation, texts.
#include "engine/common/src/misc/dt.h"

#include <array>
#include <cstdio>

#include "engine/common/src/base/log.h"
#include "engine/platform/plat_clock.h"

namespace {

// A year's decade index is (year - 1800) / 10, so 2100 gives 30 and the table needs 31 entries.
constexpr int32_t kDecades = 30;  // 1800-1809 ... 2090-2099; 2100 starts decade 30

constexpr bool IsLeapYear(uint32_t year) { return year % 4 == 0; }

constexpr int32_t DaysOfYear(uint32_t year) { return IsLeapYear(year) ? 366 : 365; }

constexpr int32_t DaysOfMonth(uint32_t month, uint32_t year) {
  constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1..12. The callers pass only validated months or counters running upward
  // from 1.
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Entry d: number of days in the decades before decade d.
constexpr std::array<int32_t, kDecades + 1> BuildDecadeTable() {
  std::array<int32_t, kDecades + 1> table{};
  for (int32_t decade = 1; decade <= kDecades; ++decade) {
    int32_t days = 0;
    // Decade d - 1 covers years 1800 + 10(d - 1) to +9. Decade 0 has leap years 1800, 1804 and
    // 1808, so table[1] = 3 * 366 + 7 * 365 = 3653.
    for (uint32_t year = 0; year < 10; ++year) days += DaysOfYear(DT_DAYS_SINCE + 10 * (decade - 1) + year);
    table[decade] = table[decade - 1] + days;
  }
  return table;
}

constexpr std::array<int32_t, kDecades + 1> kDecadeTable = BuildDecadeTable();
// table[30] counts the days before 2100, and adding the 366 days of 2100 gives the day number of
// its last day.
constexpr int32_t kLastDay = kDecadeTable[kDecades] + DaysOfYear(DT_DAYS_UNTIL);  // 31 December 2100

// Month abbreviation; "XXX" for any month outside 1..12.
const char* MonthText(int32_t month) {
  static const char kMonths[14][4] = {"XXX", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "XXX"};
  // Index 0 and index 13 both hold "XXX", so a value without a date (month 0) still formats.
  return month >= 1 && month <= 12 ? kMonths[month] : kMonths[13];
}

// Logs a DT complaint at level 16 through the default log.
void LogDtError(const char* text) {
  // The callers' texts are at most 191 characters, and the wrapper adds 7, so the buffer truncates
  // nothing.
  char line[224];
  std::snprintf(line, sizeof line, "DT: \"%s\"", text);
  LOG_Write(nullptr, LOG_ERROR, line);
}

// Checks a calendar date; null when valid, else the reason text.
const char* DateProblem(uint32_t dayOfMonth, uint32_t month, uint32_t year) {
  // The first failing check decides which reason is logged, so the year is checked before month
  // and day.
  if (year > DT_DAYS_UNTIL) return "Year is greater than DT_DAYS_UNTIL.";
  if (year < DT_DAYS_SINCE) return "Year is smaller than DT_DAYS_SINCE.";
  if (month < 1 || month > 12) return "Month is invalid.";
  if (dayOfMonth < 1 || dayOfMonth > 31) return "Day is invalid.";
  // This gives 30 and 31 February in a leap year their own reason. 29 February passes here and is
  // caught on the next line when the year is not leap.
  if (month == 2 && IsLeapYear(year) && dayOfMonth >= 30) return "Day number too big for given month (leap?).";
  if (static_cast<int32_t>(dayOfMonth) > DaysOfMonth(month, year)) return "Day number too big for given month.";
  return nullptr;
}

// Checks a clock time; null when valid, else the reason text.
const char* TimeProblem(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds) {
  // Only upper bounds are checked, because unsigned values cannot go below 0.
  if (milliseconds > 999) return "mSecs invalid.";
  if (seconds > 59) return "Seconds invalid.";
  if (minutes > 59) return "Minutes invalid.";
  if (hours > 23) return "Hours invalid.";
  return nullptr;
}

// Day number moved by n days, kept within 0..INT32_MAX.
int32_t ShiftedDay(int32_t day, int64_t n) {
  // The sum is formed in 64 bits so that it cannot overflow. It is then clamped to 0 (no date) or
  // INT32_MAX.
  int64_t shifted = static_cast<int64_t>(day) + n;
  if (shifted < 0) return 0;
  if (shifted > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(shifted);
}

}  // namespace

int16_t DT::DT_EncodeDate(uint32_t dayOfMonth, uint32_t month, uint32_t year) {
  if (const char* problem = DateProblem(dayOfMonth, month, year)) {
    char text[192];
    std::snprintf(text, sizeof text, "Tried to encode invalid date %lu.%lu.%lu : %s",
                  static_cast<unsigned long>(dayOfMonth), static_cast<unsigned long>(month),
                  static_cast<unsigned long>(year), problem);
    LogDtError(text);
    return 0;
  }
  // The start of the year's decade, for example 1987 - 7 = 1980.
  uint32_t decadeStart = year - (year - DT_DAYS_SINCE) % 10;
  int32_t number = kDecadeTable[(year - DT_DAYS_SINCE) / 10];
  for (uint32_t earlier = decadeStart; earlier < year; ++earlier) number += DaysOfYear(earlier);
  for (uint32_t earlier = 1; earlier < month; ++earlier) number += DaysOfMonth(earlier, year);
  // Example, 3 March 1987: table[18] + days of 1980..1986 + 31 + 28 + 3. For 1 January 1800 the
  // sum is 0 + 1 = 1. Only `day` changes; `msecs` stays as it was.
  day = number + static_cast<int32_t>(dayOfMonth);
  return 1;
}

int16_t DT::DT_EncodeTime(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds) {
  if (const char* problem = TimeProblem(hours, minutes, seconds, milliseconds)) {
    char text[192];
    std::snprintf(text, sizeof text, "Tried to encode invalid time %lu:%lu:%lu:%lu : %s",
                  static_cast<unsigned long>(hours), static_cast<unsigned long>(minutes),
                  static_cast<unsigned long>(seconds), static_cast<unsigned long>(milliseconds), problem);
    LogDtError(text);
    return 0;
  }
  // The largest valid time, 23:59:59.999, gives 86 399 999, which fits in int32_t.
  msecs = static_cast<int32_t>(((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds);
  return 1;
}

void DT::DT_Now() {
  PLAT_LocalTime now{};
  // A nonzero result from the clock leaves both fields unchanged.
  if (PLAT_GetLocalTime(&now) != 0) return;
  DT_EncodeDate(static_cast<uint32_t>(now.day), static_cast<uint32_t>(now.month), static_cast<uint32_t>(now.year));
  DT_EncodeTime(static_cast<uint32_t>(now.hour), static_cast<uint32_t>(now.minute),
                static_cast<uint32_t>(now.second), 0);
}

int16_t DT::DT_DecodeDate(int32_t* dayOfMonth, int32_t* month, int32_t* year) const {
  int32_t foundDay = 0, foundMonth = 0, foundYear = 0;
  if (day > 0) {
    // The value becomes zero-based, so day 1 gives 0.
    int32_t remaining = (day > kLastDay ? kLastDay : day) - 1;  // days before the wanted one
    int32_t decade = kDecades;
    while (kDecadeTable[decade] > remaining) --decade;
    remaining -= kDecadeTable[decade];
    uint32_t calendarYear = DT_DAYS_SINCE + 10 * static_cast<uint32_t>(decade);
    while (remaining >= DaysOfYear(calendarYear)) remaining -= DaysOfYear(calendarYear++);
    uint32_t calendarMonth = 1;
    while (remaining >= DaysOfMonth(calendarMonth, calendarYear)) {
      remaining -= DaysOfMonth(calendarMonth++, calendarYear);
    }
    foundDay = remaining + 1;
    foundMonth = static_cast<int32_t>(calendarMonth);
    foundYear = static_cast<int32_t>(calendarYear);
  }
  if (dayOfMonth) *dayOfMonth = foundDay;
  if (month) *month = foundMonth;
  if (year) *year = foundYear;
  return day > 0 ? 1 : 0;
}

void DT::DT_DecodeTime(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* milliseconds) const {
  // These divisions assume `msecs` is already in 0..86 399 999.
  if (hours) *hours = msecs / 3600000;
  if (minutes) *minutes = msecs / 60000 % 60;
  if (seconds) *seconds = msecs / 1000 % 60;
  if (milliseconds) *milliseconds = msecs % 1000;
}

void DT::DT_AddMilliseconds(int64_t n) {
  int64_t total = static_cast<int64_t>(msecs) + n;
  // Example: 86 000 000 + 500 000 carries 1 day and keeps 100 000.
  int64_t carriedDays = total / DT_MSECS_PER_DAY;
  total %= DT_MSECS_PER_DAY;
  // Division truncates toward zero, so 0 - 1 ms leaves total = -1 and no carried day. The
  // correction makes it 86 399 999 and borrows one day.
  if (total < 0) {
    total += DT_MSECS_PER_DAY;
    --carriedDays;
  }
  msecs = static_cast<int32_t>(total);
  day = ShiftedDay(day, carriedDays);
}

// n is widened to 64 bits before the multiply, so large counts cannot overflow.
void DT::DT_AddSeconds(int32_t n) { DT_AddMilliseconds(static_cast<int64_t>(n) * 1000); }

void DT::DT_AddMinutes(int32_t n) { DT_AddMilliseconds(static_cast<int64_t>(n) * 60000); }

void DT::DT_AddHours(int32_t n) { DT_AddMilliseconds(static_cast<int64_t>(n) * 3600000); }

void DT::DT_AddDays(int32_t n) { day = ShiftedDay(day, n); }

void DT::DT_AddWeeks(int32_t n) { day = ShiftedDay(day, static_cast<int64_t>(n) * 7); }

DT DT::DT_Minus(const DT& other) {
  // Days are subtracted first, and then the milliseconds, which may borrow a further day. Example:
  // (10, 1000) minus (3, 5000) gives day 7, then day 6 with 86 396 000.
  day = ShiftedDay(day, -static_cast<int64_t>(other.day));
  DT_AddMilliseconds(-static_cast<int64_t>(other.msecs));
  // The result is returned by value, after this object itself has changed.
  return *this;
}

char* DT::DT_TextDateTime(char* buffer, size_t size) const {
  int32_t d, mo, y, h, mi, s, ms;
  // Without a date the decode gives zeros, and MonthText(0) gives "XXX", so this prints
  // "00-XXX-0000".
  DT_DecodeDate(&d, &mo, &y);
  DT_DecodeTime(&h, &mi, &s, &ms);
  // The precision 2.2 pads with zeros, so 5 prints as "05".
  std::snprintf(buffer, size, "%2.2ld-%3s-%4.4ld %2.2ld:%2.2ld:%2.2ld:%3.3ld", static_cast<long>(d), MonthText(mo),
                static_cast<long>(y), static_cast<long>(h), static_cast<long>(mi), static_cast<long>(s),
                static_cast<long>(ms));
  return buffer;
}

char* DT::DT_TextTime(char* buffer, size_t size) const {
  int32_t h, mi, s, ms;
  DT_DecodeTime(&h, &mi, &s, &ms);
  std::snprintf(buffer, size, "%2.2ld:%2.2ld:%2.2ld:%3.3ld", static_cast<long>(h), static_cast<long>(mi),
                static_cast<long>(s), static_cast<long>(ms));
  return buffer;
}

char* DT::DT_TextDate(char* buffer, size_t size) const {
  int32_t d, mo, y;
  DT_DecodeDate(&d, &mo, &y);
  std::snprintf(buffer, size, "%2.2ld-%3s-%4.4ld", static_cast<long>(d), MonthText(mo), static_cast<long>(y));
  return buffer;
}
