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
using worldtest::PortOf;
using worldtest::Pump;
using worldtest::WorldClient;
using worldtest::WorldFolder;
using STREAMS = ChildProcess::STREAMS;

// Counts substring matches, not whole lines, so "Net Driver" also matches "Net Driver: READY!".
// The tests use it to demand that a message appears exactly once, or not at all.
size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Runs zorbelix_server with `args` to its end; its exit status, and both output streams in `lines`.
int RunServer(const std::vector<std::string>& args, std::vector<std::string>* lines) {
  // Both streams are captured, so an error the server prints on stderr also lands in `lines`.
  ChildProcess run(ZORBELIX_SERVER, args, "", STREAMS::STDOUT_AND_STDERR);
  // The lines are read only after Wait returns, so they hold all the output up to the process's
  // end.
  const int status = run.Wait(seconds(30));
  *lines = run.Lines();
  return status;
}

// Ends every line with "\n", so an empty vector gives "". A single line "x" gives "x\n", which the
// kick test compares against exactly.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Stops the server with SIGTERM and demands exit status 0. The log must show each driver message
// once, and no line after the first "REMOVED !" may mention "Net Driver".
TEST(WorldOperator, TheLogShowsOneStartAndNothingOfTheDriverAfterItsRemoval) {
  WorldFolder folder;
  ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"}, "", STREAMS::STDOUT_AND_STDERR);
  // The test goes on only once PortOf yields a nonzero port, that is, once the server listens.
  ASSERT_NE(PortOf(&server), 0);
  server.Signal(SIGTERM);
  ASSERT_EQ(server.Wait(seconds(20)), 0);
  const auto lines = server.Lines();
  EXPECT_EQ(CountContaining(lines, "Net Driver LOG file"), 1u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "Net Driver: Starting up..."), 1u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "Net Driver: READY!"), 1u) << Joined(lines);
  // Only the first line containing "REMOVED !" counts; the check below looks only at the lines
  // after it.
  const auto removed = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("REMOVED !") != std::string::npos; });
  ASSERT_NE(removed, lines.end());
  // If "REMOVED !" is the last line, the range is empty and the count is 0, which passes.
  EXPECT_EQ(CountContaining(std::vector<std::string>(removed + 1, lines.end()), "Net Driver"), 0u) << Joined(lines);
}

TEST(WorldOperator, APortInUseIsNamedOnceWithTheReason) {
  // The second server gets its own folder, so its database and control socket differ from the
  // first's. The refusal can then only come from the port, not from the one-server-per-database
  // rule.
  WorldFolder folder, second;
  ChildProcess first(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
  const uint16_t port = PortOf(&first);
  ASSERT_NE(port, 0);
  std::vector<std::string> lines;
  EXPECT_EQ(RunServer({"--config", second.Config(), "--port", std::to_string(port)}, &lines), 1);
  const std::string expected = "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": the port is in use";
  EXPECT_EQ(CountContaining(lines, expected), 1u) << Joined(lines);
  // No lower-level messages may appear beside that sentence, so the reason is named once.
  EXPECT_EQ(CountContaining(lines, "Bind failed"), 0u) << Joined(lines);
  EXPECT_EQ(CountContaining(lines, "cannot start the network driver"), 0u) << Joined(lines);
}

// A database that is not one, or only a piece of one: serving and the account commands both name
// the file and say what is wrong with it, once.
TEST(WorldOperator, ADamagedDatabaseIsNamedWithTheReason) {
  // Forty accounts with 90-character hashes grow the file past 8192 bytes. The inner scope closes
  // the store before the file is read.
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
  // Keeps the 5000-byte cut below the file's end, so the truncated copy really loses data.
  ASSERT_GT(bytes.size(), 8192u);
  const struct {
    const char* what;
    std::string content;
  } damaged[] = {
      {"garbage", std::string(3000, 'x')},
      {"truncated", bytes.substr(0, 5000)},
  };
  // The damage goes to a separate broken.db, so the real database stays intact for the config.
  const std::filesystem::path file = std::filesystem::path(folder.Database()).parent_path() / "broken.db";
  for (const auto& d : damaged) {
    // Each damaged form runs twice, once serving (no extra words) and once with "user list": four
    // runs in all.
    for (const std::vector<std::string>& command : {std::vector<std::string>{}, std::vector<std::string>{"user", "list"}}) {
      SCOPED_TRACE(std::string(d.what) + (command.empty() ? " serving" : " user list"));
      // trunc replaces the previous run's content with this run's bytes.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << d.content;
      // Removes any SQLite side files an earlier run could leave beside broken.db, so each run
      // reads only the bytes just written.
      std::filesystem::remove(file.string() + "-wal");
      std::filesystem::remove(file.string() + "-shm");
      // --db points the server at broken.db instead of the config's database.
      std::vector<std::string> args = {"--config", folder.Config(), "--port", "0", "--db", file.string()};
      args.insert(args.end(), command.begin(), command.end());
      std::vector<std::string> lines;
      EXPECT_EQ(RunServer(args, &lines), 1);
      ASSERT_EQ(lines.size(), 1u) << Joined(lines);
      EXPECT_NE(lines[0].find("the database " + file.string() + " "), std::string::npos) << lines[0];
      // Either wording is accepted, since garbage and a truncated file may be reported
      // differently.
      const bool named = lines[0].find("is not a database") != std::string::npos ||
                         lines[0].find("is damaged") != std::string::npos;
      EXPECT_TRUE(named) << lines[0];
    }
  }
}

// A running server with Anna and Bob on layer 0, and the operator's commands for it.
class ControlTest : public testing::Test {
 protected:
  // Both clients register, one after the other, and each must have a positive LoginResult before
  // the fixture goes on.
  void SetUp() override {
    server_ = std::make_unique<ChildProcess>(ZORBELIX_SERVER, std::vector<std::string>{"--config", folder_.Config(), "--port", "0"});
    const uint16_t port = PortOf(server_.get());
    ASSERT_NE(port, 0);
    anna_ = std::make_unique<WorldClient>(port);
    bob_ = std::make_unique<WorldClient>(port);
    for (auto [client, name] : {std::pair{anna_.get(), "Anna"}, std::pair{bob_.get(), "Bob"}}) {
      client->Register(name, "geheim1");
      ASSERT_TRUE(Pump({client}, [&] { return client->LoginResult() > 0; }));
    }
  }
  // Runs `zorbelix_server --config world.ini WORDS...`; its exit status, its output in *lines.
  int Operator(const std::vector<std::string>& words, std::vector<std::string>* lines) {
    // The same config as the running server, so the command finds the same database and the
    // control socket beside it.
    std::vector<std::string> args = {"--config", folder_.Config()};
    args.insert(args.end(), words.begin(), words.end());
    return RunServer(args, lines);
  }
  // Returns every message box received so far, so its size counts boxes cumulatively.
  std::vector<ZBXM_MESSAGEBOX> Boxes(const WorldClient& c) const { return c.Received<ZBXM_MESSAGEBOX>(ZBXMSG_MESSAGEBOX); }

  // Members are destroyed in reverse order: the clients first, then the server process, and the
  // folder last.
  WorldFolder folder_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<WorldClient> anna_, bob_;
};

TEST_F(ControlTest, TheControlSocketIsTheOwnersAloneAndOneServerPerDatabase) {
  // The control socket's path is the database's path with "-control" appended.
  const auto permissions = std::filesystem::status(folder_.Database() + "-control").permissions();
  EXPECT_EQ(permissions, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::vector<std::string> lines;
  EXPECT_EQ(RunServer({"--config", folder_.Config(), "--port", "0"}, &lines), 1);
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(lines[0], "zorbelix_server: cannot open the control socket " + folder_.Database() +
                          "-control: another process listens there (is another server running on this database?)");
}

TEST_F(ControlTest, StatusShowsUsersPerLayerUptimeAndMessagesPerSecond) {
  // Four ZBXM_FACE messages give the server traffic; the rate line below is checked only for its
  // prefix.
  for (int i = 0; i < 4; ++i) anna_->Send(ZBXM_FACE{static_cast<int32_t>(anna_->id), i});
  std::vector<std::string> lines;
  ASSERT_EQ(Operator({"status"}, &lines), 0) << Joined(lines);
  ASSERT_EQ(lines.size(), 5u) << Joined(lines);
  // rfind with start 0 is a prefix test. Only the start of the uptime is fixed; the rest varies.
  EXPECT_EQ(lines[0].rfind("uptime 0:00:", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "users 2 of 3");
  EXPECT_EQ(lines[2], "layer 0: 2 users");
  EXPECT_EQ(lines[3], "layer 1: 0 users");
  EXPECT_EQ(lines[4].rfind("messages per second: ", 0), 0u) << lines[4];
}

TEST_F(ControlTest, AnAnnouncementFillsTheMessageBoxForEveryoneAndLongerOnesAreRefused) {
  // Six box lines of text with an umlaut, typed in UTF-8; the clients get Windows-1252.
  std::string text;
  // Appends sentences until the text reaches at least 340 bytes, counted in UTF-8, where each
  // umlaut pair takes 4 bytes. pop_back drops the trailing space.
  for (int i = 0; text.size() < 340; ++i) text += "Gr\xC3\xBC\xC3\x9F" "e Nummer " + std::to_string(i) + " an alle hier. ";
  text.pop_back();
  std::vector<std::string> lines;
  ASSERT_EQ(Operator({"announce", text}, &lines), 0) << Joined(lines);
  for (WorldClient* c : {anna_.get(), bob_.get()}) {
    ASSERT_TRUE(Pump({c}, [&] { return Boxes(*c).size() == 1; }));
    const ZBXM_MESSAGEBOX box = Boxes(*c)[0];
    std::string joined;
    // Joins the box lines with one space after each non-empty line; pop_back removes the last
    // space. This matches only if the server broke the text at spaces.
    for (const auto& line : box.lines) joined += std::string(line) + (line[0] ? " " : "");
    joined.pop_back();
    std::string expected = text;
    // Each 4-byte UTF-8 sequence becomes its 2-byte Windows-1252 form; the loop repeats until none
    // is left.
    for (size_t at; (at = expected.find("\xC3\xBC\xC3\x9F")) != std::string::npos;) expected.replace(at, 4, "\xFC\xDF");
    EXPECT_EQ(joined, expected);
    // Index 5 is the sixth box line; it must hold text.
    EXPECT_GT(std::string(box.lines[5]).size(), 0u);
  }
  // The log carries the text in UTF-8.
  EXPECT_FALSE(server_->WaitForLine("announcement of the operator: " + text, seconds(5)).empty());
  const struct {
    std::string text;
    const char* reason;
  } refused[] = {
      {std::string(500, 'x'), "the announcement needs more than the message box's 8 lines of 59 characters"},
      {"Hallo \xE2\x98\xBA", "the announcement cannot be shown: the character \"\xE2\x98\xBA\" has no Windows-1252 form"},
  };
  for (const auto& r : refused) {
    // `lines` is reused. Each refusal exits with status 1 and prints exactly one line.
    EXPECT_EQ(Operator({"announce", r.text}, &lines), 1);
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_NE(lines[0].find(r.reason), std::string::npos) << lines[0];
  }
  worldtest::Settle({anna_.get()});
  // Still one box after settling: the refused announcements reached no client.
  EXPECT_EQ(Boxes(*anna_).size(), 1u);
}

TEST_F(ControlTest, KickDisconnectsTheUserNamed) {
  std::vector<std::string> lines;
  // The registered name is "Anna"; "anna" still finds her, so the name is matched without regard
  // to case.
  ASSERT_EQ(Operator({"kick", "anna"}, &lines), 0) << Joined(lines);
  EXPECT_TRUE(Pump({anna_.get()}, [&] { return anna_->Lost(); }));
  EXPECT_TRUE(anna_->HasLine("Du wurdest vom Betreiber hinausgeworfen."));
  EXPECT_FALSE(bob_->Lost());
  // An unknown name fails with status 1 and one line prefixed "zorbelix_server: ".
  EXPECT_EQ(Operator({"kick", "Nobody"}, &lines), 1);
  EXPECT_EQ(Joined(lines), "zorbelix_server: Nobody is not logged in\n");
}

TEST_F(ControlTest, ShutdownCountsDownForThePlayersThenStopsCleanly) {
  std::vector<std::string> lines;
  ASSERT_EQ(Operator({"shutdown", "6"}, &lines), 0) << Joined(lines);
  EXPECT_EQ(Joined(lines), "the server stops in 6 s\n");
  // The first box shows the full 6 seconds; the line for 5 below shows that the countdown steps
  // down.
  ASSERT_TRUE(Pump({anna_.get()}, [&] { return Boxes(*anna_).size() == 1; }));
  EXPECT_STREQ(Boxes(*anna_)[0].lines[0], "Der Server wird in 6 Sekunden beendet.");
  EXPECT_TRUE(Pump({anna_.get()}, [&] { return anna_->HasLine("Der Server wird in 5 Sekunden beendet."); }));
  // The larger limit covers the six-second countdown before the connection drops.
  EXPECT_TRUE(Pump({anna_.get()}, [&] { return anna_->Lost(); }, 10000));
  EXPECT_EQ(server_->Wait(seconds(10)), 0);
  EXPECT_FALSE(server_->WaitForLine(") left the world", seconds(1)).empty());
  // A clean stop removes the control socket file, so the status command below has nothing to
  // reach.
  EXPECT_FALSE(std::filesystem::exists(folder_.Database() + "-control"));
  // With the server gone, the commands say that nobody listens.
  EXPECT_EQ(Operator({"status"}, &lines), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot reach the server at its control socket"), std::string::npos) << lines[0];
}

}  // namespace
