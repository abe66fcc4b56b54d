// parcelo_server: the packet server of the update client. It loads the packet list from its
// configuration, serves the packets of its packet folder to any number of update clients on the
// network kernel in server mode, logs to standard error and ends cleanly on an interrupt or a
// termination request.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/common/src/file/dirhelp.h"
#include "engine/net/src/netdrv.h"
#include "engine/platform/plat_signal.h"
#include "engine/packets/install/parcelo.h"
#include "servers/parcelo_server/packet_server.h"
#include "servers/common/server_flow.h"
#include "servers/parcelo_server/server_options.h"
#include "engine/common/src/base/tool_env.h"

namespace {

constexpr const char* kUsage =
    "usage: parcelo_server --config FILE [--port N] [--bind ADDR] [--dir DIR]\n"
    "  --config FILE  the packet list: [header] packet_count, then [packet_000], [packet_001], ...\n"
    "                 with comment, date, filename and available (NO = not available)\n"
    "  --port N       the port to listen on (default 7071; 0 lets the system choose one)\n"
    "  --bind ADDR    the local IPv4 address to listen on (default 127.0.0.1; 0.0.0.0 = every address)\n"
    "  --dir DIR      the folder holding the packet files (default: the configuration's folder)\n"
    "The server logs to standard error and ends on Ctrl+C or SIGTERM.\n";

constexpr size_t kPathSize = 1024;
constexpr uint32_t kListenWaitMs = 5000;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

// `path` made absolute against the working directory, into `out`; false when it does not fit.
bool Absolute(const char* path, char* out, size_t size) {
  if (path[0] == '/') return std::snprintf(out, size, "%s", path) < static_cast<int>(size);
  char cwd[kPathSize];
  return DIR_GetCwd(cwd, sizeof cwd) && std::snprintf(out, size, "%s/%s", cwd, path) < static_cast<int>(size);
}

// The folder part of a path ("." without one), into `out`.
void FolderOf(const char* path, char* out, size_t size) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    std::snprintf(out, size, ".");
  } else {
    std::snprintf(out, size, "%.*s", static_cast<int>(slash == path ? 1 : slash - path), path);
  }
}

// Loads the packet list from the packet folder and serves it until stopped; the exit status.
int Run(const SERVER_OPTIONS& options) {
  char config[kPathSize];
  char folder[kPathSize];
  if (!Absolute(options.config, config, sizeof config)) {
    ToolEnv_Error("the configuration's path is too long");
    return 1;
  }
  FolderOf(config, folder, sizeof folder);
  const char* packetDir = options.packetDir ? options.packetDir : folder;
  if (DIR_ChangeDir(packetDir) != 0) {
    ToolEnv_Error((std::string("cannot change to the packet folder ") + packetDir).c_str());
    return 1;
  }
  PARCELO packets;
  packets.ReplaceList(PARCELO::LoadPacketList(config));
  if (!packets.List()) {
    ToolEnv_Error((std::string("cannot load the packet list ") + config).c_str());
    return 1;
  }
  if (PLAT_SignalCatchStop() != 0) ToolEnv_Error("cannot catch the stop signals; stop the server with SIGKILL");
  PACKET_SERVER api(&packets);
  SERVER_FLOW flow(&NETFLOW_DEFAULTS_UPDATE, options.port, options.bind);
  int status = 1;
  if (flow.Start(&api, 1) != 0) {
    ToolEnv_Error(("cannot start the network driver listening on port " + std::to_string(options.port)).c_str());
  } else {
    // Clients have no business uploading files: the kernel stores what it receives under the
    // download folder, so the folder is put below the configuration file, where nothing can be
    // created; every upload then fails and the packet folder stays as it is.
    NETDRV_SetDownloadFolder(flow.driver, config);
    const uint16_t port = NETDRV_ListenPort(flow.driver, kListenWaitMs);
    if (port == 0) {
      ToolEnv_Error(("cannot listen on port " + std::to_string(options.port)).c_str());
    } else {
      const std::string ready = "listening on port " + std::to_string(port) + " with " +
                                std::to_string(packets.Count()) + " packets from " + config;
      Info(ready.c_str());
      SERVER_Serve(&flow);
      Info("stopping");
      status = 0;
    }
  }
  flow.Remove();
  PLAT_SignalRelease();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  SERVER_OPTIONS options;
  char problem[200] = {};
  if (!SERVER_ParseOptions(argc, argv, &options, problem, sizeof problem)) {
    std::fprintf(stderr, "parcelo_server: %s\n%s", problem, kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The network driver's start-up lines on standard output appear as they are written.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!ToolEnv_Start("parcelo_server")) return 1;
  const int status = Run(options);
  ToolEnv_End();
  return status;
}
