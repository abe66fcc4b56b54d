// Local calendar time of the host.
#pragma once

// Broken-down local time; month 1..12, full year.
struct PLAT_LocalTime {
  int year, month, day, hour, minute, second;
};

// Fills `out` with the current local time at one-second resolution; 0, or -1 on failure.
int PLAT_GetLocalTime(PLAT_LocalTime* out);
