// The world server as an operator meets it: its log from start to stop, its messages when the port
// or the database is unusable.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/child_process.h"
#include "tests/world/world_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::WorldFolder;
using STREAMS = ChildProcess::STREAMS;

uint16_t PortOf(ChildProcess* server) {
  const std::string line = server->WaitForLine("listening on port ", seconds(20));
  return line.empty() ? 0 : static_cast<uint16_t>(std::stoi(line.substr(line.find("port ") + 5)));
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Runs zorbelix_server with `args` to its end; its exit status, and both output streams in `lines`.
int RunServer(const std::vector<std::string>& args, std::vector<std::string>* lines) {
  ChildProcess run(ZORBELIX_SERVER, args, "", STREAMS::STDOUT_AND_STDERR);
  const int status = run.Wait(seconds(30));
  *lines = run.Lines();
  return status;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(WorldOperator, TheLogShowsOneStartAndNothingOfTheDriverAfterItsRemoval) {
  WorldFolder folder;
  ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"}, "", STREAMS::STDOUT_AND_STDERR);
  ASSERT_NE(PortOf(&server), 0);
  server.Signal(SIGTERM);
  ASSERT_EQ(server.Wait(seconds(20)), 0);
  const auto lines = server.Lines();
  EXPECT_EQ(CountContaining(lines, "Net Driver LOG file"), 1u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "Net Driver: Starting up..."), 1u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "Net Driver: READY!"), 1u) << Joined(lines);
  const auto removed = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("REMOVED !") != std::string::npos; });
  ASSERT_NE(removed, lines.end());
  EXPECT_EQ(CountContaining(std::vector<std::string>(removed + 1, lines.end()), "Net Driver"), 0u) << Joined(lines);
}

TEST(WorldOperator, APortInUseIsNamedOnceWithTheReason) {
  WorldFolder folder, second;
  ChildProcess first(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
  const uint16_t port = PortOf(&first);
  ASSERT_NE(port, 0);
  std::vector<std::string> lines;
  EXPECT_EQ(RunServer({"--config", second.Config(), "--port", std::to_string(port)}, &lines), 1);
  const std::string expected = "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": the port is in use";
  EXPECT_EQ(CountContaining(lines, expected), 1u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "Bind failed"), 0u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "cannot start the network driver"), 0u) << Joined(lines);
}

// A database that is not one, or only a piece of one: serving and the account commands both name
// the file and say what is wrong with it, once.
TEST(WorldOperator, ADamagedDatabaseIsNamedWithTheReason) {
  WorldFolder folder;
  {
    SQLITE_STORE store;
    ASSERT_TRUE(store.Open(folder.Database()));
    for (int i = 0; i < 40; ++i) {
      ACCOUNT a;
      a.name = "User" + std::to_string(i);
      a.passwordHash = std::string(90, 'h');
      ASSERT_EQ(store.Create(&a), STORE_RESULT::OK);
    }
  }
  std::ifstream whole(folder.Database(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8192u);
  const struct {
    const char* what;
    std::string content;
  } damaged[] = {
      {"garbage", std::string(3000, 'x')},
      {"truncated", bytes.substr(0, 5000)},
  };
  const std::filesystem::path file = std::filesystem::path(folder.Database()).parent_path() / "broken.db";
  for (const auto& d : damaged) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{}, std::vector<std::string>{"user", "list"}}) {
      SCOPED_TRACE(std::string(d.what) + (command.empty() ? " serving" : " user list"));
      std::ofstream(file, std::ios::binary | std::ios::trunc) << d.content;
      std::filesystem::remove(file.string() + "-wal");
      std::filesystem::remove(file.string() + "-shm");
      std::vector<std::string> args = {"--config", folder.Config(), "--port", "0", "--db", file.string()};
      args.insert(args.end(), command.begin(), command.end());
      std::vector<std::string> lines;
      EXPECT_EQ(RunServer(args, &lines), 1);
      ASSERT_EQ(lines.size(), 1u) << Joined(lines);
      EXPECT_NE(lines[0].find("the database " + file.string() + " "), std::string::npos) << lines[0];
      const bool named = lines[0].find("is not a database") != std::string::npos ||
                         lines[0].find("is damaged") != std::string::npos;
      EXPECT_TRUE(named) << lines[0];
    }
  }
}

}  // namespace
