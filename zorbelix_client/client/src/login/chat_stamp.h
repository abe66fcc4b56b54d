// Time stamps of the chat box: the zorbel.ini setting that switches them on and the "[HH:MM] " put
// before a line.
#pragma once
#include <string>

// Section and key of the setting in zorbel.ini: "time_stamps=1" (also yes, ja, on, true) shows them.
inline constexpr const char* kChatStampSection = "chat";
inline constexpr const char* kChatStampKey = "time_stamps";

// True when the configuration file at `iniPath` switches time stamps on; false when the file, the
// key or a yes-value is missing (they are off by default).
bool CHATSTAMP_Enabled(const char* iniPath);
// "[HH:MM] " and `line`, the hour and minute two digits each (values outside 0..23 and 0..59 are
// brought into range).
std::string CHATSTAMP_Stamped(const char* line, int hour, int minute);
