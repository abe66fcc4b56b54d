// The world server's core on its own clock for tests: no sockets, messages handed in at chosen
// times, the store counted, what the core sends recorded.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/base/src/mem.h"
#include "engine/net/src/netplaymsg.h"
#include "tests/world/world_harness.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"

namespace worldtest {

inline constexpr int64_t kTickMs = 100;  // the server ticks far more often; this is enough for the timers

// The SQLite store (in memory unless given a file), counting the writes that reach it.
class CountingStore : public ACCOUNT_STORE {
 public:
  explicit CountingStore(const std::string& path = ":memory:") { EXPECT_TRUE(store_.Open(path)); }
  STORE_RESULT Find(const std::string& name, ACCOUNT* account) override { return store_.Find(name, account); }
  STORE_RESULT Create(ACCOUNT* account) override { return store_.Create(account); }
  STORE_RESULT Update(const ACCOUNT& account) override {
    ++updates;
    return store_.Update(account);
  }
  STORE_RESULT SavePositions(const std::vector<ACCOUNT_POSITION>& positions) override {
    batches.push_back(positions.size());
    return store_.SavePositions(positions);
  }
  STORE_RESULT SetStatus(const std::string& name, int32_t status) override { return store_.SetStatus(name, status); }
  STORE_RESULT SetRole(const std::string& name, ACCOUNT_ROLE role) override { return store_.SetRole(name, role); }
  STORE_RESULT SetPasswordHash(const std::string& name, const std::string& hash) override {
    return store_.SetPasswordHash(name, hash);
  }
  STORE_RESULT Delete(const std::string& name) override { return store_.Delete(name); }
  STORE_RESULT List(std::vector<ACCOUNT>* accounts) override { return store_.List(accounts); }
  STORE_RESULT Contacts(int64_t owner, CONTACT_LIST list, std::vector<CONTACT>* contacts) override {
    return store_.Contacts(owner, list, contacts);
  }
  STORE_RESULT AddContact(int64_t owner, CONTACT_LIST list, int64_t other) override {
    return store_.AddContact(owner, list, other);
  }
  STORE_RESULT RemoveContact(int64_t owner, CONTACT_LIST list, int64_t other) override {
    return store_.RemoveContact(owner, list, other);
  }
  std::string LastError() const override { return store_.LastError(); }

  int updates = 0;
  std::vector<size_t> batches;  // the number of positions of each SavePositions call

 private:
  SQLITE_STORE store_;
};

struct SENT {
  uint32_t receiver;
  int16_t module;
  int16_t id;
  std::vector<uint8_t> body;
};

class RecordingOutbox : public WORLD_OUTBOX {
 public:
  void Send(uint32_t receiver, int16_t module, int16_t id, const uint8_t* body, uint32_t length) override {
    sent.push_back({receiver, module, id, std::vector<uint8_t>(body, body + length)});
  }
  void Disconnect(uint32_t receiver) override { disconnected.push_back(receiver); }

  // The world messages of type T (number `id`) that `receiver` got.
  template <class T>
  std::vector<T> Of(uint32_t receiver, int16_t id) const {
    std::vector<T> found;
    for (const SENT& s : sent) {
      T m;
      if (s.receiver == receiver && s.module == ZBXMSG_MODULE && s.id == id &&
          ZBX_Read(s.body.data(), static_cast<uint32_t>(s.body.size()), &m)) {
        found.push_back(m);
      }
    }
    return found;
  }

  std::vector<SENT> sent;
  std::vector<uint32_t> disconnected;
};

// A world of the test folder's two layers whose clock the test moves; its accounts in memory, or
// with `storeInFile` in the folder's database file (which a second store may open).
class CoreWorld {
 public:
  explicit CoreWorld(bool storeInFile = false) : store(storeInFile ? folder_.Database() : ":memory:") {
    std::string error;
    EXPECT_TRUE(PASSWORD_Init());
    EXPECT_TRUE(WORLD_LoadConfig(folder_.Config(), &config_, &error)) << error;
    core = std::make_unique<WORLD_CORE>(&config_, &store, &outbox);
  }

  // Connects user `id` and registers it as `name` (with the Windows-1252 `town`) at the current time.
  void Join(uint32_t id, const std::string& name, const std::string& town = "") {
    core->UserConnected(id);
    ZBXM_FIRSTLOGIN m{};
    std::snprintf(m.name, sizeof m.name, "%s", name.c_str());
    std::snprintf(m.town, sizeof m.town, "%s", town.c_str());
    std::snprintf(m.mail, sizeof m.mail, "%s@m\xFChle.example", name.c_str());
    std::snprintf(m.password, sizeof m.password, "geheim1");
    m.version = 1;
    m.hair = m.armLeft = m.armRight = m.body = m.sex = 1;
    Send(id, m);
    ASSERT_TRUE(AwaitLogin(id)) << name;
  }
  // Sends a login of `name` (password "geheim1") from the connected user `id`.
  void LogIn(uint32_t id, const std::string& name) {
    ZBXM_LOGIN login{};
    std::snprintf(login.name, sizeof login.name, "%s", name.c_str());
    std::snprintf(login.password, sizeof login.password, "geheim1");
    login.version = 1;
    Send(id, login);
  }
  // Ticks on the same clock time until the password job of user `id` is done; true when it got in.
  bool AwaitLogin(uint32_t id) {
    for (int i = 0; i < 500 && !core->Sessions().at(id).loggedIn; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      core->Tick(nowMs);
    }
    return core->Sessions().at(id).loggedIn;
  }
  template <class T>
  void Send(uint32_t sender, const T& message) {
    const std::vector<uint8_t> record = ZBX_Build(message);
    uint32_t length = 0;
    uint8_t* wrapped = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), ZBXMSG_MODULE,
                                        static_cast<int16_t>(record[0]), &length);
    core->Receive(sender, wrapped, length, nowMs);
    BL_DebugFreeMem(wrapped);
  }
  // Lets time pass up to `untilMs`, ticking as the server does.
  void RunUntil(int64_t untilMs) {
    while (nowMs + kTickMs <= untilMs) {
      nowMs += kTickMs;
      core->Tick(nowMs);
    }
    nowMs = untilMs;
    core->Tick(nowMs);
  }
  void Move(uint32_t id, int32_t x, int32_t y) {
    Send(id, ZBXM_MOVE{static_cast<int32_t>(id), 0, 0, x * 64 + 32, y * 64 + 32});
  }
  int32_t Bad(uint32_t id) const { return core->Sessions().at(id).badMessages; }
  std::string Database() const { return folder_.Database(); }

 private:
  WorldFolder folder_;  // before the store, which may open its database

 public:
  CountingStore store;
  RecordingOutbox outbox;
  std::unique_ptr<WORLD_CORE> core;
  int64_t nowMs = 0;

 private:
  WORLD_CONFIG config_;
};

// Makes `id` (logged in as `name`) a moderator: the role is taken at a new login as user `newId`.
inline void Promote(CoreWorld* w, uint32_t id, const std::string& name, uint32_t newId) {
  ASSERT_EQ(w->store.SetRole(name, ACCOUNT_ROLE::MODERATOR), STORE_RESULT::OK);
  w->core->UserRemoved(id);
  w->core->UserConnected(newId);
  w->LogIn(newId, name);
  ASSERT_TRUE(w->AwaitLogin(newId)) << name;
}

// User `id` (figure `name`) says `line` in public.
inline void Say(CoreWorld* w, uint32_t id, const std::string& name, const std::string& line) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "%s: %s", name.c_str(), line.c_str());
  chat.sender = static_cast<int32_t>(id);
  w->Send(id, chat);
}

// The system lines (Windows-1252) that `receiver` got from index `from` of everything sent on.
inline std::vector<std::string> SystemLines(const CoreWorld& w, uint32_t receiver, size_t from = 0) {
  std::vector<std::string> lines;
  for (size_t i = from; i < w.outbox.sent.size(); ++i) {
    const SENT& s = w.outbox.sent[i];
    CHAT_PACKET packet;
    if (s.receiver == receiver && s.module == CHAT_MODULE &&
        CHAT_ReadPacket(s.body.data(), static_cast<uint32_t>(s.body.size()), &packet)) {
      lines.push_back(packet.text);
    }
  }
  return lines;
}

inline bool Got(const CoreWorld& w, uint32_t receiver, const std::string& line, size_t from = 0) {
  const auto lines = SystemLines(w, receiver, from);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The chat lines (message 16) that `receiver` got from index `from` of everything sent on.
inline std::vector<std::string> ChatLines(const CoreWorld& w, uint32_t receiver, size_t from = 0) {
  std::vector<std::string> lines;
  for (size_t i = from; i < w.outbox.sent.size(); ++i) {
    const SENT& s = w.outbox.sent[i];
    ZBXM_CHAT m;
    if (s.receiver == receiver && s.module == ZBXMSG_MODULE && s.id == ZBXMSG_CHAT &&
        ZBX_Read(s.body.data(), static_cast<uint32_t>(s.body.size()), &m)) {
      lines.push_back(m.text);
    }
  }
  return lines;
}

}  // namespace worldtest
