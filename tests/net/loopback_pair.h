// Connected pairs of stream sockets on the loopback address for socket-level tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/common/src/net/netsock.h"

// A listening socket on a free port, a client connected to it and the accepted end; all closed
// with the pair. Any of them is null when it could not be made.
struct LoopbackPair {
  explicit LoopbackPair(LOG* log) {
    listener = NET_Listen(0, log, NET_LOOPBACK);
    if (!listener) return;
    client = NET_Connect(NET_LocalPort(listener), 127, 0, 0, 1, 2000, log);
    server = NET_Accept(listener, 2000, log);
  }
  ~LoopbackPair() {
    NET_Close(client);
    NET_Close(server);
    NET_Close(listener);
  }
  LoopbackPair(const LoopbackPair&) = delete;
  LoopbackPair& operator=(const LoopbackPair&) = delete;

  NET_CONNECTION* listener = nullptr;
  NET_CONNECTION* client = nullptr;
  NET_CONNECTION* server = nullptr;
};

// A test with the socket service started and one pair: `sender_` writes, `receiver_` reads.
class LoopbackPairTest : public testing::Test {
 protected:
  void SetUp() override {
    service_ = NET_Init(0, nullptr);
    pair_ = std::make_unique<LoopbackPair>(nullptr);
    sender_ = pair_->client;
    receiver_ = pair_->server;
    ASSERT_NE(sender_, nullptr);
    ASSERT_NE(receiver_, nullptr);
  }
  void TearDown() override {
    pair_.reset();
    NET_Cleanup(service_);
  }

  NET_SERVICE* service_ = nullptr;
  std::unique_ptr<LoopbackPair> pair_;
  NET_CONNECTION* sender_ = nullptr;
  NET_CONNECTION* receiver_ = nullptr;
};
