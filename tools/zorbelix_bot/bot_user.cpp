// One scripted user.
#include "tools/zorbelix_bot/bot_user.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"

// The world client's kernel settings without throttling pauses and without logs.
class BOT_USER::Flow : public NETFLOW {
 public:
  Flow() : NETFLOW(nullptr, &NETFLOW_DEFAULTS_WORLD) { logOutputs = 0; }
  void GetClientDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetClientDefaults(s);
    s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
    s->driverRemovalExtraWait = 0;
    s->serverLoopSleep = 50;
  }
};

// The flow is created here but not started; RequestLogon starts it with this object as the
// callback target, so the CLI_ overrides are only called after that.
BOT_USER::BOT_USER(std::string userName, BOT_RECEIVER receiver)
    : name(std::move(userName)), receiver_(std::move(receiver)), flow_(new Flow()) {}

BOT_USER::~BOT_USER() {
  // The kernel flow is removed before its object is freed; Drop may already have removed it.
  flow_->Remove();
  delete flow_;
}

bool BOT_USER::RequestLogon(const uint8_t* host, uint16_t port) {
  // Start returns nonzero when it fails. The logon request then goes out over the driver the
  // started flow holds. `host` is read as four bytes, and the password field is the fixed text
  // "not-set". True only means the request was sent; netId is set later, in CLI_LogonAccepted.
  if (flow_->Start(this, NET_MODE_CLIENT) != 0) return false;
  return SendLogonRequest(flow_->driver, name.c_str(), "not-set", port, host[0], host[1], host[2], host[3]) != nullptr;
}

bool BOT_USER::Tick() {
  // An unstarted flow has no driver, so Tick returns false without running the kernel.
  if (!flow_->driver) return false;
  flow_->Tick();
  return MTX_QLIST_Count(flow_->driver->readQueue) > 0;
}

void BOT_USER::SendRecord(const std::vector<uint8_t>& record, int16_t module, int16_t id) {
  // Nothing is sent before the logon is accepted (netId set), or after the connection was lost or
  // closed.
  if (netId == 0 || lost) return;
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), module, id, &length);
  if (!message) return;
  // Only sends that return 0 are counted; the built message is freed either way.
  if (NETAPI_SendData(netId, USR_SERVER, message, length) == 0) ++sent;
  BL_DebugFreeMem(message);
}

void BOT_USER::Drop() { flow_->Remove(); }

// The receiver and sender numbers are ignored; every message is counted and handed on with this
// user.
void BOT_USER::CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) {
  ++received;
  receiver_(this, data, length);
}
