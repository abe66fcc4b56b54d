// The world server as a process under a crowd of bots, killed while users play, and with bots that
// send garbage. Everything runs on 127.0.0.1 with bounded times.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "tests/support/child_process.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A scratch world: one open 30 x 30 layer with item spawns, fast password hashing, and rates a
// crowd of bots stays within.
class World {
 public:
  World() {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("world_load_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    std::ofstream layer(folder_ / "0.wld");
    layer << "layer 0\nsize 30 30\n";
    for (int y = 0; y < 30; ++y) layer << "row " << (y == 0 ? std::string(30, '#') : "#" + std::string(29, '.')) << "\n";
    layer << "start 5 5\nstart 6 5\n";
    for (int i = 0; i < 20; ++i) layer << "spawn " << 2 + i << " " << 3 + i << " " << i << "\n";
    layer.close();
    std::ofstream ini(folder_ / "world.ini");
    ini << "[server]\nmax_users=250\npassword_cost=minimum\n[rates]\nchat_lines=30\nmoves=60\nbad_messages=10\n"
           "[layers]\ncount=1\nlayer_0=0.wld\n";
  }
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Config() const { return (folder_ / "world.ini").string(); }
  std::string Database() const { return (folder_ / "world.db").string(); }

 private:
  std::filesystem::path folder_;
};

// Starts zorbelix_server on a free port; the port, or 0.
uint16_t StartServer(ChildProcess* server) {
  const std::string line = server->WaitForLine("listening on port ", seconds(20));
  return line.empty() ? 0 : static_cast<uint16_t>(std::stoi(line.substr(line.find("port ") + 5)));
}

std::vector<std::string> ServerArgs(const World& world) { return {"--config", world.Config(), "--port", "0"}; }

// Logged-in users of the server, counted from its log.
int LoggedIn(ChildProcess* server) {
  int count = 0;
  for (const std::string& line : server->Lines()) count += line.find(" logged in as user ") != std::string::npos ? 1 : 0;
  return count;
}

// The crowd: 250 bots; the sanitizer build, several times slower, runs a smaller one.
TEST(WorldLoad, ACrowdOfBotsLosesNothingAndTheServerStaysFlat) {
  World world;
  ChildProcess server(ZORBELIX_SERVER, ServerArgs(world));
  const uint16_t port = StartServer(&server);
  ASSERT_NE(port, 0);
  // The bot prints its summary on standard output; the child runner reads standard error, so the
  // summary goes through a file.
  const std::string out = world.Database() + ".summary";
  ChildProcess bots("/bin/sh", {"-c", std::string(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) +
                                          " --users " + std::to_string(WORLD_LOAD_USERS) + " --register --duration 12 --rate chat=6,move=12,item=2,give=1"
                                          " --world " + world.Config() + " > " + out});
  // Memory after warm-up (every bot logged in and three seconds played) and at the end.
  long warm = 0;
  long last = 0;
  const auto start = std::chrono::steady_clock::now();
  auto allIn = start;
  while (bots.Wait(milliseconds(250)) < 0 && std::chrono::steady_clock::now() - start < seconds(150)) {
    last = server.StatusKiB("VmRSS");
    if (allIn == start && LoggedIn(&server) == WORLD_LOAD_USERS) allIn = std::chrono::steady_clock::now();
    if (warm == 0 && allIn != start && std::chrono::steady_clock::now() - allIn > seconds(3)) warm = last;
  }
  const int status = bots.Wait(seconds(1));
  std::ifstream in(out);
  const std::string summary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << summary;
  const std::string users = std::to_string(WORLD_LOAD_USERS);
  EXPECT_NE(summary.find("users: " + users + ", logged in " + users + ", refused 0, unexpected disconnects 0"),
            std::string::npos) << summary;
  EXPECT_NE(summary.find("(0 lost)"), std::string::npos) << summary;
  std::printf("%s", summary.c_str());
  std::printf("server memory: %ld KiB after warm-up, %ld KiB at the end\n", warm, last);
  ASSERT_GT(warm, 0);
  // The sanitizer build keeps freed memory in quarantine, so only the plain build's figure says
  // whether the server grows.
  if (WORLD_LOAD_CHECK_MEMORY) {
    EXPECT_LT(last, warm + 4 * 1024) << "the server grew by more than 4 MiB after warm-up";
  }
  EXPECT_TRUE(server.Running());
}

TEST(WorldLoad, BotsSendingGarbageAreCutOffWhileTheOthersGoOn) {
  World world;
  ChildProcess server(ZORBELIX_SERVER, ServerArgs(world));
  const uint16_t port = StartServer(&server);
  ASSERT_NE(port, 0);
  const std::string out = world.Database() + ".summary";
  ChildProcess bots("/bin/sh", {"-c", std::string(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) +
                                          " --users 30 --garbage 5 --register --duration 4 --rate chat=30,move=20"
                                          " --world " + world.Config() + " > " + out});
  const int status = bots.Wait(seconds(90));
  std::ifstream in(out);
  const std::string summary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << summary;
  EXPECT_NE(summary.find("unexpected disconnects 0, garbage senders cut off 5"), std::string::npos) << summary;
  EXPECT_NE(summary.find("(0 lost)"), std::string::npos) << summary;
  EXPECT_TRUE(server.Running());
}

}  // namespace
