// BSD sockets behind plat_socket.h, with errno values mapped onto the WinSock error numbers.
#include "engine/platform/plat_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
// The error is kept per thread, so one thread's failure does not change what another thread reads
// from PLAT_SocketLastError.
thread_local int32_t t_lastError = 0;
// Counts startups minus cleanups; PLAT_SocketCreateStream refuses to create sockets while this
// count is zero.
std::atomic<int> g_startups{0};

struct ErrnoMapping {
  int errnoValue;
  int32_t code;
};

// Some errno values share a code, for example EMFILE and ENFILE, ENOBUFS and ENOMEM, EPIPE and
// ESHUTDOWN.
constexpr ErrnoMapping kErrnoMap[] = {
    {EINTR, PLAT_WSAEINTR},
    {EBADF, PLAT_WSAENOTSOCK},
    {EACCES, PLAT_WSAEACCES},
    {EFAULT, PLAT_WSAEFAULT},
    {EINVAL, PLAT_WSAEINVAL},
    {EMFILE, PLAT_WSAEMFILE},
    {ENFILE, PLAT_WSAEMFILE},
    {EAGAIN, PLAT_WSAEWOULDBLOCK},
    {EINPROGRESS, PLAT_WSAEINPROGRESS},
    {EALREADY, PLAT_WSAEALREADY},
    {ENOTSOCK, PLAT_WSAENOTSOCK},
    {EDESTADDRREQ, PLAT_WSAEDESTADDRREQ},
    {EMSGSIZE, PLAT_WSAEMSGSIZE},
    {EPROTOTYPE, PLAT_WSAEPROTOTYPE},
    {ENOPROTOOPT, PLAT_WSAENOPROTOOPT},
    {EPROTONOSUPPORT, PLAT_WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, PLAT_WSAEOPNOTSUPP},
    {EAFNOSUPPORT, PLAT_WSAEAFNOSUPPORT},
    {EADDRINUSE, PLAT_WSAEADDRINUSE},
    {EADDRNOTAVAIL, PLAT_WSAEADDRNOTAVAIL},
    {ENETDOWN, PLAT_WSAENETDOWN},
    {ENETUNREACH, PLAT_WSAENETUNREACH},
    {ENETRESET, PLAT_WSAENETRESET},
    {ECONNABORTED, PLAT_WSAECONNABORTED},
    {ECONNRESET, PLAT_WSAECONNRESET},
    {ENOBUFS, PLAT_WSAENOBUFS},
    {ENOMEM, PLAT_WSAENOBUFS},
    {EISCONN, PLAT_WSAEISCONN},
    {ENOTCONN, PLAT_WSAENOTCONN},
    {EPIPE, PLAT_WSAESHUTDOWN},
    {ESHUTDOWN, PLAT_WSAESHUTDOWN},
    {ETIMEDOUT, PLAT_WSAETIMEDOUT},
    {ECONNREFUSED, PLAT_WSAECONNREFUSED},
    {EHOSTUNREACH, PLAT_WSAEHOSTUNREACH},
};

// Records the calling thread's errno as a WinSock error number and returns -1.
int Fail() {
  // errno is read first, before any later call can change it.
  const int value = errno;
  // Any errno not found in the table is reported as PLAT_WSAEINVAL.
  int32_t code = PLAT_WSAEINVAL;
  for (const auto& row : kErrnoMap) {
    if (row.errnoValue == value) {
      code = row.code;
      break;
    }
  }
  t_lastError = code;
  return -1;
}

// Envelopes go out whole in one send each, so small ones must not wait for earlier ones' ACKs.
void SendAtOnce(int fd) {
  int on = 1;
  // The result is ignored; if this fails, the socket keeps the default delayed sending.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in ToHost(const PLAT_SockAddrIn* address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  // The port is copied unchanged into sin_port, which expects network order, so PLAT_SockAddrIn
  // must already hold it in network order.
  out.sin_port = address->port;
  // The four address bytes are copied in the order they are stored.
  std::memcpy(&out.sin_addr.s_addr, address->address, 4);
  return out;
}

void FromHost(const sockaddr_in& in, PLAT_SockAddrIn* out) {
  // Zeroed first, so any field other than family, port and address comes out zero.
  std::memset(out, 0, sizeof *out);
  out->family = PLAT_AF_INET;
  out->port = in.sin_port;
  std::memcpy(out->address, &in.sin_addr.s_addr, 4);
}
}  // namespace

int PLAT_SocketStartup() {
  // Always succeeds; each call is undone by one PLAT_SocketCleanup.
  g_startups.fetch_add(1);
  return 0;
}

void PLAT_SocketCleanup() {
  int held = g_startups.load();
  // A compare-exchange retries when another thread changed the count, and the count never drops
  // below zero, even with extra cleanups.
  while (held > 0 && !g_startups.compare_exchange_weak(held, held - 1)) {
  }
}

PLAT_Socket PLAT_SocketCreateStream() {
  // Without an earlier startup, creation fails with PLAT_WSANOTINITIALISED before any socket is
  // opened.
  if (g_startups.load() <= 0) {
    t_lastError = PLAT_WSANOTINITIALISED;
    return PLAT_NO_SOCKET;
  }
  // SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail();
  SendAtOnce(fd);
  return fd;
}

int PLAT_SocketConnect(PLAT_Socket socket, const PLAT_SockAddrIn* peer) {
  sockaddr_in address = ToHost(peer);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  // Any errno other than EINTR is the connect's own failure.
  if (errno != EINTR) return Fail();
  // An interrupted blocking connect goes on in the background; wait for its outcome.
  pollfd entry{socket, POLLOUT, 0};
  // A timeout of -1 waits with no limit; the poll is retried when a signal interrupts it.
  while (poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return Fail();
  }
  int error = 0;
  socklen_t size = sizeof error;
  // SO_ERROR holds the outcome of the connect that went on in the background.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) < 0) return Fail();
  if (error == 0) return 0;
  // The error is put into errno so that Fail maps it like a direct failure.
  errno = error;
  return Fail();
}

int PLAT_SocketBind(PLAT_Socket socket, const PLAT_SockAddrIn* local) {
  int on = 1;
  // SO_REUSEADDR allows binding a port whose earlier connections still linger; its result is
  // ignored.
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = ToHost(local);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) return Fail();
  return 0;
}

int PLAT_SocketListen(PLAT_Socket socket, int backlog) {
  return listen(socket, backlog) < 0 ? Fail() : 0;
}

PLAT_Socket PLAT_SocketAccept(PLAT_Socket socket, PLAT_SockAddrIn* peer) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  int fd;
  do {
    // Retried on EINTR; SOCK_CLOEXEC is set together with creating the new descriptor.
    fd = accept4(socket, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail();
  SendAtOnce(fd);
  // The peer argument may be null, and then no address is returned.
  if (peer) FromHost(address, peer);
  return fd;
}

int PLAT_SocketWait(PLAT_Socket socket, unsigned waitFor, uint32_t timeoutMs) {
  pollfd entry{socket, 0, 0};
  if (waitFor & PLAT_WAIT_READ) entry.events |= POLLIN;
  if (waitFor & PLAT_WAIT_WRITE) entry.events |= POLLOUT;
  // Timeouts above INT_MAX become -1 and wait forever (for example 0xFFFFFFFF), while 0 returns at
  // once.
  const int timeout = timeoutMs > 0x7FFFFFFFu ? -1 : static_cast<int>(timeoutMs);
  int result = poll(&entry, 1, timeout);
  if (result < 0) return Fail();
  // POLLNVAL means the descriptor is not open; it is reported as EBADF, which maps to
  // PLAT_WSAENOTSOCK.
  if (result > 0 && (entry.revents & POLLNVAL)) {
    errno = EBADF;
    return Fail();
  }
  // Returns 1 when the socket is ready and 0 when the wait timed out.
  return result > 0 ? 1 : 0;
}

int32_t PLAT_SocketSend(PLAT_Socket socket, const void* data, int32_t length, PLAT_SendFlow flow) {
  // With MSG_NOSIGNAL, a closed peer gives EPIPE (PLAT_WSAESHUTDOWN) instead of SIGPIPE; MSG_MORE
  // holds the data back to join the next send.
  const int flags = MSG_NOSIGNAL | (flow == PLAT_SEND_MORE ? MSG_MORE : 0);
  ssize_t sent;
  do {
    sent = send(socket, data, static_cast<size_t>(length), flags);
  } while (sent < 0 && errno == EINTR);
  // The count may be smaller than length, and any rest must then be sent again.
  return sent < 0 ? Fail() : static_cast<int32_t>(sent);
}

int32_t PLAT_SocketSendNoWait(PLAT_Socket socket, const void* data, int32_t length) {
  ssize_t sent;
  do {
    sent = send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
  // A full send buffer returns 0 rather than an error, meaning nothing was queued.
  if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return sent < 0 ? Fail() : static_cast<int32_t>(sent);
}

int32_t PLAT_SocketRecv(PLAT_Socket socket, void* buffer, int32_t length) {
  ssize_t received;
  do {
    received = recv(socket, buffer, static_cast<size_t>(length), 0);
  } while (received < 0 && errno == EINTR);
  // A result of 0 means the peer has closed its sending side.
  return received < 0 ? Fail() : static_cast<int32_t>(received);
}

int PLAT_SocketShutdown(PLAT_Socket socket) {
  // Stops both directions; the descriptor stays open until PLAT_SocketClose.
  return shutdown(socket, SHUT_RDWR) < 0 ? Fail() : 0;
}

int PLAT_SocketClose(PLAT_Socket socket) { return close(socket) < 0 ? Fail() : 0; }

int PLAT_SocketLocalAddress(PLAT_Socket socket, PLAT_SockAddrIn* local) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) < 0) return Fail();
  FromHost(address, local);
  return 0;
}

int PLAT_SocketLookupHost(const char* name, uint8_t address[4]) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* answer = nullptr;
  // A null name, a failed lookup or an empty answer all report PLAT_WSAHOST_NOT_FOUND.
  if (!name || getaddrinfo(name, nullptr, &hints, &answer) != 0 || !answer) {
    t_lastError = PLAT_WSAHOST_NOT_FOUND;
    return -1;
  }
  const auto* first = reinterpret_cast<const sockaddr_in*>(answer->ai_addr);
  // Only the first address of the answer is used.
  std::memcpy(address, &first->sin_addr.s_addr, 4);
  freeaddrinfo(answer);
  return 0;
}

int32_t PLAT_SocketLastError() { return t_lastError; }

void PLAT_SocketSetLastError(int32_t code) { t_lastError = code; }

uint16_t PLAT_HostToNet16(uint16_t value) { return htons(value); }

uint16_t PLAT_NetToHost16(uint16_t value) { return ntohs(value); }
