// The login page's remembered entries: the file "connect.set" and the first-start entries of
// "zorbel.ini".
//
// "connect.set" (131 bytes, no header, written and read whole): 0 login name (33), 33 password
// field (33), 66 server name as typed (65); each zero-terminated and zero-padded. The password
// field is always written as zeros; a file whose field holds text (an older client wrote it) still
// pre-fills the password.
#pragma once
#include <cstdint>

inline constexpr int32_t kConnectSetSize = 131;
inline constexpr int kConnectNameWidth = 33;
inline constexpr int kConnectPasswordWidth = 33;
inline constexpr int kConnectServerWidth = 65;

// The three entries of the login page, zero-terminated.
struct CONNECT_ENTRIES {
  char login[kConnectNameWidth] = {};
  char password[kConnectPasswordWidth] = {};
  char server[kConnectServerWidth] = {};
};

// Reads "connect.set" at `path` into *entries. False (entries untouched) when the file is missing,
// or, logged at level 16, when it cannot be read or is not exactly kConnectSetSize bytes.
bool CONNECT_ReadSet(const char* path, CONNECT_ENTRIES* entries);
// Writes login name and server of `entries` to "connect.set" at `path`, the password field as
// zeros; false (logged) when the file cannot be written.
bool CONNECT_WriteSet(const char* path, const CONNECT_ENTRIES& entries);
// The login page's first entries: from "connect.set" at `setPath` when it can be read, else the
// keys "login", "password" and "server" of section "connect_data" of "zorbel.ini" at `iniPath`
// (a missing key leaves its entry empty). When neither can be read all entries are empty and
// "unable to open zorbel.ini" is logged at level 16.
CONNECT_ENTRIES CONNECT_InitialEntries(const char* setPath, const char* iniPath);
