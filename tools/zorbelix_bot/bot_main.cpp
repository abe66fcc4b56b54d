// zorbelix_bot: scripted users of the chat world without graphics, for load tests and checks. It
// logs N users in to a world server (registering them when asked), lets them chat, walk, take and
// give items and answer polls at the configured rates for a while, and prints what happened: logins,
// messages, whether every chat line reached every user on its layer, the chat latency, errors.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/common/src/base/log.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/base/tool_env.h"
#include "tools/zorbelix_bot/bot_swarm.h"
#include "zorbelix_client/client/sharedsource/zbx_worldlayers.h"

namespace {

constexpr const char* kUsage =
    "usage: zorbelix_bot --server HOST:PORT --users N [--register] [--rate chat=N,move=N,item=N,give=N]\n"
    "                    [--duration S] [--world world.ini] [--roam N] [--prefix NAME] [--password PW]\n"
    "                    [--garbage N] [--script FILE]\n"
    "  --server HOST:PORT  the world server (an IPv4 address or localhost)\n"
    "  --users N           users to log in, 1 to 250, named PREFIX000, PREFIX001, ... (prefix 'bot')\n"
    "  --register          register the users first (names an earlier run registered just log in)\n"
    "  --rate ...          actions per user and minute (default chat=6,move=12,item=2,give=1)\n"
    "  --duration S        seconds to act (default 10)\n"
    "  --world FILE        the server's world.ini: its layers tell where users can walk (no walking without)\n"
    "  --roam N            users walk only within N squares across and down of where they entered a layer\n"
    "  --garbage N         the last N users send damaged messages instead (the server must cut them off)\n"
    "  --script FILE       every user follows the script instead (commands: wait MS, say TEXT, tell FIGURE\n"
    "                      TEXT, walk X Y, take, give FIGURE, expect TEXT [S], expect-figure FIGURE [S],\n"
    "                      quit) and what the users hear is printed; --duration limits the run\n"
    "Exit status 0 when every user logged in, every chat line reached every user on its layer and\n"
    "nothing went wrong; 1 otherwise; 2 for a wrong command line.\n";

// Loads the layers, runs the swarm and prints its summary; the exit status.
int Run(const BOT_OPTIONS& options) {
  std::vector<ZBX_LAYERDESC> layers;
  if (!options.world.empty()) {
    std::string error;
    if (!ZBX_LoadWorldLayers(options.world, &layers, &error)) return ToolEnv_Fail(error);
  }
  std::vector<BOT_STEP> script;
  std::string problem;
  if (!options.script.empty() && !BOT_LoadScript(options.script, &script, &problem)) return ToolEnv_Fail(problem);
  NET_SERVICE* service = NET_Init(0, nullptr);
  int status = 1;
  {
    BOT_SWARM swarm(options, layers);
    if (!script.empty()) swarm.SetScript(script);
    const bool started = swarm.Start();
    if (started) swarm.Run(options.durationSeconds);
    const BOT_SUMMARY summary = swarm.Summary();
    std::fputs(summary.Text().c_str(), stdout);
    std::fflush(stdout);
    status = started && summary.Clean() ? 0 : 1;
    swarm.Stop();
  }
  NET_Cleanup(service);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  BOT_OPTIONS options;
  std::string problem;
  if (!BOT_ParseOptions(argc, argv, &options, &problem)) {
    std::fprintf(stderr, "zorbelix_bot: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ToolEnv_Start("zorbelix_bot")) return 1;
  LOG_Off();
  const int status = Run(options);
  ToolEnv_End();
  return status;
}
