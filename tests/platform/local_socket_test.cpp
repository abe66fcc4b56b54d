// Local stream sockets: owner-only socket files, paths longer than a socket address, files in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/plat_local_socket.h"
#include "tests/platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Listens at `path`, connects to it and sends one byte across; true when it arrives.
bool RoundTrip(const std::string& path) {
  // Listens, connects and accepts, then sends one byte. Any failed step ends the chain, so arrived
  // is true only when the 'x' came through.
  PLAT_LOCAL_ERROR error;
  const PLAT_Socket listener = PLAT_LocalListen(path.c_str(), &error);
  EXPECT_NE(listener, PLAT_NO_SOCKET) << PLAT_LocalErrorText(error);
  if (listener == PLAT_NO_SOCKET) return false;
  const PLAT_Socket client = PLAT_LocalConnect(path.c_str(), &error);
  EXPECT_NE(client, PLAT_NO_SOCKET) << PLAT_LocalErrorText(error);
  PLAT_Socket server = PLAT_NO_SOCKET;
  // Accept is retried up to 100 times, each after waiting up to 20 ms for the listener to become
  // readable, which is about two seconds in all.
  for (int tries = 0; tries < 100 && server == PLAT_NO_SOCKET; ++tries) {
    PLAT_SocketWait(listener, PLAT_WAIT_READ, 20);
    server = PLAT_LocalAccept(listener);
  }
  char received = 0;
  const bool arrived = client != PLAT_NO_SOCKET && server != PLAT_NO_SOCKET &&
                       PLAT_SocketSend(client, "x", 1) == 1 && PLAT_SocketWait(server, PLAT_WAIT_READ, 2000) > 0 &&
                       PLAT_SocketRecv(server, &received, 1) == 1 && received == 'x';
  // Every socket that was opened is closed, whether or not the byte arrived.
  for (PLAT_Socket s : {client, server, listener}) {
    if (s != PLAT_NO_SOCKET) PLAT_SocketClose(s);
  }
  return arrived;
}

}  // namespace

TEST(LocalSocket, TheSocketFileIsForItsOwnerAlone) {
  ScratchDir dir;
  const std::string path = (dir.path() / "control").string();
  ASSERT_TRUE(RoundTrip(path));
  PLAT_LOCAL_ERROR error;
  // Listening again at the same path after RoundTrip succeeds. The socket file's permissions,
  // masked to all, must be owner read and write only.
  const PLAT_Socket listener = PLAT_LocalListen(path.c_str(), &error);
  ASSERT_NE(listener, PLAT_NO_SOCKET) << PLAT_LocalErrorText(error);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  PLAT_SocketClose(listener);
  // PLAT_LocalRemove deletes the socket file, which the exists check confirms.
  PLAT_LocalRemove(path.c_str());
  EXPECT_FALSE(fs::exists(path));
}

TEST(LocalSocket, APathLongerThanASocketAddressIsReachedThroughItsFolder) {
  ScratchDir dir;
  const fs::path deep = dir.path() / std::string(60, 'f') / std::string(60, 'g');
  fs::create_directories(deep);
  const std::string path = (deep / "world.db-control").string();
  // The path is more than 108 bytes, the size of sun_path in a Linux sockaddr_un, so it cannot go
  // whole into the socket address.
  ASSERT_GT(path.size(), 108u);
  EXPECT_TRUE(RoundTrip(path));
  EXPECT_TRUE(fs::is_socket(path));
}

TEST(LocalSocket, AFileInTheWayOrANameThatCannotFitIsRefused) {
  ScratchDir dir;
  const std::string plain = (dir.path() / "plain").string();
  std::ofstream(plain) << "data";
  PLAT_LOCAL_ERROR error;
  // An ordinary file at the path is not replaced; listening fails with NOT_A_SOCKET.
  EXPECT_EQ(PLAT_LocalListen(plain.c_str(), &error), PLAT_NO_SOCKET);
  EXPECT_EQ(error, PLAT_LOCAL_ERROR::NOT_A_SOCKET);
  // A single 120-byte name cannot fit a socket address even when taken relative to its folder.
  const std::string longName = (dir.path() / std::string(120, 'n')).string();
  EXPECT_EQ(PLAT_LocalListen(longName.c_str(), &error), PLAT_NO_SOCKET);
  EXPECT_EQ(error, PLAT_LOCAL_ERROR::PATH_TOO_LONG);
  // Nothing listens at nobody, so connecting reports NO_LISTENER.
  EXPECT_EQ(PLAT_LocalConnect((dir.path() / "nobody").c_str(), &error), PLAT_NO_SOCKET);
  EXPECT_EQ(error, PLAT_LOCAL_ERROR::NO_LISTENER);
}
