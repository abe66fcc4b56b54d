// Shared rig of the network benchmarks: a server kernel ticked as fast as it can on its own thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/common/src/list/mtx_qlist.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflow.h"

class ThreadedServer {
 public:
  // Starts `flow` (not owned) in server mode with `api` (not owned) and ticks it on a thread;
  // `port` stays 0 when it cannot listen.
  ThreadedServer(NETFLOW* flow, NETAPI_BASE* api) : flow_(flow) {
    if (flow_->Start(api, NET_MODE_SERVER) != 0) return;
    port = NETDRV_ListenPort(flow_->driver, 5000);
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        flow_->Tick();
        if (MTX_QLIST_Count(flow_->driver->readQueue) == 0) std::this_thread::yield();
      }
    });
  }
  ~ThreadedServer() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    flow_->Remove();
  }
  ThreadedServer(const ThreadedServer&) = delete;
  ThreadedServer& operator=(const ThreadedServer&) = delete;

  uint16_t port = 0;

 private:
  NETFLOW* flow_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};
