// Test helpers for the world server.
#include "tests/world/world_harness.h"

#include <chrono>
#include <fstream>
#include <random>

#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netusr.h"
#include "servers/zorbelix_server/world_flow.h"
#include "tests/support/child_process.h"

namespace worldtest {

// Waits up to 20 s for the server's "listening on port " line and parses the number after "port ";
// without the line it returns 0.
uint16_t PortOf(ChildProcess* server) {
  const std::string line = server->WaitForLine("listening on port ", std::chrono::seconds(20));
  return line.empty() ? 0 : static_cast<uint16_t>(std::stoi(line.substr(line.find("port ") + 5)));
}

namespace {

// A layer description with everything walkable but the squares in `blocked`.
ZBX_LAYERDESC Layer(int16_t number, int32_t w, int32_t h, std::vector<ZBX_SQUARE> blocked) {
  // Squares are stored row by row at index y * w + x, so (9, 4) on a 10-wide layer is index 49.
  ZBX_LAYERDESC d;
  d.layer = number;
  d.width = w;
  d.height = h;
  d.walkable.assign(static_cast<size_t>(w) * h, 1);
  for (const ZBX_SQUARE& b : blocked) d.walkable[static_cast<size_t>(b.y) * w + b.x] = 0;
  return d;
}

void Write(const std::filesystem::path& path, const std::string& text) {
  // Written in binary mode, so the text reaches the file byte for byte.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Format(const ZBX_LAYERDESC& d) {
  std::string text, error;
  // A formatting error is reported as a test failure, and the text is still returned.
  EXPECT_TRUE(ZBX_FormatLayerDesc(d, &text, &error)) << error;
  return text;
}

}  // namespace

// Builds a fresh folder in the temp directory, named after a random number, with two layers and a
// world.ini. Layer 0 is 10 by 8, with exit (9, 4) to layer 1, start square (2, 2), items of types
// 0 and 11 and sign 7. Layer 1 leads back through (0, 3).
WorldFolder::WorldFolder(const std::string& extra) {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("world_test_" + std::to_string(random()));
  std::filesystem::create_directories(path_ / "layer");
  ZBX_LAYERDESC zero = Layer(0, 10, 8, {{3, 3}, {9, 4}});
  zero.exits.push_back({{9, 4}, 1});
  zero.starts.push_back({2, 2});
  zero.spawns.push_back({{4, 4}, 0});
  zero.spawns.push_back({{5, 5}, 11});
  zero.signs.push_back({7, 200, 100, {"Marktplatz"}});
  ZBX_LAYERDESC one = Layer(1, 8, 6, {{0, 3}});
  one.exits.push_back({{0, 3}, 0});
  one.starts.push_back({1, 1});
  Write(path_ / "layer" / "0.wld", Format(zero));
  Write(path_ / "layer" / "1.wld", Format(one));
  // The server tests depend on these values: max_users=3, min_version=1, the greeting,
  // chat_lines=5, bad_messages=5, mute_seconds=30 and the two music titles. `extra` is added
  // inside the [server] section.
  Write(path_ / "world.ini",
        "[server]\nmax_users=3\nmin_version=1\nmin_patch=0\ngreeting=Hallo Welt\npassword_cost=minimum\n"
        "hobby_count=20\n" + extra +
        "\n[rates]\nchat_lines=5\nmoves=50\nbad_messages=5\nmute_seconds=30\n"
        "[layers]\ncount=2\nlayer_0=layer/0.wld\nlayer_1=layer/1.wld\n"
        "[music]\ncount=2\ntitle_0=Sommerwind\ntitle_1=Regentanz\n");
}

WorldFolder::~WorldFolder() {
  // The error_code form of remove_all does not throw, so the destructor cannot throw either.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The world server's own loop (its kernel sizing, queue limit and writers) with test timings.
class WorldServer::Flow : public WORLD_FLOW {
 public:
  // Port 0 on loopback, sized for the configured number of users, with the queue limit turned from
  // KiB into bytes (64 becomes 65536); logs go to the test's callback.
  explicit Flow(const WORLD_CONFIG& config)
      : WORLD_FLOW(0, NET_LOOPBACK, config.maxUsers, config.queueLimitKiB * 1024u) {
    logOutputs = LOG_OUT_CALLBACK;
    logCallback = nettest::LogChannels::Callback(0);
  }
  // Keeps the server's defaults but uses short waits and no pauses, so the tests run quickly.
  void GetServerDefaults(NETFLOW_SETTINGS* s) override {
    WORLD_FLOW::GetServerDefaults(s);
    s->serverLoopSleep = 1;
    s->acceptPollTimeout = 20;
    s->threadStopWait = 5000;
    s->driverRemovalExtraWait = 0;
    s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
  }
};

// Sets up in order: config, passwords and the store, the core, the API, the flow, the driver and
// the port. A failure at any step leaves ready false and starts no thread.
WorldServer::WorldServer(const WorldFolder& folder) {
  std::string error;
  if (!WORLD_LoadConfig(folder.Config(), &config_, &error)) {
    ADD_FAILURE() << error;
    return;
  }
  if (!PASSWORD_Init() || !store_.Open(folder.Database())) {
    ADD_FAILURE() << store_.LastError();
    return;
  }
  core_ = std::make_unique<WORLD_CORE>(&config_, &store_, &api_);
  api_.Attach(core_.get());
  flow_ = std::make_unique<Flow>(config_);
  // This failure gives no test failure of its own; ready stays false, and the tests assert on it.
  if (flow_->Start(&api_, NET_MODE_SERVER) != 0 || WORLD_PrepareDriver(flow_->driver) != 0) return;
  port = NETDRV_ListenPort(flow_->driver, 5000);
  ready = port != 0;
  // The thread starts last, once everything it uses exists.
  thread_ = std::thread([this] { Loop(); });
}

WorldServer::~WorldServer() {
  // The loop is stopped and joined before the flow is removed, so no Tick can run during removal.
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
  if (flow_) flow_->Remove();
}

void WorldServer::Loop() {
  // The loop ends by itself after 90 s if nobody stops it.
  const auto end = nettest::Clock::now() + std::chrono::seconds(90);
  while (!stop_.load() && nettest::Clock::now() < end) {
    std::vector<std::function<void()>> jobs;
    {
      std::lock_guard<std::mutex> guard(jobsMutex_);
      // Jobs are swapped out under the lock and run without it, so Run can queue a new job while
      // one is running.
      jobs.swap(jobs_);
    }
    for (auto& job : jobs) job();
    flow_->Tick();
    // Sleeps 1 ms only when no messages are waiting.
    if (MTX_QLIST_Count(flow_->driver->readQueue) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Runs the job on the server thread and waits up to 10 s for it, so the core and the store are
// only touched by that thread.
void WorldServer::Run(const std::function<void(WORLD_CORE&)>& job) {
  std::atomic<bool> done{false};
  {
    std::lock_guard<std::mutex> guard(jobsMutex_);
    jobs_.push_back([&] {
      job(*core_);
      done.store(true);
    });
  }
  nettest::WaitFor([&] { return done.load(); }, 10000);
}

ACCOUNT WorldServer::Account(const std::string& name) {
  ACCOUNT account;
  Run([&](WORLD_CORE&) { store_.Find(name, &account); });
  return account;
}

void WorldServer::Block(const std::string& name) {
  Run([&](WORLD_CORE&) { store_.SetStatus(name, ACCOUNT_BLOCKED); });
}

void WorldServer::SetRole(const std::string& name, ACCOUNT_ROLE role) {
  Run([&](WORLD_CORE&) { store_.SetRole(name, role); });
}

WorldClient::WorldClient(uint16_t port) : client(nettest::Timings{}, 1) {
  // Logs on at the network layer only; the world login follows through Register or Login.
  id = nettest::LogOn(client, port, "world-test");
}

void WorldClient::SendRaw(const std::vector<uint8_t>& record, int16_t module, int16_t messageId) {
  // A negative messageId means that the record's first byte is used as the number, or 0 for an
  // empty record.
  const int16_t number = messageId >= 0 ? messageId : static_cast<int16_t>(record.empty() ? 0 : record[0]);
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), module, number, &length);
  client.api.NETAPI_SendData(id, USR_SERVER, message, length);
  BL_DebugFreeMem(message);
}

// Sends a fixed profile; the first server test checks body 3, and the hobbies are numbered 1
// upward.
void WorldClient::Register(const std::string& name, const std::string& password, int16_t version) {
  ZBXM_FIRSTLOGIN m{};
  std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
  std::snprintf(m.password, sizeof m.password, "%s", password.c_str());
  std::snprintf(m.mail, sizeof m.mail, "%s@example.org", name.c_str());
  std::snprintf(m.town, sizeof m.town, "Musterstadt");
  m.version = version;
  m.hair = 2;
  m.armLeft = 1;
  m.armRight = 1;
  m.body = 3;
  m.sex = 2;
  for (int i = 0; i < kZbxHobbies; ++i) m.hobbies[i] = i + 1;
  for (int i = 0; i < kZbxStats; ++i) m.stats[i] = 4;
  Send(m);
}

void WorldClient::Login(const std::string& name, const std::string& password, int16_t version) {
  ZBXM_LOGIN m{};
  std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
  std::snprintf(m.password, sizeof m.password, "%s", password.c_str());
  m.version = version;
  Send(m);
}

std::vector<std::string> WorldClient::Bodies(int32_t number) const {
  std::vector<std::string> bodies;
  for (const auto& event : client.api.Of("CLI_DataReceived")) {
    const auto* data = reinterpret_cast<const uint8_t*>(event.data.data());
    // Keeps only the world module's messages with this number and strips the prefix from each.
    if (event.data.size() < NETPLAYMSG_PREFIX || NETPLAYMSG_Module(data) != ZBXMSG_MODULE || NETPLAYMSG_Id(data) != number) continue;
    bodies.push_back(event.data.substr(NETPLAYMSG_PREFIX));
  }
  return bodies;
}

// Collects the text of chat-module packets, which carry the server's notices, and of world chat
// messages, which carry users' lines, in the order they arrived.
std::vector<std::string> WorldClient::Lines() const {
  std::vector<std::string> lines;
  for (const auto& event : client.api.Of("CLI_DataReceived")) {
    const auto* data = reinterpret_cast<const uint8_t*>(event.data.data());
    if (event.data.size() < NETPLAYMSG_PREFIX) continue;
    uint32_t length = 0;
    const uint8_t* body = NETPLAYMSG_Parse(data, static_cast<uint32_t>(event.data.size()), &length);
    if (NETPLAYMSG_Module(data) == CHAT_MODULE) {
      CHAT_PACKET packet;
      if (CHAT_ReadPacket(body, length, &packet)) lines.push_back(packet.text);
    } else if (NETPLAYMSG_Id(data) == ZBXMSG_CHAT) {
      ZBXM_CHAT chat;
      if (ZBX_Read(body, length, &chat)) lines.push_back(chat.text);
    }
  }
  return lines;
}

bool WorldClient::HasLine(const std::string& text) const {
  for (const std::string& line : Lines()) {
    if (line == text) return true;
  }
  return false;
}

int32_t WorldClient::LoginResult() const {
  const auto ok = Received<ZBXM_LOGINOK>(ZBXMSG_LOGINOK);
  // The last LOGINOK wins over any failure; a refusal is encoded as -1 - reason, so reason 2 gives
  // -3, and 0 means no answer yet.
  if (!ok.empty()) return ok.back().id;
  const auto failed = Received<ZBXM_LOGINFAILED>(ZBXMSG_LOGINFAILED);
  return failed.empty() ? 0 : -1 - failed.back().reason;
}

bool WorldClient::Lost() const {
  // Either event counts as losing the connection.
  return client.api.Count("CLI_ConnectionLost") + client.api.Count("CLI_ConnectionClosed") > 0;
}

// Sends a public line only; it has no partner and no private flag.
void Say(WorldClient* c, const std::string& name, const std::string& line) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "%s: %s", name.c_str(), line.c_str());
  chat.sender = static_cast<int32_t>(c->id);
  c->Send(chat);
}

bool Pump(const std::vector<WorldClient*>& clients, const std::function<bool()>& done, int timeoutMs) {
  std::vector<nettest::Client*> raw;
  for (WorldClient* c : clients) raw.push_back(&c->client);
  return nettest::Pump(raw, done, timeoutMs);
}

void Settle(const std::vector<WorldClient*>& clients, int ms) {
  // The condition is never true, so this always pumps for the full time, which gives a message
  // that should not come the chance to show up.
  Pump(clients, [] { return false; }, ms);
}

}  // namespace worldtest
