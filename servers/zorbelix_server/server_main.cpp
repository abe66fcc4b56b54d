// zorbelix_server: the world server of the chat client. It loads the world (world.ini and its
// layers), keeps the accounts in SQLite or PostgreSQL, serves up to 250 users on the network
// kernel in server mode, logs to standard error and ends cleanly on an interrupt or a termination
// request. With "user ..." it manages accounts instead of serving.
#include <cstdio>
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/net/src/netdrv.h"
#include "engine/platform/plat_memory.h"
#include "engine/platform/plat_signal.h"
#include "servers/zorbelix_server/accounts/store_open.h"
#include "servers/zorbelix_server/cluster/cluster_node.h"
#include "servers/zorbelix_server/control/control_client.h"
#include "servers/zorbelix_server/control/control_commands.h"
#include "servers/zorbelix_server/control/control_socket.h"
#include "servers/zorbelix_server/user_commands.h"
#include "servers/zorbelix_server/world_api.h"
#include "servers/zorbelix_server/world_core.h"
#include "servers/zorbelix_server/world_flow.h"
#include "servers/zorbelix_server/world_options.h"
#include "engine/common/src/base/tool_env.h"

namespace {

constexpr const char* kUsage =
    "usage: zorbelix_server --config FILE [--port N] [--bind ADDR] [--db DATABASE]\n"
    "       zorbelix_server --config FILE [--db DATABASE] user list | add NAME | password NAME | delete NAME |\n"
    "                                             block NAME | unblock NAME | role NAME user|moderator|operator\n"
    "       zorbelix_server --config FILE [--db DATABASE] status | announce TEXT | kick NAME | shutdown [SECONDS]\n"
    "  --config FILE  the world: world.ini with its layers, music, rates and limits (docs/world-server.md)\n"
    "  --port N       the port to listen on (default from world.ini, else 7072; 0 picks a free one)\n"
    "  --bind ADDR    the local IPv4 address to listen on (default 127.0.0.1; 0.0.0.0 = every address)\n"
    "  --db DATABASE  the accounts: an SQLite file, or a postgresql://USER@HOST/NAME address\n"
    "                 (default from world.ini)\n"
    "  user add NAME, user password NAME\n"
    "                 read the password as one line from standard input: 1 to 16 letters, digits or '_'\n"
    "  status, announce, kick, shutdown\n"
    "                 act on the server running with this database, through its control socket\n"
    "                 (world.ini's control setting, by default the database file's name, or\n"
    "                 world.ini's for PostgreSQL, with \"-control\"); shutdown counts down 60 s unless told\n"
    "The server logs to standard error and ends on Ctrl+C, SIGTERM or the shutdown command.\n";

constexpr uint32_t kListenWaitMs = 5000;
constexpr size_t kHeapSlackBytes = 4u << 20;

void Info(const std::string& text) { LOG_Write(nullptr, LOG_INFO, text.c_str()); }

int ServeWorld(const WORLD_CONFIG& config, const std::string& controlPath, ACCOUNT_STORE* store) {
  const std::string where = SERVER_FormatAddress(config.bind) + " port " + std::to_string(config.port);
  std::string reason;
  if (!SERVER_PortUsable(config.port, config.bind, &reason)) return ToolEnv_Fail("cannot listen on " + where + ": " + reason);
  CONTROL_SOCKET control;
  if (!control.Open(controlPath, &reason)) return ToolEnv_Fail(reason);
  if (PLAT_SignalCatchStop() != 0) ToolEnv_Error("cannot catch the stop signals; stop the server with SIGKILL");
  // The main thread serves everyone: it should not wait on the memory map to grow or trim its heap
  // while the password workers map and unmap their large blocks.
  PLAT_KeepHeapSlack(kHeapSlackBytes);
  WORLD_API api;
  WORLD_CORE core(&config, store, &api);
  api.Attach(&core);
  if (ACCOUNT_CanOpenTwice(config.database)) {
    std::unique_ptr<ACCOUNT_STORE> loginStore = ACCOUNT_OpenStore(config.database, &reason);
    if (loginStore) {
      core.WriteLoginsWith(std::move(loginStore));
    } else {
      ToolEnv_Error(("logins write on the main thread: " + reason).c_str());
    }
  }
  // A node of a cluster; a server that runs alone has none and touches nothing of it.
  std::unique_ptr<CLUSTER_NODE> cluster;
  if (config.cluster.enabled) {
    cluster = std::make_unique<CLUSTER_NODE>(&config.cluster);
    if (!cluster->Start(config.database, &core, &reason)) {
      control.Close();
      PLAT_SignalRelease();
      return ToolEnv_Fail(reason);
    }
  }
  WORLD_FLOW flow(config.port, config.bind, config.maxUsers, config.queueLimitKiB * 1024u);
  int status = 1;
  if (flow.Start(&api, 1) != 0) {
    ToolEnv_Error("cannot start the network driver");
  } else if (WORLD_PrepareDriver(flow.driver) != 0) {
    ToolEnv_Error("cannot keep the broadcast figure's ID from the users");
  } else {
    const uint16_t port = NETDRV_ListenPort(flow.driver, kListenWaitMs);
    if (port == 0) {
      ToolEnv_Error(("cannot listen on " + where).c_str());
    } else {
      Info("listening on port " + std::to_string(port) + " with " + std::to_string(config.layers.size()) +
           " layers, at most " + std::to_string(config.maxUsers) + " users");
      Info("accounts in " + ACCOUNT_DatabaseForDisplay(config.database));
      const int64_t startedMs = WORLD_NowMs();
      SERVER_Serve(&flow, [&] {
        const int64_t nowMs = WORLD_NowMs();
        if (cluster) cluster->Pump(nowMs);
        control.Poll(nowMs, [&](const std::string& line) { return CONTROL_Answer(&core, line, nowMs, startedMs); });
        return !core.ShutdownDue();
      });
      Info("stopping");
      status = 0;
    }
  }
  // Everyone still logged in leaves the world with their account saved, then the driver goes.
  core.Close();
  if (cluster) cluster->Close();
  flow.Remove();
  control.Close();
  PLAT_SignalRelease();
  return status;
}

int Run(const WORLD_OPTIONS& options) {
  WORLD_CONFIG config;
  std::string error;
  if (!WORLD_LoadConfig(options.config, &config, &error)) return ToolEnv_Fail(error);
  if (options.havePort) config.port = options.port;
  if (options.haveBind) std::copy(options.bind, options.bind + 4, config.bind);
  if (!options.database.empty()) config.database = options.database;
  if (!CLUSTER_CheckStore(config, &error)) return ToolEnv_Fail(error);
  const std::string controlPath = CONTROL_PathFor(config.control, config.database, options.config);
  if (!options.command.empty() && WORLD_IsControlVerb(options.command[0])) {
    return CONTROL_Send(controlPath, options.command, stdout);
  }
  if (!PASSWORD_Init()) return ToolEnv_Fail("cannot start the password hashing");
  const std::unique_ptr<ACCOUNT_STORE> store = ACCOUNT_OpenStore(config.database, &error);
  if (!store) return ToolEnv_Fail(error);
  return options.command.empty() ? ServeWorld(config, controlPath, store.get())
                                 : WORLD_UserCommand(options.command, store.get(), config.passwordCost, stdin, stdout);
}

}  // namespace

int main(int argc, char** argv) {
  WORLD_OPTIONS options;
  std::string problem;
  if (!WORLD_ParseOptions(argc, argv, &options, &problem)) {
    std::fprintf(stderr, "zorbelix_server: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ToolEnv_Start("zorbelix_server")) return 1;
  // Every log line goes to standard error; standard output carries only the commands' results.
  LOG_NoConsole();
  const int status = Run(options);
  ToolEnv_End();
  return status;
}
