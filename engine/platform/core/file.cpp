// Low-level binary files behind plat_file.h.
#include "engine/platform/plat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/platform/plat_path.h"

namespace {
// Per thread, so PLAT_LastError reports the calling thread's own last failure.
thread_local int t_lastError = 0;

// Copies errno straight away, before later calls can change it.
int Fail() {
  t_lastError = errno;
  return -1;
}

// A name that cannot be mapped into the buffer is reported as ENAMETOOLONG.
bool Map(const char* name, char* out, size_t size) {
  if (PLAT_MapPath(name, out, size) == 0) return true;
  t_lastError = ENAMETOOLONG;
  return false;
}
}  // namespace

int PLAT_FileOpen(const char* path, unsigned flags) {
  char mapped[4096];
  if (!path) {
    t_lastError = EINVAL;
    return -1;
  }
  if (!Map(path, mapped, sizeof mapped)) return -1;
  int mode = O_CLOEXEC;
  bool read = flags & PLAT_OPEN_READ, write = flags & PLAT_OPEN_WRITE;
  // With neither PLAT_OPEN_READ nor PLAT_OPEN_WRITE the file opens read-only.
  mode |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (flags & PLAT_OPEN_CREATE) mode |= O_CREAT;
  if (flags & PLAT_OPEN_TRUNCATE) mode |= O_TRUNC;
  if (flags & PLAT_OPEN_APPEND) mode |= O_APPEND;
  // New files get the usual permissions less the process's umask, like any other program's files;
  // private ones are made new (never through a link or over another file) for the owner alone.
  mode_t permissions = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
  if (flags & PLAT_OPEN_PRIVATE) {
    // O_EXCL with O_CREAT fails when anything, a symbolic link included, already has the name.
    mode |= O_CREAT | O_EXCL;
    permissions = S_IRUSR | S_IWUSR;
  }
  int fd = open(mapped, mode, permissions);
  if (fd < 0) return Fail();
  struct stat info;
  // A folder can be opened read-only, so it is refused here with EISDIR.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    t_lastError = EISDIR;
    return -1;
  }
  return fd;
}

int PLAT_FileClose(int fd) { return close(fd) == 0 ? 0 : Fail(); }

int64_t PLAT_FileRead(int fd, void* buffer, uint64_t count) {
  ssize_t done;
  // Retried only on EINTR; the count may be short, and 0 means end of file.
  do {
    done = read(fd, buffer, count);
  } while (done < 0 && errno == EINTR);
  return done < 0 ? Fail() : done;
}

// A short write returns the count done; the caller must write the rest.
int64_t PLAT_FileWrite(int fd, const void* buffer, uint64_t count) {
  ssize_t done;
  do {
    done = write(fd, buffer, count);
  } while (done < 0 && errno == EINTR);
  return done < 0 ? Fail() : done;
}

// Positions are always counted from the start of the file.
int PLAT_FileSeek(int fd, int64_t position) {
  return lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0 ? Fail() : 0;
}

int64_t PLAT_FileSizeOf(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return Fail();
  return static_cast<int64_t>(info.st_size);
}

int PLAT_FileDelete(const char* path) {
  char mapped[4096];
  if (!path || !Map(path, mapped, sizeof mapped)) return -1;
  return unlink(mapped) == 0 ? 0 : Fail();
}

int PLAT_FileRename(const char* from, const char* to) {
  char mappedFrom[4096], mappedTo[4096];
  if (!from || !to || !Map(from, mappedFrom, sizeof mappedFrom) || !Map(to, mappedTo, sizeof mappedTo)) return -1;
  return std::rename(mappedFrom, mappedTo) == 0 ? 0 : Fail();
}

int PLAT_PathSync(const char* path) {
  char mapped[4096];
  if (!path || !Map(path, mapped, sizeof mapped)) return -1;
  // A read-only open works for folders too, so this can flush a folder's entries as well as a
  // file.
  const int fd = open(mapped, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail();
  const int result = fsync(fd) == 0 ? 0 : Fail();
  close(fd);
  return result;
}

int PLAT_LastError() { return t_lastError; }

// Read-only file systems count as permission errors alongside EACCES and EPERM.
bool PLAT_IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }
