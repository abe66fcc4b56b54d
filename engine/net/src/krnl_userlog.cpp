// Lines of the server's user log.
#include "engine/net/src/krnl_userlog.h"

#include <cstdio>

#include "engine/common/src/base/log.h"
#include "engine/common/src/misc/dt.h"
#include "engine/common/src/net/netip.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netrecords.h"
#include "engine/net/src/netusr.h"

namespace {
// Buffer sizes for the date-time text and the peer-address text; each formatter is handed the size
// of its buffer.
constexpr size_t kTimeText = 32;
constexpr size_t kAddressText = 20;

// Wrapping the array lets Now() return the text by value, so `Now().text` can sit inside one
// snprintf call; the temporary lives until that full expression ends.
struct Stamp {
  char text[kTimeText];
};

Stamp Now() {
  DT now;
  now.DT_Now();
  Stamp stamp;
  now.DT_TextDateTime(stamp.text, sizeof stamp.text);
  return stamp;
}

// Formats the connection's peer address, not the address record, so it also works for users
// without an ID. `buffer` must hold kAddressText bytes.
void Address(const NET_USER* user, char* buffer) {
  NET_IPFormatBytes(user->connection->peer.address, buffer, kAddressText);
}
}  // namespace

void KRNL_UserLogLogin(NET_DRIVER* driver, NET_USER* user) {
  char connected[kTimeText], address[kAddressText], line[160];
  // The time shown is when the reader thread was created, not the time of the log-on.
  NETDRV_ThreadStats(user->reader).created.DT_TextDateTime(connected, sizeof connected);
  Address(user, address);
  // A user without an address record logs an empty name; snprintf cuts lines longer than 159
  // characters.
  std::snprintf(line, sizeof line, "- LOGIN   %s %s %s", connected, address, user->address ? user->address->name : "");
  LOG_Write(driver->userLog, LOG_INFO, line);
}

void KRNL_UserLogLogout(NET_DRIVER* driver, NET_USER* user) {
  DT now;
  now.DT_Now();
  const CONDATA_STATS in = NETDRV_ThreadStats(user->reader);
  const CONDATA_STATS out = NETDRV_ThreadStats(user->writer);
  // Time online is now minus the reader's creation time, printed as a time of day rather than a
  // date.
  DT online = now;
  online.DT_Minus(in.created);
  char nowText[kTimeText], onlineText[kTimeText], address[kAddressText], line[200];
  now.DT_TextDateTime(nowText, sizeof nowText);
  online.DT_TextTime(onlineText, sizeof onlineText);
  Address(user, address);
  // IN counts come from the reader and OUT counts from the writer; all four are cast to long to
  // match %ld.
  std::snprintf(line, sizeof line, "- LOGOUT  %s %s ONLINE: %s IN: %ld - %ld OUT: %ld - %ld ", nowText, address,
                onlineText, static_cast<long>(in.bytes), static_cast<long>(in.envelopes), static_cast<long>(out.bytes),
                static_cast<long>(out.envelopes));
  LOG_Write(driver->userLog, LOG_INFO, line);
}

void KRNL_UserLogTimeout(NET_DRIVER* driver, NET_USER* user) {
  char last[kTimeText], address[kAddressText], line[160];
  // The last transfer is taken from the reader, so this is the time of the last data received.
  NETDRV_ThreadStats(user->reader).lastTransfer.DT_TextDateTime(last, sizeof last);
  Address(user, address);
  std::snprintf(line, sizeof line, "- TIMEOUT %s %s LAST MSG: %s", Now().text, address, last);
  LOG_Write(driver->userLog, LOG_INFO, line);
}

void KRNL_UserLogAlive(NET_DRIVER* driver) {
  char line[96];
  // The count is cast to int to match %d.
  std::snprintf(line, sizeof line, "- ALIVE   %s USER ONLINE: %d", Now().text, static_cast<int>(NETUSR_Count(driver)));
  LOG_Write(driver->userLog, LOG_INFO, line);
}
