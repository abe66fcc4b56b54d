// The NATS connection.
#include "servers/zorbelix_server/cluster/nats_link.h"

#include <nats/nats.h>

#include <sstream>

namespace {

// Pause between reconnection attempts, in milliseconds, handed to the client library in Connect.
constexpr int64_t kReconnectWaitMs = 500;
// Upper bound on how long Close waits for queued publishes to go out before it closes the
// connection.
constexpr int kFlushTimeoutMs = 1000;

// Prefers the library's last error text, which tends to be more specific, and falls back to the
// generic text of `status` when that text is empty.
std::string Describe(natsStatus status) {
  const char* last = nats_GetLastError(nullptr);
  return last && *last ? std::string(last) : std::string(natsStatus_GetText(status));
}

}  // namespace

std::string NATS_ForDisplay(const std::string& servers) {
  std::string shown;
  std::istringstream list(servers);
  for (std::string url; std::getline(list, url, ',');) {
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t at = url.find('@', hostStart);
    if (at != std::string::npos && url.find('/', hostStart) > at) url.replace(hostStart, at - hostStart, "***");
    shown += (shown.empty() ? "" : ",") + url;
  }
  return shown;
}

NATS_LINK::~NATS_LINK() { Close(); }

// Spaces around each address are trimmed and empty items are dropped, so "a, b," yields two
// servers. The char pointers borrow from `urls`, which lives until the function returns. Each
// option step runs only if the previous one succeeded, and the options are destroyed whether or
// not the connection came up.
bool NATS_LINK::Connect(const std::string& servers, const std::string& name, std::string* error) {
  std::vector<std::string> urls;
  std::istringstream list(servers);
  for (std::string url; std::getline(list, url, ',');) {
    url.erase(0, url.find_first_not_of(' '));
    url.erase(url.find_last_not_of(' ') + 1);
    if (!url.empty()) urls.push_back(url);
  }
  std::vector<const char*> pointers;
  for (const std::string& url : urls) pointers.push_back(url.c_str());
  natsOptions* options = nullptr;
  natsStatus status = natsOptions_Create(&options);
  if (status == NATS_OK) status = natsOptions_SetServers(options, pointers.data(), static_cast<int>(pointers.size()));
  if (status == NATS_OK) status = natsOptions_SetName(options, name.c_str());
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(options, -1);  // for ever
  if (status == NATS_OK) status = natsOptions_SetReconnectWait(options, kReconnectWaitMs);
  // A node hears only the others; what it publishes itself it already handled.
  if (status == NATS_OK) status = natsOptions_SetNoEcho(options, true);
  // The callbacks get `this`, so the link must outlive the connection, which is why the destructor
  // closes it.
  if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(options, &NATS_LINK::OnDisconnected, this);
  if (status == NATS_OK) status = natsOptions_SetReconnectedCB(options, &NATS_LINK::OnReconnected, this);
  if (status == NATS_OK) status = natsConnection_Connect(&connection_, options);
  // The servers are shown through NATS_ForDisplay so that credentials never reach the error text.
  if (status != NATS_OK) *error = "cannot reach NATS at " + NATS_ForDisplay(servers) + ": " + Describe(status);
  natsOptions_Destroy(options);
  return status == NATS_OK;
}

// Does nothing before Connect or for a subject already subscribed, so each subject has at most one
// subscription. A failure becomes an event line rather than a return value.
void NATS_LINK::Subscribe(const std::string& subject) {
  if (!connection_ || subscriptions_.count(subject)) return;
  natsSubscription* subscription = nullptr;
  if (natsConnection_Subscribe(&subscription, connection_, subject.c_str(), &NATS_LINK::OnMessage, this) == NATS_OK) {
    subscriptions_[subject] = subscription;
  } else {
    Event("cannot subscribe to " + subject + ": " + Describe(NATS_ERR));
  }
}

// An unknown subject is ignored.
void NATS_LINK::Unsubscribe(const std::string& subject) {
  const auto it = subscriptions_.find(subject);
  if (it == subscriptions_.end()) return;
  natsSubscription_Unsubscribe(it->second);
  natsSubscription_Destroy(it->second);
  subscriptions_.erase(it);
}

// Without a connection the data is dropped silently, and the library's status is not checked
// either.
void NATS_LINK::Publish(const std::string& subject, const std::vector<uint8_t>& data, const std::string& reply) {
  if (!connection_) return;
  const int length = static_cast<int>(data.size());
  if (reply.empty()) {
    natsConnection_Publish(connection_, subject.c_str(), data.data(), length);
  } else {
    natsConnection_PublishRequest(connection_, subject.c_str(), reply.c_str(), data.data(), length);
  }
}

// Swapping under the lock hands over the whole queue in arrival order and leaves an empty one, so
// the lock the callbacks also need is held only briefly.
std::vector<NATS_INBOUND> NATS_LINK::Take() {
  std::vector<NATS_INBOUND> taken;
  std::lock_guard<std::mutex> lock(mutex_);
  taken.swap(inbox_);
  return taken;
}

std::vector<std::string> NATS_LINK::TakeEvents() {
  std::vector<std::string> taken;
  std::lock_guard<std::mutex> lock(mutex_);
  taken.swap(events_);
  return taken;
}

// Flushing first, within kFlushTimeoutMs, gives pending publishes a chance to go out. Clearing
// connection_ makes a second call, such as the destructor's, a no-op.
void NATS_LINK::Close() {
  if (!connection_) return;
  natsConnection_FlushTimeout(connection_, kFlushTimeoutMs);
  for (auto& [subject, subscription] : subscriptions_) natsSubscription_Destroy(subscription);
  subscriptions_.clear();
  natsConnection_Close(connection_);
  natsConnection_Destroy(connection_);
  connection_ = nullptr;
}

// Called from the library's threads, hence the lock shared with TakeEvents.
void NATS_LINK::Event(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(line);
}

// Runs on a library thread and owns `message`: the subject, reply and data are copied out before
// it is destroyed, then queued for Take.
void NATS_LINK::OnMessage(natsConnection*, natsSubscription*, natsMsg* message, void* link) {
  auto* self = static_cast<NATS_LINK*>(link);
  NATS_INBOUND inbound;
  inbound.subject = natsMsg_GetSubject(message);
  if (const char* reply = natsMsg_GetReply(message)) inbound.reply = reply;
  const auto* data = reinterpret_cast<const uint8_t*>(natsMsg_GetData(message));
  inbound.data.assign(data, data + natsMsg_GetDataLength(message));
  natsMsg_Destroy(message);
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->inbox_.push_back(std::move(inbound));
}

void NATS_LINK::OnDisconnected(natsConnection*, void* link) {
  static_cast<NATS_LINK*>(link)->Event("lost the NATS connection; reconnecting");
}

// The buffer starts empty, so a failed lookup still yields a line. The address is masked like
// every other one shown.
void NATS_LINK::OnReconnected(natsConnection* connection, void* link) {
  char url[256] = "";
  natsConnection_GetConnectedUrl(connection, url, sizeof url);
  static_cast<NATS_LINK*>(link)->Event("reconnected to NATS at " + NATS_ForDisplay(url));
}
