// Fuzz target: the chat client's receive dispatch, on a client set up without a display or a
// connection in a scratch copy of the demo installation (fonts, figure libraries, layers). The client
// is logged in as figure 7 before the input; the input is a sequence of application messages, each a
// module byte (bit 7 set: any module 0..127; else bit 0 chooses 9 or 4), an id byte, a 16-bit
// little-endian length and that many body bytes. Every requested window is opened as the on-air
// loop would, and the world objects step once after each message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/net/src/netplaymsg.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/zorbelix_values.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kOwnId = 7;

fs::path g_scratch;
GLOBAL_CONTROL_BASE* g_control = nullptr;
GFXOBJ16 g_screen;

void RemoveScratch() { fs::remove_all(g_scratch); }

// One application message around `body`.
std::vector<uint8_t> Wrap(const uint8_t* body, uint32_t length, int16_t module, int16_t id) {
  uint32_t size = 0;
  uint8_t* message = NETPLAYMSG_Build(body, length, module, id, &size);
  if (!message) std::abort();
  std::vector<uint8_t> out(message, message + size);
  BL_DebugFreeMem(message);
  return out;
}

void Deliver(CLIENT* client, const std::vector<uint8_t>& message) {
  client->OnData(message.data(), static_cast<uint32_t>(message.size()));
  client->StepOffline();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Plain allocation, so that the sanitizers see every block.
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) return 1;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  g_scratch = fs::temp_directory_path() / ("fuzz_client." + std::to_string(stamp));
  fs::copy(fs::path(DEMO_FOLDER) / "zorbelix", g_scratch, fs::copy_options::recursive);
  std::atexit(RemoveScratch);
  fs::current_path(g_scratch);
  g_control = new GLOBAL_CONTROL_BASE();
  const MAIN_VALUES values = ZORBELIX_Values(nullptr);
  if (g_control->InitFileCtrl("missing.ini", values.fileTable, values.highestIndex) != 0) std::abort();
  GFXOBJ16_Init(&g_screen);
  if (GFXOBJ16_Create(&g_screen, 0, 0, 800, 600, 0) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CLIENT client(g_control);
  if (client.InitOffline(&g_screen) != 0) std::abort();
  ZBXM_LOGINOK login{};
  login.id = kOwnId;
  const std::vector<uint8_t> loginRecord = ZBX_Build(login);
  Deliver(&client, Wrap(loginRecord.data(), static_cast<uint32_t>(loginRecord.size()), ZBXMSG_MODULE, ZBXMSG_LOGINOK));
  size_t at = 0;
  while (at + 4 <= size) {
    const uint8_t selector = data[at];
    const int16_t module = (selector & 0x80) ? static_cast<int16_t>(selector & 0x7F)
                                             : static_cast<int16_t>((selector & 1) ? ZBXMSG_MODULE : CHAT_MODULE);
    const int16_t id = data[at + 1];
    const size_t length = data[at + 2] | (data[at + 3] << 8);
    at += 4;
    const size_t take = length < size - at ? length : size - at;
    Deliver(&client, Wrap(data + at, static_cast<uint32_t>(take), module, id));
    at += take;
  }
  // An application message cut anywhere, the prefix too.
  const std::vector<uint8_t> whole = Wrap(data, static_cast<uint32_t>(size), ZBXMSG_MODULE, ZBXMSG_SIGN4);
  for (size_t cut : {size_t{0}, size_t{1}, size_t{NETPLAYMSG_PREFIX - 1}, whole.size() / 2}) {
    if (cut <= whole.size()) client.OnData(whole.data(), static_cast<uint32_t>(cut));
  }
  client.Destroy();
  return 0;
}
