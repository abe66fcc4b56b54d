// Date and time values: calendar encoding, normalising arithmetic, comparisons and texts.
#include "engine/common/src/misc/dt.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/common/log/log_capture.h"

namespace {

// Day, month and year as the independent calendar below sees them.
struct Date {
  int32_t day, month, year;
};

// Every fourth year is a leap year with no century rule, so 1800, 1900 and 2100 have a 29
// February, as the tests below expect of DT.
bool IsLeap(int32_t year) { return year % 4 == 0; }

int32_t MonthLength(int32_t month, int32_t year) {
  static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12, since it indexes kLengths as month - 1.
  return month == 2 && IsLeap(year) ? 29 : kLengths[month - 1];
}

Date Decode(const DT& value) {
  // Prefilled with -1 so an output that DT_DecodeDate leaves unwritten shows up in a comparison.
  Date date{-1, -1, -1};
  value.DT_DecodeDate(&date.day, &date.month, &date.year);
  return date;
}

DT Encoded(int32_t day, int32_t month, int32_t year, int32_t h = 0, int32_t mi = 0, int32_t s = 0, int32_t ms = 0) {
  DT value;
  // A failed encode fails the current test through EXPECT_EQ, but the value is still returned and
  // the caller carries on.
  EXPECT_EQ(value.DT_EncodeDate(day, month, year), 1);
  EXPECT_EQ(value.DT_EncodeTime(h, mi, s, ms), 1);
  return value;
}

}  // namespace

// Walks every day of the supported range with an independent calendar: day numbers run 1, 2, 3 ...
// without gaps and every one decodes back to its date.
TEST(DtCalendar, EveryDayFrom1800To2100EncodesConsecutivelyAndDecodesBack) {
  // Day number 1 is 1 January 1800; expected advances by one for each day the loops visit.
  int32_t expected = 1;
  for (int32_t year = 1800; year <= 2100; ++year) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day = 1; day <= MonthLength(month, year); ++day, ++expected) {
        DT value;
        ASSERT_EQ(value.DT_EncodeDate(day, month, year), 1) << day << "." << month << "." << year;
        ASSERT_EQ(value.day, expected) << day << "." << month << "." << year;
        Date back = Decode(value);
        ASSERT_EQ(back.day, day);
        ASSERT_EQ(back.month, month);
        ASSERT_EQ(back.year, year);
      }
    }
  }
  // The 300 years 1800 to 2099 give 300 * 365 days plus 75 leap days (1800, 1804 ... 2096), and
  // 2100 adds 366: 109941 days in all.
  EXPECT_EQ(expected - 1, 300 * 365 + 75 + 366);  // 1800-2099 plus the leap year 2100
}

TEST(DtCalendar, KnownDayNumbers) {
  EXPECT_EQ(Encoded(1, 1, 1800).day, 1);
  EXPECT_EQ(Encoded(1, 1, 1801).day, 367);  // 1800 is a leap year here
  EXPECT_EQ(Encoded(1, 3, 1900).day, Encoded(28, 2, 1900).day + 2);  // 29 February 1900 exists
  // 200 years from 1800 to 1999 with 50 leap days, plus 1 because numbering starts at 1: day
  // 73051.
  EXPECT_EQ(Encoded(1, 1, 2000).day, 200 * 365 + 50 + 1);
}

TEST(DtCalendar, DecodeOfNoDateGivesZerosAndSkipsNullOutputs) {
  for (int32_t dayNumber : {0, -5}) {
    // Day numbers 0 and below hold no date; the decode must return 0 and write zeros over the -1
    // prefill.
    DT value(dayNumber, 0);
    Date date = Decode(value);
    EXPECT_EQ(value.DT_DecodeDate(&date.day, &date.month, &date.year), 0);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.year, 0);
  }
  int32_t year = 0;
  EXPECT_EQ(Encoded(31, 1, 2000).DT_DecodeDate(nullptr, nullptr, &year), 1);
  EXPECT_EQ(year, 2000);
}

TEST(DtCalendar, DayNumbersAfterTheRangeReadAsItsLastDay) {
  DT last = Encoded(31, 12, 2100);
  DT later = last;
  // 4000 days past the last day of 2100 still decode as 31 December 2100.
  later.DT_AddDays(4000);
  Date date = Decode(later);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.year, 2100);
}

struct InvalidDateCase {
  uint32_t day, month, year;
  const char* logged;
};

TEST(DtCalendar, InvalidDatesAreLoggedAndLeaveTheValueUnchanged) {
  // The cases show the order of checks: year range, then month, then day, so 0.13.2101 reports the
  // year and 0.13.2000 the month; '(leap?)' appears for February of the leap years 2000 and 1900
  // but not for 1901 or for April.
  const InvalidDateCase cases[] = {
      {1, 1, 2101, "Tried to encode invalid date 1.1.2101 : Year is greater than DT_DAYS_UNTIL."},
      {0, 13, 2101, "Tried to encode invalid date 0.13.2101 : Year is greater than DT_DAYS_UNTIL."},
      {31, 12, 1799, "Tried to encode invalid date 31.12.1799 : Year is smaller than DT_DAYS_SINCE."},
      {1, 0, 2000, "Tried to encode invalid date 1.0.2000 : Month is invalid."},
      {0, 13, 2000, "Tried to encode invalid date 0.13.2000 : Month is invalid."},
      {0, 1, 2000, "Tried to encode invalid date 0.1.2000 : Day is invalid."},
      {32, 1, 2000, "Tried to encode invalid date 32.1.2000 : Day is invalid."},
      {30, 2, 2000, "Tried to encode invalid date 30.2.2000 : Day number too big for given month (leap?)."},
      {30, 2, 1900, "Tried to encode invalid date 30.2.1900 : Day number too big for given month (leap?)."},
      {29, 2, 1901, "Tried to encode invalid date 29.2.1901 : Day number too big for given month."},
      {31, 4, 2000, "Tried to encode invalid date 31.4.2000 : Day number too big for given month."},
  };
  LogCapture capture;
  for (const InvalidDateCase& c : cases) {
    // Lines are cleared for each case so that each refusal is checked to log exactly one line.
    LogCapture::Lines().clear();
    DT value(1234, 5678);
    EXPECT_EQ(value.DT_EncodeDate(c.day, c.month, c.year), 0) << c.logged;
    // A refused date leaves both day and milliseconds as they were.
    EXPECT_EQ(value, DT(1234, 5678));
    ASSERT_EQ(LogCapture::Lines().size(), 1u) << c.logged;
    EXPECT_EQ(LogCapture::Lines()[0], std::string("DT: \"") + c.logged + "\"");
  }
}

TEST(DtCalendar, LeapDayOf1900AndLastDayOf2100AreAccepted) {
  LogCapture capture;
  DT value;
  EXPECT_EQ(value.DT_EncodeDate(29, 2, 1900), 1);
  EXPECT_EQ(value.DT_EncodeDate(31, 12, 2100), 1);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST(DtClock, EncodeAndDecodeTime) {
  DT value;
  ASSERT_EQ(value.DT_EncodeTime(23, 59, 59, 999), 1);
  // 23:59:59.999 is the last millisecond of a day.
  EXPECT_EQ(value.msecs, DT_MSECS_PER_DAY - 1);
  ASSERT_EQ(value.DT_EncodeTime(13, 45, 10, 5), 1);
  // That is 49510005 milliseconds after midnight.
  EXPECT_EQ(value.msecs, ((13 * 60 + 45) * 60 + 10) * 1000 + 5);
  int32_t h = -1, mi = -1, s = -1, ms = -1;
  value.DT_DecodeTime(&h, &mi, &s, &ms);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(mi, 45);
  EXPECT_EQ(s, 10);
  EXPECT_EQ(ms, 5);
  // Only the minutes pointer is given; the null outputs are skipped.
  value.DT_DecodeTime(nullptr, &mi, nullptr, nullptr);
  EXPECT_EQ(mi, 45);
}

struct InvalidTimeCase {
  uint32_t h, mi, s, ms;
  const char* logged;
};

TEST(DtClock, InvalidTimesAreLoggedInCheckOrderAndLeaveTheValueUnchanged) {
  // Each case makes one more field valid from the smallest unit up, so the messages show the order
  // of checks: milliseconds, seconds, minutes, then hours.
  const InvalidTimeCase cases[] = {
      {24, 60, 60, 1000, "Tried to encode invalid time 24:60:60:1000 : mSecs invalid."},
      {24, 60, 60, 0, "Tried to encode invalid time 24:60:60:0 : Seconds invalid."},
      {24, 60, 0, 0, "Tried to encode invalid time 24:60:0:0 : Minutes invalid."},
      {24, 0, 0, 0, "Tried to encode invalid time 24:0:0:0 : Hours invalid."},
  };
  LogCapture capture;
  for (const InvalidTimeCase& c : cases) {
    LogCapture::Lines().clear();
    DT value(7, 4321);
    EXPECT_EQ(value.DT_EncodeTime(c.h, c.mi, c.s, c.ms), 0);
    EXPECT_EQ(value, DT(7, 4321));
    ASSERT_EQ(LogCapture::Lines().size(), 1u);
    EXPECT_EQ(LogCapture::Lines()[0], std::string("DT: \"") + c.logged + "\"");
  }
}

TEST(DtClock, NowMatchesTheLocalClock) {
  std::time_t before = std::time(nullptr);
  DT now;
  now.DT_Now();
  std::time_t after = std::time(nullptr);
  auto encodedAt = [](std::time_t moment) {
    // std::localtime returns a pointer to shared storage, so its fields are copied at once.
    std::tm parts = *std::localtime(&moment);
    return Encoded(parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  };
  DT first = encodedAt(before);
  DT last = encodedAt(after);
  // The clock is read before and after DT_Now, so now must lie between the two whole-second local
  // times, and its milliseconds must be a multiple of 1000.
  EXPECT_GE(now, first);
  EXPECT_LE(now, last);
  EXPECT_EQ(now.msecs % 1000, 0);
}

TEST(DtArithmetic, MillisecondsCarryAndBorrowWholeDays) {
  DT value(1, 0);
  // Day 1 at 0 ms minus 1 ms borrows one day, leaving day 0 at the day's last millisecond.
  value.DT_AddMilliseconds(-1);
  EXPECT_EQ(value, DT(0, DT_MSECS_PER_DAY - 1));  // borrowing below day 1 clamps at 0

  value = DT(10, DT_MSECS_PER_DAY - 1);
  value.DT_AddMilliseconds(1);
  EXPECT_EQ(value, DT(11, 0));

  value = DT(10, 500);
  // 500 - 1000 ms borrows one more day: 10 - 3 - 1 = 6 days and DT_MSECS_PER_DAY - 500 ms.
  value.DT_AddMilliseconds(-3LL * DT_MSECS_PER_DAY - 1000);
  EXPECT_EQ(value, DT(6, DT_MSECS_PER_DAY - 500));

  value = DT(10, 0);
  // 49 hours are 2 days and 1 hour, giving day 12 at 3600000 ms; 61 minutes back from there
  // borrows a day and leaves 60000 ms before midnight.
  value.DT_AddHours(49);
  EXPECT_EQ(value, DT(12, 3600000));
  value.DT_AddMinutes(-61);
  EXPECT_EQ(value, DT(11, DT_MSECS_PER_DAY - 60000));
}

TEST(DtArithmetic, UnitsScaleWithoutOverflow) {
  DT value(100, 0);
  value.DT_AddSeconds(90);
  EXPECT_EQ(value, DT(100, 90000));
  value.DT_AddHours(24 * 1000);  // 8.64e10 ms, beyond 32 bits
  // 24000 hours are exactly 1000 days, so only the day moves.
  EXPECT_EQ(value, DT(1100, 90000));
  // Two weeks back are 14 days: 1100 - 14 = 1086.
  value.DT_AddWeeks(-2);
  EXPECT_EQ(value, DT(1086, 90000));
}

TEST(DtArithmetic, DaysClampAtZero) {
  DT value(5, 1000);
  // 5 - 6 would be day -1; the day clamps at 0 while the milliseconds stay 1000.
  value.DT_AddDays(-6);
  EXPECT_EQ(value, DT(0, 1000));
  value.DT_AddWeeks(1);
  EXPECT_EQ(value, DT(7, 1000));
}

TEST(DtArithmetic, MinusChangesTheValueAndReturnsTheDifference) {
  DT later(10, 1000);
  // 1000 - 2000 ms borrows a day: 10 - 3 - 1 = 6 days and DT_MSECS_PER_DAY - 1000 ms; the result
  // also replaces later's value.
  DT difference = later.DT_Minus(DT(3, 2000));
  EXPECT_EQ(difference, DT(6, DT_MSECS_PER_DAY - 1000));
  EXPECT_EQ(later, difference);

  DT earlier(3, 0);
  EXPECT_EQ(earlier.DT_Minus(DT(10, 0)), DT(0, 0));  // no negative days

  // 2000 is a leap year, so from 28 February 06:00 to 1 March 12:00 are 2 days and 6 hours.
  DT span = Encoded(1, 3, 2000, 12);
  span.DT_Minus(Encoded(28, 2, 2000, 6));
  EXPECT_EQ(span, DT(2, 6 * 3600000));
}

TEST(DtCompare, ByDayThenMilliseconds) {
  const DT a(5, 900), b(6, 100), c(6, 100);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b <= c);
  EXPECT_TRUE(b >= c);
  EXPECT_TRUE(b == c);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(b < c);
  EXPECT_FALSE(a > b);
  // Equal days fall back to milliseconds: 99 is less than 100.
  EXPECT_TRUE(DT(6, 99) < b);
}

TEST(DtText, FormatsAndTruncation) {
  DT value = Encoded(5, 3, 2000, 13, 45, 10);
  char buffer[64];
  EXPECT_STREQ(value.DT_TextDateTime(buffer, sizeof buffer), "05-MAR-2000 13:45:10:000");
  EXPECT_STREQ(value.DT_TextDate(buffer, sizeof buffer), "05-MAR-2000");
  EXPECT_STREQ(Encoded(1, 1, 1800, 0, 0, 0, 7).DT_TextTime(buffer, sizeof buffer), "00:00:00:007");
  EXPECT_STREQ(Encoded(31, 12, 2100).DT_TextDate(buffer, sizeof buffer), "31-DEC-2100");
  // A default DT, day 0, prints zeros and XXX as its month.
  EXPECT_STREQ(DT().DT_TextDateTime(buffer, sizeof buffer), "00-XXX-0000 00:00:00:000");
  char small[6];
  // A 6-byte buffer keeps 5 characters and the terminator.
  EXPECT_STREQ(value.DT_TextDate(small, sizeof small), "05-MA");
}
