// Fuzz target: the world server's dispatch and the world message readers, in-process without
// sockets. The input is a sequence of messages, each a sender byte (users 1 to 3), a 16-bit
// little-endian length and that many bytes of an application message; the users log on before the
// first message and each gets a registration first, so that the logged-in paths are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/net/src/netplaymsg.h"
#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "servers/zorbelix_server/world_core.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

namespace {

class NullOutbox : public WORLD_OUTBOX {
 public:
  void Send(uint32_t, int16_t module, int16_t id, const uint8_t* body, uint32_t length) override {
    // What the server sends must be readable by a client.
    if (module == ZBXMSG_MODULE && !ZBXMSG_Table().Check(body, length)) std::abort();
  }
  void Disconnect(uint32_t) override {}
};

const WORLD_CONFIG& Config() {
  static WORLD_CONFIG config = [] {
    WORLD_CONFIG c;
    c.passwordCost = PASSWORD_COST::MINIMUM;
    std::string error;
    ZBX_LAYERDESC layer;
    ZBX_ParseLayerDesc("layer 0\nsize 4 3\nrow ...#\nrow ....\nrow ....\nexit 3 0 1\nstart 1 1\nspawn 2 2 11\n"
                       "sign 1 10 10 \"Hallo\"\n", &layer, &error);
    ZBX_LAYERDESC other;
    ZBX_ParseLayerDesc("layer 1\nsize 2 2\nrow ..\nrow ..\nstart 0 0\n", &other, &error);
    c.layers = {layer, other};
    c.music = {"Eins", "Zwei"};
    return c;
  }();
  return config;
}

std::vector<uint8_t> Wrap(const std::vector<uint8_t>& record, int16_t module, int16_t id) {
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), module, id, &length);
  std::vector<uint8_t> out(message, message + length);
  BL_DebugFreeMem(message);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = PASSWORD_Init();
  if (!ready) std::abort();
  // The readers alone, on the raw input.
  ZBXM_QUERY query;
  ZBX_Read(data, static_cast<uint32_t>(size), &query);
  CHAT_PACKET packet;
  CHAT_ReadPacket(data, static_cast<uint32_t>(size), &packet);

  SQLITE_STORE store;
  if (!store.Open(":memory:")) std::abort();
  NullOutbox outbox;
  WORLD_CORE core(&Config(), &store, &outbox);
  for (uint32_t user = 1; user <= 3; ++user) {
    core.UserConnected(user);
    ZBXM_FIRSTLOGIN m{};
    std::snprintf(m.name, sizeof m.name, "user%u", user);
    std::snprintf(m.password, sizeof m.password, "pw");
    m.sex = 1;
    m.stats[0] = 4;
    const std::vector<uint8_t> message = Wrap(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_FIRSTLOGIN);
    core.Receive(user, message.data(), static_cast<uint32_t>(message.size()), 0);
  }
  size_t at = 0;
  int64_t now = 0;
  while (at + 3 <= size) {
    const uint32_t sender = 1 + data[at] % 3;
    const size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    const size_t take = length < size - at ? length : size - at;
    std::vector<uint8_t> message(data + at, data + at + take);
    at += take;
    // Most inputs get a valid header so that the handlers behind it are reached.
    if (message.size() >= NETPLAYMSG_PREFIX + ZBXMSG_HEADER_SIZE && (sender & 1)) {
      const int32_t number = NETPLAYMSG_Id(message.data());
      if (ZBXMSG_Table().Valid(number)) {
        ZBXMSG_Table().FillHeader(number, message.data() + NETPLAYMSG_PREFIX,
                                  static_cast<uint32_t>(message.size() - NETPLAYMSG_PREFIX));
      }
    }
    core.Receive(sender, message.data(), static_cast<uint32_t>(message.size()), now);
    now += 700;
    core.Tick(now);
  }
  for (uint32_t user = 1; user <= 3; ++user) core.UserRemoved(user);
  return 0;
}
