// Local calendar time from the host clock.
#include "engine/platform/plat_clock.h"

#include <ctime>

int PLAT_GetLocalTime(PLAT_LocalTime* out) {
  if (!out) return -1;
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  // localtime_r fills the caller's struct rather than shared storage; the fields then turn from
  // years since 1900 and months from 0 into calendar numbers.
  if (!localtime_r(&now, &parts)) return -1;
  out->year = parts.tm_year + 1900;
  out->month = parts.tm_mon + 1;
  out->day = parts.tm_mday;
  out->hour = parts.tm_hour;
  out->minute = parts.tm_min;
  out->second = parts.tm_sec;
  return 0;
}
