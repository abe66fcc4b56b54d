// Local stream sockets: a socket file in the file system that only the owner of the listening
// process can connect to, for commands to a server from the same machine. A path longer than a
// socket address holds (107 bytes) is reached through its folder; only the file's own name must fit. The handles are
// PLAT_Socket values: PLAT_SocketWait, PLAT_SocketSend, PLAT_SocketRecv and PLAT_SocketClose work
// on them.
#pragma once

#include "engine/platform/plat_socket.h"

enum class PLAT_LOCAL_ERROR {
  NONE,
  PATH_TOO_LONG,  // the file name does not fit a socket address, even reached through its folder
  IN_USE,         // another process listens at the path
  NOT_A_SOCKET,   // a file that is not a socket is in the way
  NO_LISTENER,    // nothing listens at the path (no file, or one left by an ended process)
  ACCESS,         // the caller may not create or use the file
  OTHER,
};

// Listens at `path`; the socket file is readable and writable by the owner only. A socket file
// that nobody listens on (left by an ended process) is replaced; a live one and any other kind of
// file are refused. The handle, or PLAT_NO_SOCKET with the reason in *error.
PLAT_Socket PLAT_LocalListen(const char* path, PLAT_LOCAL_ERROR* error);
// Takes a waiting connection of `listener` without blocking; the handle, or PLAT_NO_SOCKET when
// none waits.
PLAT_Socket PLAT_LocalAccept(PLAT_Socket listener);
// Connects to the listener at `path`; the handle, or PLAT_NO_SOCKET with the reason in *error.
PLAT_Socket PLAT_LocalConnect(const char* path, PLAT_LOCAL_ERROR* error);
// Removes the socket file at `path` once its listener is closed; any other kind of file stays.
void PLAT_LocalRemove(const char* path);
// The reason in words, for messages.
const char* PLAT_LocalErrorText(PLAT_LOCAL_ERROR error);
