// NATS_LINK: this node's connection to the NATS servers of its cluster. It reconnects by itself
// (and subscribes again) for as long as it lives. Publishing may be called from the main thread;
// what arrives is only queued by the client library's threads, and the main loop takes it.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct __natsConnection;
struct __natsSubscription;
struct __natsMsg;

// A message that arrived: its subject, the subject to answer to ("" none) and its data.
struct NATS_INBOUND {
  std::string subject;
  std::string reply;
  std::vector<uint8_t> data;
};

// `servers` (one nats:// address or several, comma-separated) fit for a log line: the credentials
// of every address ("user:password@" or "token@") are replaced by "***@".
std::string NATS_ForDisplay(const std::string& servers);

class NATS_LINK {
 public:
  NATS_LINK() = default;
  ~NATS_LINK();
  NATS_LINK(const NATS_LINK&) = delete;
  NATS_LINK& operator=(const NATS_LINK&) = delete;

  // Connects to `servers` (comma-separated nats:// addresses) as client `name`; false with the
  // reason when no server answers now.
  bool Connect(const std::string& servers, const std::string& name, std::string* error);
  // Receives what is published on `subject` from now on (again after a reconnection).
  void Subscribe(const std::string& subject);
  void Unsubscribe(const std::string& subject);
  // Publishes `data` on `subject`; `reply` names the subject answers go to ("" none). Lost while
  // the link is down.
  void Publish(const std::string& subject, const std::vector<uint8_t>& data, const std::string& reply = "");
  // What arrived since the last call, in order.
  std::vector<NATS_INBOUND> Take();
  // The changes of the link since the last call, as log lines ("lost the NATS connection", ...); a
  // line starting with "reconnected" means that what was published meanwhile is lost.
  std::vector<std::string> TakeEvents();
  // Flushes what was published and closes the connection.
  void Close();

 private:
  static void OnMessage(__natsConnection* connection, __natsSubscription* subscription, __natsMsg* message, void* link);
  static void OnDisconnected(__natsConnection* connection, void* link);
  static void OnReconnected(__natsConnection* connection, void* link);
  void Event(const std::string& line);

  __natsConnection* connection_ = nullptr;
  std::map<std::string, __natsSubscription*> subscriptions_;
  std::mutex mutex_;  // guards inbox_ and events_
  std::vector<NATS_INBOUND> inbox_;
  std::vector<std::string> events_;
};
