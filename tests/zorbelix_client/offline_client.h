// A chat client set up without a display or a connection (logged in as figure 7) in a scratch
// folder over the demo installation: world messages and chat packets are delivered to it, each
// followed by one frame of world work, and input events are fed to its input callback. What the
// client did is read from the log.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/net/src/netplaymsg.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/zorbelix_values.h"

namespace offline {

namespace fs = std::filesystem;

constexpr int32_t kOwnId = 7, kStranger = 55;

class OfflineClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client writes its network log into the working folder: a scratch folder that links the
    // demo installation's files.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("zbx_offline_" + std::to_string(stamp));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DEMO_FOLDER) / "zorbelix")) {
      fs::create_symlink(entry.path(), folder_ / entry.path().filename());
    }
    saved_ = fs::current_path();
    fs::current_path(folder_);
    const MAIN_VALUES values = ZORBELIX_Values(nullptr);
    ASSERT_EQ(control_.InitFileCtrl("missing.ini", values.fileTable, values.highestIndex), 0);
    client_ = std::make_unique<CLIENT>(&control_);
    ASSERT_EQ(client_->InitOffline(&screen_.object), 0);
    ZBXM_LOGINOK login{};
    login.id = kOwnId;
    Deliver(ZBXMSG_LOGINOK, login);
  }

  void TearDown() override {
    client_.reset();
    control_.ReleaseFileCtrl();
    fs::current_path(saved_);
    fs::remove_all(folder_);
  }

  // One application message of `module` and `id` around `body`, then one frame.
  void DeliverRaw(int16_t module, int16_t id, const std::vector<uint8_t>& body) {
    uint32_t length = 0;
    uint8_t* message = NETPLAYMSG_Build(body.data(), static_cast<uint32_t>(body.size()), module, id, &length);
    ASSERT_NE(message, nullptr);
    client_->OnData(message, length);
    BL_DebugFreeMem(message);
    client_->StepOffline();
  }
  template <class T>
  void Deliver(int16_t number, const T& message) {
    DeliverRaw(ZBXMSG_MODULE, number, ZBX_Build(message));
  }
  // Figure `id` named `name` enters on square (x, y); the own figure is Anna on (9, 12).
  void EnterFigure(int32_t id, const char* name, int32_t x, int32_t y) {
    ZBXM_ENTERLAYER enter{};
    enter.id = id;
    enter.layer = 1;
    enter.x = x * 64 + 32;
    enter.y = y * 64 + 32;
    enter.hair = 1;
    enter.body = 2;
    enter.sex = 2;
    enter.item = -1;
    std::snprintf(enter.name, sizeof enter.name, "%s", name);
    Deliver(ZBXMSG_ENTERLAYER, enter);
  }
  void EnterOwnFigure() { EnterFigure(kOwnId, "Anna", 9, 12); }
  // Input events as the window procedure makes them, each followed by one frame.
  void Input(IOEVE event) {
    client_->OnInput(&event);
    client_->StepOffline();
  }
  void KeyUp(uint32_t key) {
    IOEVE event{};
    BITFLAGS_Set(&event.kind, IOEVE_KEY_UP);
    event.key = key;
    Input(event);
  }
  void Type(const std::string& text) {
    for (unsigned char c : text) {
      IOEVE event{};
      BITFLAGS_Set(&event.kind, IOEVE_CHARACTER);
      event.character = c;
      Input(event);
    }
  }
  void Click(int16_t x, int16_t y, bool right = false) {
    IOEVE event{};
    BITFLAGS_Set(&event.kind, IOEVE_MOUSE | IOEVE_POSITION);
    BITFLAGS_Set(&event.detail, IOEVE_BUTTON_UP | (right ? IOEVE_RIGHT : IOEVE_LEFT));
    event.x = static_cast<uint16_t>(x);
    event.y = static_cast<uint16_t>(y);
    Input(event);
  }
  // How often the text box was given exactly `line`.
  static int Shown(const std::string& line) {
    int count = 0;
    const std::string wanted = "TEXTBOX: " + line;
    for (const std::string& logged : CollectedLog::Lines()) {
      count += logged.size() >= wanted.size() && logged.compare(logged.size() - wanted.size(), wanted.size(), wanted) == 0;
    }
    return count;
  }
  static int Count(const std::string& part) {
    int count = 0;
    for (const std::string& line : CollectedLog::Lines()) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  CollectedLog log_;
  GLOBAL_CONTROL_BASE control_;
  Canvas screen_{800, 600};
  std::unique_ptr<CLIENT> client_;

 private:
  fs::path folder_, saved_;
};

}  // namespace offline
