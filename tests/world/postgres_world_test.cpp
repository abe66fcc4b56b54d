// The world server process with its accounts in PostgreSQL: what a user registered survives a
// restart, the operator's commands reach the same accounts, and the address's password never
// appears in what the server prints.
#include <gtest/gtest.h>

#include <signal.h>

#include "servers/zorbelix_server/accounts/store_open.h"
#include "tests/support/child_process.h"
#include "tests/support/postgres_server.h"
#include "tests/world/world_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::PortOf;
using worldtest::Pump;
using worldtest::WorldClient;
using worldtest::WorldFolder;

// Every line `process` printed, none of which may hold the database's password.
std::string AllLines(ChildProcess* process) {
  std::string all;
  for (const std::string& line : process->Lines()) all += line + "\n";
  EXPECT_EQ(all.find(PostgresServer::kPassword), std::string::npos) << all;
  return all;
}

// Runs a command of the server's command line to its end; its exit status and what it printed.
int RunCommand(const std::vector<std::string>& args, std::string* printed) {
  ChildProcess command(ZORBELIX_SERVER, args, "", ChildProcess::STREAMS::STDOUT_AND_STDERR);
  const int status = command.Wait(seconds(20));
  *printed = AllLines(&command);
  return status;
}

TEST(WorldOnPostgres, ARegisteredUserLogsInAfterARestart) {
  std::string why;
  if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
  PostgresServer* postgres = PostgresServer::Shared(&why);
  ASSERT_NE(postgres, nullptr) << why;
  const std::string database = postgres->NewDatabase(&why);
  ASSERT_FALSE(database.empty()) << why;
  const std::string shown = ACCOUNT_DatabaseForDisplay(database);

  // First run: the address comes from world.ini.
  WorldFolder configured("database=" + database + "\n");
  {
    ChildProcess server(ZORBELIX_SERVER, {"--config", configured.Config(), "--port", "0"});
    const uint16_t port = PortOf(&server);
    ASSERT_NE(port, 0) << AllLines(&server);
    WorldClient anna(port);
    anna.Register("Anna", "geheim1");
    ASSERT_TRUE(Pump({&anna}, [&] { return anna.LoginResult() != 0; }));
    ASSERT_EQ(anna.LoginResult(), static_cast<int32_t>(anna.id));
    // The control socket lies beside world.ini.
    std::string status;
    EXPECT_EQ(RunCommand({"--config", configured.Config(), "status"}, &status), 0) << status;
    EXPECT_NE(status.find("users 1"), std::string::npos) << status;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(seconds(20)), 0);
    EXPECT_NE(AllLines(&server).find("accounts in " + shown), std::string::npos);
  }

  // The operator's commands, with the address given by --db.
  WorldFolder plain;
  std::string printed;
  EXPECT_EQ(RunCommand({"--config", plain.Config(), "--db", database, "user", "block", "ANNA"}, &printed), 0) << printed;
  EXPECT_EQ(RunCommand({"--config", plain.Config(), "--db", database, "user", "unblock", "anna"}, &printed), 0)
      << printed;
  EXPECT_EQ(RunCommand({"--config", plain.Config(), "--db", database, "user", "list"}, &printed), 0) << printed;
  EXPECT_NE(printed.find("Anna             user      active"), std::string::npos) << printed;

  // Second run, again by --db: the password registered before logs in, another does not.
  ChildProcess again(ZORBELIX_SERVER, {"--config", plain.Config(), "--db", database, "--port", "0"});
  const uint16_t port = PortOf(&again);
  ASSERT_NE(port, 0) << AllLines(&again);
  WorldClient wrong(port);
  wrong.Login("anna", "geheim2");
  ASSERT_TRUE(Pump({&wrong}, [&] { return wrong.LoginResult() != 0; }));
  EXPECT_NE(wrong.LoginResult(), static_cast<int32_t>(wrong.id));
  WorldClient back(port);
  back.Login("anna", "geheim1");
  ASSERT_TRUE(Pump({&back}, [&] { return back.LoginResult() != 0; }));
  EXPECT_EQ(back.LoginResult(), static_cast<int32_t>(back.id));
  again.Signal(SIGTERM);
  EXPECT_EQ(again.Wait(seconds(20)), 0);
  AllLines(&again);
}

// A server whose database cannot be reached says why, with the password masked, and ends.
TEST(WorldOnPostgres, AnUnreachableDatabaseEndsTheServerWithTheReason) {
  const std::string database =
      std::string("postgresql://zorbelix:") + PostgresServer::kPassword + "@/world?host=/nonexistent/folder";
  WorldFolder folder;
  std::string printed;
  EXPECT_EQ(RunCommand({"--config", folder.Config(), "--db", database, "--port", "0"}, &printed), 1);
  EXPECT_NE(printed.find("the database " + ACCOUNT_DatabaseForDisplay(database) + ": cannot connect"),
            std::string::npos)
      << printed;
}

}  // namespace
