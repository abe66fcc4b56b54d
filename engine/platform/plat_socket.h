// IPv4 TCP stream sockets of the host. A failing call leaves a WinSock-style error number for the
// calling thread (PLAT_SocketLastError), so that the engine reports failures in those terms.
#pragma once
#include <cstdint>

// A socket handle; PLAT_NO_SOCKET marks none.
typedef int32_t PLAT_Socket;
constexpr PLAT_Socket PLAT_NO_SOCKET = -1;

constexpr uint16_t PLAT_AF_INET = 2;

// An IPv4 socket address in the classic 16-byte layout.
struct PLAT_SockAddrIn {
  uint16_t family;     // PLAT_AF_INET
  uint16_t port;       // network byte order
  uint8_t address[4];  // in written (dotted) order
  uint8_t zero[8];
};

// Readiness a wait asks for; any combination.
enum PLAT_SocketWaitFor : unsigned {
  PLAT_WAIT_READ = 1,   // data, an incoming connection or the peer's close can be taken
  PLAT_WAIT_WRITE = 2,  // data can be sent (a connect has completed)
};

// WinSock error numbers that the mapping produces.
enum PLAT_SocketErrorCode : int32_t {
  PLAT_WSAEINTR = 10004,
  PLAT_WSAEACCES = 10013,
  PLAT_WSAEFAULT = 10014,
  PLAT_WSAEINVAL = 10022,
  PLAT_WSAEMFILE = 10024,
  PLAT_WSAEWOULDBLOCK = 10035,
  PLAT_WSAEINPROGRESS = 10036,
  PLAT_WSAEALREADY = 10037,
  PLAT_WSAENOTSOCK = 10038,
  PLAT_WSAEDESTADDRREQ = 10039,
  PLAT_WSAEMSGSIZE = 10040,
  PLAT_WSAEPROTOTYPE = 10041,
  PLAT_WSAENOPROTOOPT = 10042,
  PLAT_WSAEPROTONOSUPPORT = 10043,
  PLAT_WSAEOPNOTSUPP = 10045,
  PLAT_WSAEAFNOSUPPORT = 10047,
  PLAT_WSAEADDRINUSE = 10048,
  PLAT_WSAEADDRNOTAVAIL = 10049,
  PLAT_WSAENETDOWN = 10050,
  PLAT_WSAENETUNREACH = 10051,
  PLAT_WSAENETRESET = 10052,
  PLAT_WSAECONNABORTED = 10053,
  PLAT_WSAECONNRESET = 10054,
  PLAT_WSAENOBUFS = 10055,
  PLAT_WSAEISCONN = 10056,
  PLAT_WSAENOTCONN = 10057,
  PLAT_WSAESHUTDOWN = 10058,
  PLAT_WSAETIMEDOUT = 10060,
  PLAT_WSAECONNREFUSED = 10061,
  PLAT_WSAEHOSTUNREACH = 10065,
  PLAT_WSANOTINITIALISED = 10093,
  PLAT_WSAHOST_NOT_FOUND = 11001,
};

// Starts the socket service for one user (calls nest); 0, or -1 on failure.
int PLAT_SocketStartup();
// Ends one user's hold on the socket service started by PLAT_SocketStartup.
void PLAT_SocketCleanup();

// Creates a TCP stream socket (close-on-exec, small sends go out at once); the handle or
// PLAT_NO_SOCKET. Fails with
// PLAT_WSANOTINITIALISED while the service is not started.
PLAT_Socket PLAT_SocketCreateStream();
// Connects, waiting as long as the host's own connect does; 0 or -1.
int PLAT_SocketConnect(PLAT_Socket socket, const PLAT_SockAddrIn* peer);
// Binds to a local address, allowing the port to be reused while old connections linger; 0 or -1.
int PLAT_SocketBind(PLAT_Socket socket, const PLAT_SockAddrIn* local);
// Turns a bound socket into a listening one with the given backlog; 0 or -1.
int PLAT_SocketListen(PLAT_Socket socket, int backlog);
// Takes the next incoming connection of a listening socket, filling `peer` (may be null); the new
// handle (small sends go out at once) or PLAT_NO_SOCKET.
PLAT_Socket PLAT_SocketAccept(PLAT_Socket socket, PLAT_SockAddrIn* peer);
// Waits up to `timeoutMs` until the socket is ready for any of `waitFor` (PLAT_SocketWaitFor bits);
// 1 when ready (an error or hang-up also counts as ready), 0 on time-out, -1 on failure.
int PLAT_SocketWait(PLAT_Socket socket, unsigned waitFor, uint32_t timeoutMs);
// Whether a send's bytes leave at once or may wait in the socket for the next send's.
enum PLAT_SendFlow : unsigned {
  PLAT_SEND_NOW = 0,   // pushed out at once (with whatever waits before them)
  PLAT_SEND_MORE = 1,  // may wait to leave together with the following bytes; a later NOW send pushes them
};
// Sends up to `length` bytes once, never raising a broken-pipe signal; bytes sent or -1.
int32_t PLAT_SocketSend(PLAT_Socket socket, const void* data, int32_t length, PLAT_SendFlow flow = PLAT_SEND_NOW);
// Sends what of `length` bytes fits the socket's buffer now, without waiting and never raising a
// broken-pipe signal; bytes sent (0 when the buffer is full), or -1.
int32_t PLAT_SocketSendNoWait(PLAT_Socket socket, const void* data, int32_t length);
// Receives up to `length` bytes once; bytes received, 0 when the peer has closed, or -1.
int32_t PLAT_SocketRecv(PLAT_Socket socket, void* buffer, int32_t length);
// Shuts both directions down, waking a thread blocked in a receive on it; 0 or -1.
int PLAT_SocketShutdown(PLAT_Socket socket);
// Closes the handle; 0 or -1.
int PLAT_SocketClose(PLAT_Socket socket);
// Fills `local` with the address the socket is bound to (port 0 binds get their real port); 0 or -1.
int PLAT_SocketLocalAddress(PLAT_Socket socket, PLAT_SockAddrIn* local);
// Looks up the first IPv4 address of a host name or dotted address; 0, or -1
// (PLAT_WSAHOST_NOT_FOUND) when there is none.
int PLAT_SocketLookupHost(const char* name, uint8_t address[4]);
// The WinSock-style error number of the calling thread's last failing socket call (0 if none).
int32_t PLAT_SocketLastError();
// Sets the calling thread's socket error number (as the classic service allows).
void PLAT_SocketSetLastError(int32_t code);

// Host to network byte order of a 16-bit value, and back.
uint16_t PLAT_HostToNet16(uint16_t value);
uint16_t PLAT_NetToHost16(uint16_t value);
