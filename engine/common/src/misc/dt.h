// DATETIME: a local date and time held as a day number and the milliseconds of that day.
// Day 1 is 1 January 1800; day 0 means "no date". Supported years are 1800 to 2100, and every
// year divisible by 4 counts as a leap year (1800, 1900 and 2100 included).
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>

constexpr uint32_t DT_DAYS_SINCE = 1800;  // first year that can be encoded
constexpr uint32_t DT_DAYS_UNTIL = 2100;  // last year that can be encoded
constexpr int32_t DT_MSECS_PER_DAY = 86400000;

struct DT {
  int32_t day = 0;    // day number, 0 = no date
  int32_t msecs = 0;  // milliseconds since midnight, 0..86 399 999 after normalisation

  // Zero value (no date, midnight).
  DT() = default;
  // Takes both fields as given, without normalising them.
  DT(int32_t dayNumber, int32_t milliseconds) : day(dayNumber), msecs(milliseconds) {}

  // Sets the day number from a calendar date; 1, or 0 (logged, value unchanged) when invalid.
  int16_t DT_EncodeDate(uint32_t dayOfMonth, uint32_t month, uint32_t year);
  // Sets the milliseconds from a clock time; 1, or 0 (logged, value unchanged) when invalid.
  int16_t DT_EncodeTime(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds);
  // Sets the value to the local time now, with 0 milliseconds.
  void DT_Now();

  // Calendar date of the day number; each pointer may be null. A value without a date (day <= 0)
  // gives 0 for all three and returns 0, otherwise 1. Days after 31 December 2100 read as that day.
  int16_t DT_DecodeDate(int32_t* dayOfMonth, int32_t* month, int32_t* year) const;
  // Clock time of the milliseconds; each pointer may be null.
  void DT_DecodeTime(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* milliseconds) const;

  // Adds n milliseconds and normalises: whole days move into the day field, which stays >= 0.
  void DT_AddMilliseconds(int64_t n);
  // DT_AddMilliseconds with n seconds.
  void DT_AddSeconds(int32_t n);
  // DT_AddMilliseconds with n minutes.
  void DT_AddMinutes(int32_t n);
  // DT_AddMilliseconds with n hours.
  void DT_AddHours(int32_t n);
  // Adds n days; a result below 0 becomes 0.
  void DT_AddDays(int32_t n);
  // DT_AddDays with n weeks.
  void DT_AddWeeks(int32_t n);
  // This value becomes this minus `other` (days clamped at 0, milliseconds normalised); returns a copy.
  DT DT_Minus(const DT& other);

  // Writes "DD-MON-YYYY HH:MM:SS:mmm" into buffer (truncated to size); returns buffer.
  char* DT_TextDateTime(char* buffer, size_t size) const;
  // Writes "HH:MM:SS:mmm" into buffer (truncated to size); returns buffer.
  char* DT_TextTime(char* buffer, size_t size) const;
  // Writes "DD-MON-YYYY" into buffer (truncated to size); returns buffer.
  char* DT_TextDate(char* buffer, size_t size) const;

  // Orders by day, then by milliseconds.
  auto operator<=>(const DT& other) const = default;
  bool operator==(const DT& other) const = default;
};
