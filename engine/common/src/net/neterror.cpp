// The WinSock error table of the socket layer, searched in its fixed row order.
#include "engine/common/src/net/neterror.h"

#include "engine/common/src/base/log.h"
#include "engine/platform/plat_socket.h"

namespace {
// The text is stored inline in 60 characters, so the whole table can be constexpr.
struct ErrorRow {
  int32_t code;
  char text[60];
};

// Each code appears once, so the linear search finds at most one row.
constexpr ErrorRow kErrorTable[28] = {
    {10093, "WSA system not initialized."},
    {10050, "Network subsystem has failed."},
    {10057, "The socket is not connected."},
    {10004, "The blocking call was canceled."},
    {10036, "Blocking sockets operation in progress."},
    {10038, "The descriptor is not a socket."},
    {10045, "MSG_OOB specified but socket not SOCK_STREAM."},
    {10058, "The socket has been shut down."},
    {10035, "Socket nonblocking but operation would block."},
    {10040, "Datagram to large to fit in buffer."},
    {10022, "The socket has not been bound with bind."},
    {10053, "Virtual circuit aborted: timeout or failure."},
    {10054, "Virtual circuit was reset by other side."},
    {10013, "Requested address is broadcast addr, flag not set."},
    {10014, "The buf argument not valid part of user address space"},
    {10052, "Connection must be reset: sockets dropped it."},
    {10055, "Socket report a buffer deadlock."},
    {10048, "The address is already in use."},
    {10049, "The address is not available from local computer."},
    {10047, "The adresses cannot be used with this socket."},
    {10061, "The attempt to connect was forcefully rejected."},
    {10039, "A destination address is required."},
    {10056, "The socket is already connected."},
    {10024, "No more file descriptors available."},
    {10051, "The network cannot be reached."},
    {10060, "Connect timed out withour connection."},
    {10041, "The prototype is wrong for this socket."},
    {10042, "The option is unknown or unsupported."},
};
}  // namespace

// The text points into the static table and stays valid for the life of the program. Null means
// the code is not in the table.
const char* NET_ErrorText(int32_t code) {
  for (const auto& row : kErrorTable) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

int32_t NET_ReportError(int32_t /*result*/, LOG* log, uint32_t category, uint32_t flags) {
  // The code looked up is the platform's last socket error, not the `result` argument.
  const char* text = NET_ErrorText(PLAT_SocketLastError());
  if (!text) {
    // An unknown code is logged whenever a log is given, whatever `flags` hold.
    if (log) LOG_WriteCat(log, LOG_ERROR, category, "NET_ReportError: Unknown error code. Sorry.");
    return 0;
  }
  // A known code returns 1 even when nothing is written.
  if ((flags & NET_REPORT_LOG) && log) LOG_WriteCat(log, LOG_ERROR, category, text);
  return 1;
}
