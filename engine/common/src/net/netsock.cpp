// The socket layer: service start, connect, listen, accept, and chunked block transfer.
#include "engine/common/src/net/netsock.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/net/neterror.h"

namespace {
constexpr uint16_t kServiceVersion = 0x0101;
// Connections the system completes for a listener before they are accepted: a crowd connecting at
// once must not have its handshakes dropped (and retried seconds later) while the server accepts.
constexpr int kListenBacklog = 512;

void Report(LOG* log, const char* text) {
  if (log) LOG_Write(log, LOG_ERROR, text);
}

// Reports the thread's last socket error with its text in every category.
void ReportSocketError(LOG* log) { NET_ReportError(-1, log, LOG_ALL_CATEGORIES, NET_REPORT_LOG); }

// A new record without a socket yet; null when memory runs out.
NET_CONNECTION* NewConnection() {
  NET_CONNECTION* connection = BL_NEW NET_CONNECTION;
  if (!connection) return nullptr;
  connection->socket = PLAT_NO_SOCKET;
  std::memset(&connection->peer, 0, sizeof connection->peer);
  return connection;
}

// Closes the record's socket (if any) and frees it.
void DropConnection(NET_CONNECTION* connection) {
  if (connection->socket != PLAT_NO_SOCKET) PLAT_SocketClose(connection->socket);
  delete connection;
}

// Reports the thread's last socket error, then drops the record; null.
NET_CONNECTION* DropOnSocketError(NET_CONNECTION* connection, LOG* log) {
  ReportSocketError(log);
  DropConnection(connection);
  return nullptr;
}

// Logs `text` at 16, then drops the record; null.
NET_CONNECTION* DropWithMessage(NET_CONNECTION* connection, LOG* log, const char* text) {
  Report(log, text);
  DropConnection(connection);
  return nullptr;
}

// A new record with a new stream socket; null when memory runs out or the socket cannot be made
// (the socket error reported).
NET_CONNECTION* NewStreamConnection(LOG* log) {
  NET_CONNECTION* connection = NewConnection();
  if (!connection) return nullptr;
  connection->socket = PLAT_SocketCreateStream();
  if (connection->socket == PLAT_NO_SOCKET) return DropOnSocketError(connection, log);
  return connection;
}

int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// How the pieces of one block leave.
enum NET_PIECES { NET_PIECES_EACH_AT_ONCE, NET_PIECES_LAST_PUSHES, NET_PIECES_ALL_HELD };

// Sends `length` bytes in pieces of at most `chunk` bytes, holding back the pieces `pieces` asks for
// so that they leave together with later ones; as NET_SendAll.
int16_t SendPieces(PLAT_Socket socket, const void* buffer, int32_t length, int32_t chunk, NET_PIECES pieces, LOG* log) {
  if (chunk <= 0) return -1;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < length) {
    const int32_t piece = Smaller(chunk, length - done);
    const bool last = piece == length - done;
    const bool held = pieces == NET_PIECES_ALL_HELD || (pieces == NET_PIECES_LAST_PUSHES && !last);
    const int32_t sent = PLAT_SocketSend(socket, bytes + done, piece, held ? PLAT_SEND_MORE : PLAT_SEND_NOW);
    if (sent < 0) {
      ReportSocketError(log);
      return -1;
    }
    if (sent == 0) return -1;
    done += sent;
  }
  return 0;
}
}  // namespace

NET_SERVICE* NET_Init(uint16_t port, LOG* log) {
  NET_SERVICE* service = BL_NEW NET_SERVICE;
  if (!service) return nullptr;
  if (PLAT_SocketStartup() != 0) {
    Report(log, "NET_Init: Cannot get WSA !");
    delete service;
    return nullptr;
  }
  service->version = kServiceVersion;
  service->port = port;
  service->log = log;
  service->listeningSocket = -1;
  return service;
}

void NET_Cleanup(NET_SERVICE* service) {
  if (!service) return;
  PLAT_SocketCleanup();
  delete service;
}

NET_CONNECTION* NET_Connect(uint16_t port, uint8_t a, uint8_t b, uint8_t c, uint8_t d, int32_t timeoutMs, LOG* log) {
  NET_CONNECTION* connection = NewStreamConnection(log);
  if (!connection) return nullptr;
  connection->peer.family = PLAT_AF_INET;
  connection->peer.port = PLAT_HostToNet16(port);
  const uint8_t bytes[4] = {a, b, c, d};
  std::memcpy(connection->peer.address, bytes, 4);
  if (PLAT_SocketConnect(connection->socket, &connection->peer) != 0) return DropOnSocketError(connection, log);
  const uint32_t wait = timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0;
  if (PLAT_SocketWait(connection->socket, PLAT_WAIT_READ | PLAT_WAIT_WRITE, wait) == 0) {
    return DropWithMessage(connection, log, "NET_Connect: Select failed.");
  }
  return connection;
}

void NET_Shutdown(NET_CONNECTION* connection) {
  if (connection && connection->socket != PLAT_NO_SOCKET) PLAT_SocketShutdown(connection->socket);
}

void NET_Close(NET_CONNECTION* connection) {
  if (!connection) return;
  NET_Shutdown(connection);
  DropConnection(connection);
}

NET_CONNECTION* NET_Listen(uint16_t port, LOG* log, const uint8_t* address) {
  NET_CONNECTION* connection = NewStreamConnection(log);
  if (!connection) return nullptr;
  PLAT_SockAddrIn local{};
  local.family = PLAT_AF_INET;
  local.port = PLAT_HostToNet16(port);
  if (address) std::memcpy(local.address, address, sizeof local.address);
  if (PLAT_SocketBind(connection->socket, &local) != 0) {
    return DropWithMessage(connection, log, "NET_Init: Bind failed !");
  }
  if (PLAT_SocketListen(connection->socket, kListenBacklog) != 0) return DropOnSocketError(connection, log);
  return connection;
}

uint16_t NET_LocalPort(const NET_CONNECTION* connection) {
  PLAT_SockAddrIn local{};
  if (!connection || PLAT_SocketLocalAddress(connection->socket, &local) != 0) return 0;
  return PLAT_NetToHost16(local.port);
}

NET_CONNECTION* NET_Accept(NET_CONNECTION* listener, int32_t timeoutMs, LOG* log) {
  NET_CONNECTION* connection = NewConnection();
  if (!connection) return nullptr;
  const uint32_t wait = timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0;
  if (PLAT_SocketWait(listener->socket, PLAT_WAIT_READ, wait) <= 0) {
    delete connection;
    return nullptr;
  }
  connection->socket = PLAT_SocketAccept(listener->socket, &connection->peer);
  if (connection->socket == PLAT_NO_SOCKET) {
    ReportSocketError(log);
    delete connection;
    return nullptr;
  }
  return connection;
}

int16_t NET_SendAll(PLAT_Socket socket, const void* buffer, int32_t length, int32_t chunk, LOG* log) {
  return SendPieces(socket, buffer, length, chunk, NET_PIECES_EACH_AT_ONCE, log);
}

int16_t NET_SendHeld(PLAT_Socket socket, const void* buffer, int32_t length, int32_t chunk, NET_HOLD hold, LOG* log) {
  return SendPieces(socket, buffer, length, chunk, hold == NET_HOLD_ALL ? NET_PIECES_ALL_HELD : NET_PIECES_LAST_PUSHES,
                    log);
}

int32_t NET_ReceiveAll(PLAT_Socket socket, void* buffer, int32_t length, int32_t chunk, LOG* log) {
  if (chunk <= 0) return -1;
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < length) {
    const int32_t received = NET_ReceiveSome(socket, bytes + done, Smaller(chunk, length - done), log);
    if (received <= 0) return received;
    done += received;
  }
  return done;
}

int32_t NET_ReceiveSome(PLAT_Socket socket, void* buffer, int32_t capacity, LOG* log) {
  const int32_t received = PLAT_SocketRecv(socket, buffer, capacity);
  if (received < 0) {
    ReportSocketError(log);
    return -1;
  }
  return received;
}
