// A connected pair of stream sockets on the loopback address for socket-level tests: `sender_`
// writes, `receiver_` reads. Closed again after each test.
#pragma once
#include <gtest/gtest.h>

#include "engine/common/src/net/netsock.h"

class LoopbackPairTest : public testing::Test {
 protected:
  void SetUp() override {
    service_ = NET_Init(0, nullptr);
    listener_ = NET_Listen(0, nullptr, NET_LOOPBACK);
    ASSERT_NE(listener_, nullptr);
    sender_ = NET_Connect(NET_LocalPort(listener_), 127, 0, 0, 1, 2000, nullptr);
    receiver_ = NET_Accept(listener_, 2000, nullptr);
    ASSERT_NE(sender_, nullptr);
    ASSERT_NE(receiver_, nullptr);
  }
  void TearDown() override {
    NET_Close(sender_);
    NET_Close(receiver_);
    NET_Close(listener_);
    NET_Cleanup(service_);
  }

  NET_SERVICE* service_ = nullptr;
  NET_CONNECTION* listener_ = nullptr;
  NET_CONNECTION* sender_ = nullptr;
  NET_CONNECTION* receiver_ = nullptr;
};
