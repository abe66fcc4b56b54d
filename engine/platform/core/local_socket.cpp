// Unix-domain stream sockets behind plat_local_socket.h.
#include "engine/platform/plat_local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The socket address of a path. A path too long for the address is reached through its folder,
// held open while the address is used: "/proc/self/fd/N/NAME" names the same file.
class LocalAddress {
 public:
  // When neither form fits, sun_path stays empty and Usable is false.
  explicit LocalAddress(const char* path) {
    std::memset(&address_, 0, sizeof address_);
    address_.sun_family = AF_UNIX;
    if (Fits(path)) {
      std::strcpy(address_.sun_path, path);
      return;
    }
    const char* slash = std::strrchr(path, '/');
    // A path without a folder, or ending in '/', has no name to reach through a folder.
    if (!slash || slash[1] == 0) return;
    // A name just under the root keeps "/" as its folder.
    const std::string folder(path, slash == path ? 1 : static_cast<size_t>(slash - path));
    // An O_PATH descriptor serves only to name the folder in path lookups.
    folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return;
    // With folder descriptor 5 and name "game.sock" the address becomes
    // "/proc/self/fd/5/game.sock".
    const std::string viaFolder = "/proc/self/fd/" + std::to_string(folder_) + "/" + (slash + 1);
    if (Fits(viaFolder.c_str())) std::strcpy(address_.sun_path, viaFolder.c_str());
  }
  // The folder descriptor must stay open while bind or connect uses the address, so callers keep
  // the object for the whole call.
  ~LocalAddress() {
    if (folder_ >= 0) close(folder_);
  }
  // Not copyable, so `folder_` is closed exactly once.
  LocalAddress(const LocalAddress&) = delete;
  LocalAddress& operator=(const LocalAddress&) = delete;

  // False when the path cannot be put into a socket address at all.
  bool Usable() const { return address_.sun_path[0] != 0; }
  const sockaddr_un& Get() const { return address_; }

 private:
  bool Fits(const char* path) const { return std::strlen(path) < sizeof address_.sun_path; }

  sockaddr_un address_;
  int folder_ = -1;
};

// ENOENT and ECONNREFUSED both mean no listener: no socket file, or a file nobody accepts on.
PLAT_LOCAL_ERROR ErrorOf(int value) {
  switch (value) {
    case EADDRINUSE:
      return PLAT_LOCAL_ERROR::IN_USE;
    case ENOENT:
    case ECONNREFUSED:
      return PLAT_LOCAL_ERROR::NO_LISTENER;
    case EACCES:
    case EPERM:
    case EROFS:
      return PLAT_LOCAL_ERROR::ACCESS;
    case ENOTSOCK:
      return PLAT_LOCAL_ERROR::NOT_A_SOCKET;
    case ENAMETOOLONG:
      return PLAT_LOCAL_ERROR::PATH_TOO_LONG;
    default:
      return PLAT_LOCAL_ERROR::OTHER;
  }
}

// Closes `fd` when one was made, stores the reason and returns PLAT_NO_SOCKET; `error` must not be
// null.
PLAT_Socket Failed(int fd, PLAT_LOCAL_ERROR reason, PLAT_LOCAL_ERROR* error) {
  if (fd >= 0) close(fd);
  *error = reason;
  return PLAT_NO_SOCKET;
}

// Connects `fd` to `address`; 0, or the errno of the failure.
int ConnectTo(int fd, const sockaddr_un& address) {
  int result;
  do {
    result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result < 0 && errno == EINTR);
  // errno is returned at once, before close or other calls can change it.
  return result < 0 ? errno : 0;
}

}  // namespace

PLAT_Socket PLAT_LocalListen(const char* path, PLAT_LOCAL_ERROR* error) {
  const LocalAddress local(path);
  if (!local.Usable()) return Failed(-1, PLAT_LOCAL_ERROR::PATH_TOO_LONG, error);
  const sockaddr_un& address = local.Get();
  struct stat found;
  // lstat on the path itself, so a link there counts as a file that is not a socket.
  if (lstat(path, &found) == 0) {
    if (!S_ISSOCK(found.st_mode)) return Failed(-1, PLAT_LOCAL_ERROR::NOT_A_SOCKET, error);
    // A socket file: in use when someone answers, else left behind and replaced.
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Probe: a connection means a live listener; ECONNREFUSED means a socket file left behind;
    // other failures are reported as they are.
    const int refused = probe < 0 ? errno : ConnectTo(probe, address);
    if (probe >= 0) close(probe);
    if (refused == 0) return Failed(-1, PLAT_LOCAL_ERROR::IN_USE, error);
    if (refused != ECONNREFUSED) return Failed(-1, ErrorOf(refused), error);
    // Removing the stale file lets bind create a new one instead of failing with EADDRINUSE.
    unlink(path);
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Failed(-1, ErrorOf(errno), error);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) return Failed(fd, ErrorOf(errno), error);
  // Nobody can connect before listen(): the permissions are in place before anyone could.
  if (chmod(path, S_IRUSR | S_IWUSR) < 0 || listen(fd, 8) < 0) {
    // The reason is taken before unlink, which may change errno, and unlink removes the socket
    // file bind created.
    const PLAT_LOCAL_ERROR reason = ErrorOf(errno);
    unlink(path);
    return Failed(fd, reason, error);
  }
  *error = PLAT_LOCAL_ERROR::NONE;
  return fd;
}

// poll with a 0 timeout only checks for a waiting client; PLAT_NO_SOCKET when none waits or accept
// fails.
PLAT_Socket PLAT_LocalAccept(PLAT_Socket listener) {
  pollfd entry{listener, POLLIN, 0};
  if (poll(&entry, 1, 0) <= 0 || !(entry.revents & POLLIN)) return PLAT_NO_SOCKET;
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? PLAT_NO_SOCKET : fd;
}

PLAT_Socket PLAT_LocalConnect(const char* path, PLAT_LOCAL_ERROR* error) {
  const LocalAddress local(path);
  if (!local.Usable()) return Failed(-1, PLAT_LOCAL_ERROR::PATH_TOO_LONG, error);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Failed(-1, ErrorOf(errno), error);
  // A refused or missing listener gives NO_LISTENER through ErrorOf.
  if (const int failure = ConnectTo(fd, local.Get()); failure != 0) return Failed(fd, ErrorOf(failure), error);
  *error = PLAT_LOCAL_ERROR::NONE;
  return fd;
}

// Only a socket file is removed; any other file at the path stays.
void PLAT_LocalRemove(const char* path) {
  struct stat found;
  if (lstat(path, &found) == 0 && S_ISSOCK(found.st_mode)) unlink(path);
}

// Fixed strings; the caller does not free them.
const char* PLAT_LocalErrorText(PLAT_LOCAL_ERROR error) {
  switch (error) {
    case PLAT_LOCAL_ERROR::NONE:
      return "no error";
    case PLAT_LOCAL_ERROR::PATH_TOO_LONG:
      return "the file name does not fit a socket address, even through its folder";
    case PLAT_LOCAL_ERROR::IN_USE:
      return "another process listens there";
    case PLAT_LOCAL_ERROR::NOT_A_SOCKET:
      return "a file that is not a socket is in the way";
    case PLAT_LOCAL_ERROR::NO_LISTENER:
      return "nothing listens there";
    case PLAT_LOCAL_ERROR::ACCESS:
      return "permission denied";
    default:
      return "socket error";
  }
}
