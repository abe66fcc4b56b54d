// The world server as a process under a crowd of bots, killed while users play, and with bots that
// send garbage. Everything runs on 127.0.0.1 with bounded times.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "tools/zorbelix_bot/bot_script.h"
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

// Reads a whole file; "" when it is missing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Three scripted bots: the first waits for the others, greets everyone with an umlaut line and
// tells the second something privately; the third must hear the public lines but not the private one.
TEST(WorldScript, ScriptedBotsHearPublicLinesAndOnlyThePartnerHearsAPrivateOne) {
  World world;
  ChildProcess server(ZORBELIX_SERVER, ServerArgs(world));
  const uint16_t port = StartServer(&server);
  ASSERT_NE(port, 0);
  const std::map<std::string, std::string> scripts = {
      {"anna", "expect-figure bert000 30\nexpect-figure carl000 30\nsay Gr\u00fc\u00dfe aus dem Caf\u00e9\n"
               "tell bert000 nur f\u00fcr dich\nexpect Antwort 30\nquit\n"},
      {"bert", "expect Gr\u00fc\u00dfe 30\nexpect nur f\u00fcr dich 30\nsay Antwort\nwait 300\nquit\n"},
      {"carl", "expect Gr\u00fc\u00dfe 30\nexpect Antwort 30\nwait 300\nquit\n"},
  };
  std::vector<std::unique_ptr<ChildProcess>> bots;
  for (const auto& [prefix, script] : scripts) {
    const std::string file = world.Database() + "." + prefix;
    std::ofstream(file + ".script") << script;
    bots.push_back(std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", std::string(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) +
                                                      " --users 1 --register --prefix " + prefix + " --duration 60 --script " +
                                                      file + ".script > " + file + ".out"}));
  }
  for (auto& bot : bots) EXPECT_EQ(bot->Wait(seconds(90)), 0);
  const std::string anna = ReadAll(world.Database() + ".anna.out");
  const std::string bert = ReadAll(world.Database() + ".bert.out");
  const std::string carl = ReadAll(world.Database() + ".carl.out");
  EXPECT_NE(bert.find("chat: anna000: Gr\u00fc\u00dfe aus dem Caf\u00e9"), std::string::npos) << bert;
  EXPECT_NE(bert.find("chat: Privat von anna000: nur f\u00fcr dich"), std::string::npos) << bert;
  EXPECT_NE(carl.find("chat: anna000: Gr\u00fc\u00dfe aus dem Caf\u00e9"), std::string::npos) << carl;
  EXPECT_NE(carl.find("chat: bert000: Antwort"), std::string::npos) << carl;
  EXPECT_EQ(carl.find("nur f\u00fcr dich"), std::string::npos) << carl;
  EXPECT_NE(anna.find("scripts: 0 failed, 0 unfinished"), std::string::npos) << anna;
  // Each process counts the lines its own users said and checks that they reached its own users.
  EXPECT_NE(anna.find("chat lines: 2, delivered 2 of 2 (0 lost)"), std::string::npos) << anna;
  EXPECT_NE(bert.find("chat lines: 1, delivered 1 of 1 (0 lost)"), std::string::npos) << bert;
  EXPECT_NE(carl.find("chat lines: 0, delivered 0 of 0 (0 lost)"), std::string::npos) << carl;
}

// Three users of one process say the same words: every line reaches all three, also when a user
// quits right after speaking. A command is answered by the server and is no line the layer hears.
TEST(WorldScript, ScriptedLinesAreCountedAndCheckedForEveryUserOfTheRun) {
  World world;
  ChildProcess server(ZORBELIX_SERVER, ServerArgs(world));
  const uint16_t port = StartServer(&server);
  ASSERT_NE(port, 0);
  const std::string file = world.Database() + ".trio";
  std::ofstream(file + ".script") << "say hallo\nsay /freunde\nsay hallo\nquit\n";
  ChildProcess bot("/bin/sh", {"-c", std::string(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) +
                                         " --users 3 --register --duration 30 --script " + file + ".script > " + file + ".out"});
  EXPECT_EQ(bot.Wait(seconds(60)), 0);
  const std::string out = ReadAll(file + ".out");
  EXPECT_NE(out.find("chat lines: 6, delivered 18 of 18 (0 lost)"), std::string::npos) << out;
  EXPECT_NE(out.find("scripts: 0 failed, 0 unfinished"), std::string::npos) << out;
}

TEST(WorldScript, AnExpectationThatIsNotMetFailsTheRun) {
  World world;
  ChildProcess server(ZORBELIX_SERVER, ServerArgs(world));
  const uint16_t port = StartServer(&server);
  ASSERT_NE(port, 0);
  const std::string file = world.Database() + ".lonely";
  std::ofstream(file + ".script") << "say niemand da\nexpect Antwort 1\n";
  ChildProcess bot("/bin/sh", {"-c", std::string(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) +
                                         " --users 1 --register --duration 20 --script " + file + ".script > " + file + ".out"});
  EXPECT_EQ(bot.Wait(seconds(60)), 1);
  const std::string out = ReadAll(file + ".out");
  EXPECT_NE(out.find("script line 2 failed: no chat line with 'Antwort' arrived"), std::string::npos) << out;
  EXPECT_NE(out.find("scripts: 1 failed"), std::string::npos) << out;
  EXPECT_NE(out.find("chat lines: 1, delivered 1 of 1 (0 lost)"), std::string::npos) << out;
}

TEST(WorldScript, BadScriptLinesAreNamedWithTheirLineNumber) {
  const struct {
    const char* script;
    const char* problem;
  } cases[] = {
      {"wait soon\n", "line 1: wait needs milliseconds"},
      {"# greeting\n\nsay\n", "line 3: a text is missing"},
      {"walk 3\n", "line 1: walk needs two square numbers"},
      {"dance\n", "line 1: unknown command 'dance'"},
      {"take it\n", "line 1: takes no arguments"},
      {"give\n", "line 1: a figure name is missing"},
      {"expect-figure anna000 soon\n", "line 1: expect-figure takes a name and seconds"},
      {"say \u20ac\u0105\n", "line 1: "},  // a character without a Windows-1252 form
  };
  for (const auto& c : cases) {
    std::vector<BOT_STEP> steps;
    std::string problem;
    EXPECT_FALSE(BOT_ParseScript(c.script, &steps, &problem)) << c.script;
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.script << " gave " << problem;
  }
  std::vector<BOT_STEP> steps;
  std::string problem;
  ASSERT_TRUE(BOT_ParseScript("expect Hallo Welt 2.5\ntell anna000 gr\u00fc\u00df dich\nwalk 4 7\nexpect-figure bert000 30\n", &steps, &problem)) << problem;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_DOUBLE_EQ(steps[3].seconds, 30);
  EXPECT_EQ(steps[0].text, "Hallo Welt");
  EXPECT_DOUBLE_EQ(steps[0].seconds, 2.5);
  EXPECT_EQ(steps[1].figure, "anna000");
  EXPECT_EQ(steps[1].text, "gr\xFC\xDF dich");
  EXPECT_EQ(steps[2].x, 4);
  EXPECT_EQ(steps[2].y, 7);
}

}  // namespace
