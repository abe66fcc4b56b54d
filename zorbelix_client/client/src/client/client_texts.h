// Numbers of the chat client's program texts in its text library "zorbix.txt".
#pragma once
#include <cstdint>

enum CLIENT_TEXT : int32_t {
  CLIENT_TEXT_CONNECTING = 0,        // before the log-on request
  CLIENT_TEXT_ALREADY_CONNECTED = 1,
  CLIENT_TEXT_LOGGING_OFF = 2,
  CLIENT_TEXT_NOT_CONNECTED = 3,
  CLIENT_TEXT_LOGON_ACCEPTED = 4,
  CLIENT_TEXT_LOGOFF_ACCEPTED = 5,
  CLIENT_TEXT_CONNECTION_LOST = 6,
  CLIENT_TEXT_CONNECTION_CLOSED = 7,
  CLIENT_TEXT_CONNECT_FAILED = 8,
  CLIENT_TEXT_LOGOFF_FAILED = 9,
  CLIENT_TEXT_SERVER = 19,           // in front of the server's address
};
