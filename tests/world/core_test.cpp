// The world server's core on its own clock: no sockets, messages handed in at chosen times, the
// store counted, what the core sends recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/net/src/netplaymsg.h"
#include "tests/world/core_harness.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"

namespace {

using worldtest::ChatLines;
using worldtest::CountingStore;
using worldtest::CoreWorld;
using worldtest::Got;
using worldtest::kTickMs;
using worldtest::Promote;
using worldtest::RecordingOutbox;
using worldtest::SENT;
using worldtest::Say;
using worldtest::SystemLines;
using worldtest::WorldFolder;

TEST(WorldCore, WalkingIsSavedForEveryoneWhoMovedInOneTransactionEveryThirtySeconds) {
  CoreWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bob");
  w.Join(3, "Carl");
  ACCOUNT stored;
  ASSERT_EQ(w.store.Find("Carl", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.lastLayer, 0);  // the layer entered at the login is saved with it
  const int updates = w.store.updates;
  w.RunUntil(1000);
  w.Move(1, 6, 2);
  w.RunUntil(2000);
  w.Move(2, 1, 5);
  w.Move(2, 2, 5);
  w.RunUntil(29900);
  EXPECT_TRUE(w.store.batches.empty());  // nothing written for moves before the period is over
  w.RunUntil(30000);
  ASSERT_EQ(w.store.batches, std::vector<size_t>{2});  // Anna and Bob in one go; Carl stood still
  EXPECT_EQ(w.store.updates, updates);
  ASSERT_EQ(w.store.Find("Bob", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.lastX, 2);
  EXPECT_EQ(stored.lastY, 5);
  w.RunUntil(61000);  // nobody walked since
  EXPECT_EQ(w.store.batches.size(), 1u);
  // A stop saves everyone logged in, walked or not, in one transaction.
  w.Move(3, 4, 1);
  w.core->Close();
  EXPECT_EQ(w.store.batches.back(), 3u);
  ASSERT_EQ(w.store.Find("Carl", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.lastX, 4);
  EXPECT_TRUE(w.core->Sessions().empty());
}

// A client opens its window when the question arrives (or later, when its screen is busy) and
// keeps it open for the display time (a poll) or 20 s (a music choice); its answer travels back.
// Answers at the first and at the last moment of that window count; later ones are dropped quietly.
TEST(WorldCore, AnswersCountFromTheFirstToTheLastMomentOfTheClientsWindow) {
  constexpr int64_t kTransitMs = 400;  // one way, from the server to a client or back
  const struct {
    const char* command;
    bool music;
    int64_t windowMs;  // how long the client's window stays open
  } events[] = {{"/poll 5 Eis? | Ja | Nein", false, 5000}, {"/music 5", true, 20000}};
  for (const auto& e : events) {
    SCOPED_TRACE(e.command);
    CoreWorld w;
    w.Join(1, "Mia");
    w.Join(2, "Anna");
    w.Join(3, "Bob");
    Promote(&w, 1, "Mia", 5);
    const int64_t start = w.nowMs;
    Say(&w, 5, "Mia", e.command);
    const auto answer = [&](uint32_t id, int32_t index) {
      if (e.music) return w.Send(id, ZBXM_MUSICCHOICE{static_cast<int32_t>(id), index});
      w.Send(id, ZBXM_QUERYANSWER{static_cast<int32_t>(id), index});
    };
    answer(2, 0);  // the first moment: at once
    w.RunUntil(start + kTransitMs + e.windowMs - 1 + kTransitMs);
    answer(3, e.music ? 0 : 1);  // clicked just before the window closed
    w.RunUntil(start + 60000);
    answer(5, 1);  // long after: not counted, but no fault of the user's either
    for (uint32_t id : {2u, 3u, 5u}) EXPECT_EQ(w.Bad(id), 0) << id;
    if (e.music) {
      EXPECT_TRUE(std::any_of(w.outbox.sent.begin(), w.outbox.sent.end(), [](const SENT& s) {
        return s.receiver == 2 && s.module == CHAT_MODULE &&
               std::string(s.body.begin(), s.body.end()).find("(2 Stimmen)") != std::string::npos;
      }));
    } else {
      const auto results = w.outbox.Of<ZBXM_QUERYRESULT>(2, ZBXMSG_QUERYRESULT);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0].votes[0], 1);
      EXPECT_EQ(results[0].votes[1], 1);
      EXPECT_EQ(results[0].total, 2);
    }
  }
}

// The lines the default log writes while it lives.
class LogLines {
 public:
  LogLines() : log_(LOG_Create(LOG_FLAG_NOPREFIX, LOG_OUT_CALLBACK, nullptr)), previous_(LOG_GetDefault()) {
    LOG_SetCallback(log_, &Keep);
    LOG_SetDefault(log_);
    Lines().clear();
  }
  ~LogLines() {
    LOG_Close(log_);
    if (previous_) LOG_SetDefault(previous_);
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  static int16_t Keep(const char* text) {
    Lines().push_back(text);
    return 0;
  }
  LOG* log_;
  LOG* previous_;
};

// The world keeps and logs its texts in UTF-8; the wire carries Windows-1252.
TEST(WorldCore, TextsAreStoredAndLoggedInUtf8AndSentInWindows1252) {
  LogLines log;
  CoreWorld w;
  w.Join(1, "Anna", "K\xF6ln");
  w.Join(2, "Bob");
  ACCOUNT stored;
  ASSERT_EQ(w.store.Find("Anna", &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.town, "K\xC3\xB6ln");
  EXPECT_EQ(stored.mail, "Anna@m\xC3\xBChle.example");
  w.Send(2, ZBXM_REQUESTINFO{1});
  const auto info = w.outbox.Of<ZBXM_FIGURINFO>(2, ZBXMSG_FIGURINFO);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_STREQ(info[0].town, "K\xF6ln");
  // A moderator's command line and the poll it starts are logged in UTF-8.
  ASSERT_EQ(w.store.SetRole("Anna", ACCOUNT_ROLE::MODERATOR), STORE_RESULT::OK);
  w.core->UserRemoved(1);
  w.core->UserConnected(3);
  w.LogIn(3, "Anna");
  ASSERT_TRUE(w.AwaitLogin(3));
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Anna: /poll 10 Sch\xF6n? | Ja | Nein");
  chat.sender = 3;
  w.Send(3, chat);
  const auto& lines = LogLines::Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Anna: /poll 10 Sch\xC3\xB6n? | Ja | Nein"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "poll on layer 0 for 10 s: Sch\xC3\xB6n?"), lines.end());
}

// Logs user `name` in again as connection `id` (after a log-off) and checks that it got in.
void Rejoin(CoreWorld* w, uint32_t id, const std::string& name) {
  w->core->UserConnected(id);
  w->LogIn(id, name);
  ASSERT_TRUE(w->AwaitLogin(id)) << name;
}


void Whisper(CoreWorld* w, uint32_t id, const std::string& name, uint32_t partner, const std::string& line) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "Privat von %s: %s", name.c_str(), line.c_str());
  chat.sender = static_cast<int32_t>(id);
  chat.partner = static_cast<int32_t>(partner);
  chat.privateFlag = 1;
  w->Send(id, chat);
}

TEST(WorldContacts, AnIgnoredUsersLinesWhispersAndGiftsNeverReachTheIgnorerButAModeratorsDo) {
  CoreWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bob");
  w.Join(3, "Carl");
  Say(&w, 1, "Anna", "/ignore bob");  // any case
  EXPECT_TRUE(Got(w, 1, "Bob wird ignoriert."));
  size_t mark = w.outbox.sent.size();
  Say(&w, 2, "Bob", "hallo");
  Whisper(&w, 2, "Bob", 1, "psst");
  EXPECT_TRUE(ChatLines(w, 1, mark).empty());
  EXPECT_EQ(ChatLines(w, 3, mark), std::vector<std::string>{"Bob: hallo"});
  // The whisperer sees the line as sent and learns nothing.
  EXPECT_EQ(ChatLines(w, 2, mark), (std::vector<std::string>{"Bob: hallo", "Privat von Bob: psst"}));
  EXPECT_TRUE(SystemLines(w, 2, mark).empty());
  EXPECT_EQ(w.Bad(2), 0);

  // A gift of Bob's to Anna is never offered to her; one to Carl is.
  ACCOUNT bob;
  ASSERT_EQ(w.store.Find("Bob", &bob), STORE_RESULT::OK);
  bob.heldItem = 0;
  ASSERT_EQ(w.store.Update(bob), STORE_RESULT::OK);
  w.core->UserRemoved(2);
  Rejoin(&w, 5, "Bob");
  mark = w.outbox.sent.size();
  w.Send(5, ZBXM_GIVEITEM{0, 5, 1});
  EXPECT_TRUE(w.outbox.Of<ZBXM_GIVEITEM>(1, ZBXMSG_GIVEITEM).empty());
  w.Send(1, ZBXM_ACCEPTITEM{1, 0});  // nothing was offered to her
  ASSERT_TRUE(w.store.Find("Anna", &bob) == STORE_RESULT::OK);
  EXPECT_EQ(bob.heldItem, -1);

  // Dora, a moderator, reaches Anna although Anna ignores her (the world holds three users).
  w.core->UserRemoved(3);
  w.Join(4, "Dora");
  Say(&w, 1, "Anna", "/ignore Dora");
  Promote(&w, 4, "Dora", 6);
  mark = w.outbox.sent.size();
  Say(&w, 6, "Dora", "Ruhe bitte");
  EXPECT_EQ(ChatLines(w, 1, mark), std::vector<std::string>{"Dora: Ruhe bitte"});

  // After /unignore Bob's lines arrive again.
  Say(&w, 1, "Anna", "/unignore Bob");
  EXPECT_TRUE(Got(w, 1, "Bob wird nicht mehr ignoriert."));
  mark = w.outbox.sent.size();
  Say(&w, 5, "Bob", "wieder da");
  EXPECT_EQ(ChatLines(w, 1, mark), std::vector<std::string>{"Bob: wieder da"});
}

TEST(WorldContacts, ListsAreKeptInTheAccountAcrossALogOff) {
  CoreWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bob");
  w.Join(3, "Carl");
  Say(&w, 1, "Anna", "/ignore Bob");
  Say(&w, 1, "Anna", "/freund carl");
  EXPECT_TRUE(Got(w, 1, "Carl ist jetzt Dein Freund."));
  w.core->UserRemoved(1);
  Rejoin(&w, 4, "Anna");
  size_t mark = w.outbox.sent.size();
  Say(&w, 4, "Anna", "/ignore");
  Say(&w, 4, "Anna", "/freunde");
  EXPECT_EQ(SystemLines(w, 4, mark),
            (std::vector<std::string>{"Du ignorierst:", "  Bob", "Deine Freunde:", "  Carl - online, Ebene 0"}));
  Say(&w, 2, "Bob", "hallo");
  EXPECT_TRUE(ChatLines(w, 4, mark).empty());
  // Emptied lists say so.
  Say(&w, 4, "Anna", "/unignore Bob");
  Say(&w, 4, "Anna", "/unfreund Carl");
  w.core->UserRemoved(3);
  w.RunUntil(w.nowMs + 10000);  // under the chat rate
  mark = w.outbox.sent.size();
  Say(&w, 4, "Anna", "/ignore");
  Say(&w, 4, "Anna", "/freunde");
  EXPECT_EQ(SystemLines(w, 4, mark),
            (std::vector<std::string>{"Du ignorierst niemanden.", "Du hast noch keine Freunde eingetragen."}));
}

TEST(WorldContacts, FriendsAreToldWhenAFriendComesAndGoes) {
  CoreWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bob");
  w.Join(3, "Carl");
  Say(&w, 1, "Anna", "/freund Bob");
  size_t mark = w.outbox.sent.size();
  w.core->UserRemoved(2);
  EXPECT_EQ(SystemLines(w, 1, mark), std::vector<std::string>{"Bob ist jetzt offline."});
  Say(&w, 1, "Anna", "/freunde");
  EXPECT_TRUE(Got(w, 1, "  Bob - offline", mark));
  mark = w.outbox.sent.size();
  Rejoin(&w, 4, "Bob");
  EXPECT_EQ(SystemLines(w, 1, mark), std::vector<std::string>{"Bob ist jetzt online."});
  EXPECT_TRUE(SystemLines(w, 3, mark).empty());  // Carl is no friend of Bob's
  // Friendship is one-way: Bob has not befriended Anna, so her leaving tells him nothing.
  mark = w.outbox.sent.size();
  w.core->UserRemoved(1);
  EXPECT_TRUE(SystemLines(w, 4, mark).empty());
}

TEST(WorldContacts, WrongNamesAndFullListsAreRefusedWithALine) {
  CoreWorld w;
  w.Join(1, "Anna");
  for (int i = 0; i < 101; ++i) {
    ACCOUNT a;
    a.name = "Gast" + std::to_string(i);
    a.passwordHash = "x";
    ASSERT_EQ(w.store.Create(&a), STORE_RESULT::OK);
  }
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"/ignore Niemand", "Niemand hei\xDFt Niemand."},
      {"/freund Anna", "Dich selbst kannst Du nicht als Freund eintragen."},
      {"/ignore Anna", "Dich selbst kannst Du nicht ignorieren."},
      {"/unignore Gast1", "Gast1 steht nicht auf Deiner Ignorierliste."},
      {"/unfreund Gast1", "Gast1 steht nicht auf Deiner Freundesliste."},
      {"/unfreund", "So geht es: /freund NAME, /unfreund NAME, /freunde zeigt die Liste."},
      {"/ignore Gast1 Gast2", "So geht es: /ignore NAME, /unignore NAME, /ignore allein zeigt die Liste."},
  };
  for (const auto& c : cases) {
    const size_t mark = w.outbox.sent.size();
    Say(&w, 1, "Anna", c.line);
    EXPECT_EQ(SystemLines(w, 1, mark), std::vector<std::string>{c.answer}) << c.line;
    w.RunUntil(w.nowMs + 2000);  // under the chat rate
  }
  for (const char* verb : {"/ignore", "/freund"}) {
    for (int i = 0; i < 100; ++i) {
      Say(&w, 1, "Anna", std::string(verb) + " Gast" + std::to_string(i));
      w.RunUntil(w.nowMs + 2000);
    }
    const size_t mark = w.outbox.sent.size();
    Say(&w, 1, "Anna", std::string(verb) + " Gast100");
    const auto answer = SystemLines(w, 1, mark);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NE(answer[0].find("ist voll (100 Namen)"), std::string::npos) << answer[0];
  }
  std::vector<CONTACT> stored;
  ASSERT_EQ(w.store.Contacts(w.core->Sessions().at(1).account.id, CONTACT_LIST::IGNORED, &stored), STORE_RESULT::OK);
  EXPECT_EQ(stored.size(), 100u);
  EXPECT_EQ(w.Bad(1), 0);
}

TEST(WorldContacts, ListCommandsCountAgainstTheChatRate) {
  CoreWorld w;
  w.Join(1, "Anna");
  w.Join(2, "Bob");
  for (int i = 0; i < 20; ++i) Say(&w, 1, "Anna", i % 2 ? "/ignore Bob" : "/unignore Bob");
  const auto lines = SystemLines(w, 1);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Zu viele Nachrichten", 0) == 0; }));
  // Other commands stay the moderators'.
  const size_t mark = w.outbox.sent.size();
  w.RunUntil(w.nowMs + 120000);
  Say(&w, 2, "Bob", "/kick Anna");
  EXPECT_EQ(SystemLines(w, 2, mark), std::vector<std::string>{"Befehle sind Moderatoren vorbehalten."});
}

}  // namespace

// A second connection to a store's database whose creates and saves wait at a gate while it is
// closed (at most 10 s) and note the thread they run on.
class GatedStore : public CountingStore {
 public:
  using CountingStore::CountingStore;
  STORE_RESULT Create(ACCOUNT* account) override {
    Pass();
    return CountingStore::Create(account);
  }
  STORE_RESULT Update(const ACCOUNT& account) override {
    Pass();
    return CountingStore::Update(account);
  }
  void Close() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // True while a write waits at the gate.
  bool Waiting() {
    std::lock_guard<std::mutex> guard(mutex_);
    return waiting_ > 0;
  }
  std::vector<std::thread::id> threads;  // of every write that passed

 private:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    --waiting_;
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

// Ticks on the same clock time (at most 10 s) until `done` holds.
void TickUntil(CoreWorld* w, const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    w->core->Tick(w->nowMs);
  }
}

// The refusal codes user `id` got.
std::vector<int32_t> Refusals(const CoreWorld& w, uint32_t id) {
  std::vector<int32_t> codes;
  for (const ZBXM_LOGINFAILED& m : w.outbox.Of<ZBXM_LOGINFAILED>(id, ZBXMSG_LOGINFAILED)) codes.push_back(m.reason);
  return codes;
}

// The account writes that finish logins wait on their own thread: meanwhile the world goes on,
// the name being admitted cannot log in twice, a user who leaves finds the created account at the
// next login, and a write still queued when the server stops is made.
TEST(WorldCore, LoginWritesWaitOffTheMainThreadWhileTheWorldGoesOn) {
  CoreWorld w(true);
  auto own = std::make_unique<GatedStore>(w.Database());
  GatedStore* gate = own.get();
  w.core->WriteLoginsWith(std::move(own));
  w.Join(1, "Anna");
  ASSERT_FALSE(gate->threads.empty());
  for (const std::thread::id& thread : gate->threads) EXPECT_NE(thread, std::this_thread::get_id());

  gate->Close();
  w.core->UserConnected(2);
  w.LogIn(2, "Anna");  // while Anna is on: refused at once, no write
  w.core->UserConnected(3);
  w.core->UserConnected(4);
  ZBXM_FIRSTLOGIN bob{};
  std::snprintf(bob.name, sizeof bob.name, "Bob");
  std::snprintf(bob.password, sizeof bob.password, "geheim1");
  bob.version = 1;
  bob.hair = bob.armLeft = bob.armRight = bob.body = bob.sex = 1;
  w.Send(3, bob);
  TickUntil(&w, [&w, gate] { return gate->Waiting() && !Refusals(w, 2).empty(); });
  EXPECT_EQ(Refusals(w, 2), std::vector<int32_t>{ZBX_LOGIN_ALREADYON});
  w.Send(4, bob);  // the same name while the first is being written: refused once it is
  // Bob's account waits at the gate; Anna goes on talking and is heard at once.
  const size_t mark = w.outbox.sent.size();
  Say(&w, 1, "Anna", "hallo");
  EXPECT_EQ(ChatLines(w, 1, mark), std::vector<std::string>{"Anna: hallo"});
  EXPECT_FALSE(w.core->Sessions().at(3).loggedIn);
  // Bob leaves before his account is written; it is kept, and he gets in with it later.
  w.core->UserRemoved(3);
  gate->Open();
  ACCOUNT stored;
  TickUntil(&w, [&w] { return !Refusals(w, 4).empty(); });
  EXPECT_EQ(Refusals(w, 4), std::vector<int32_t>{ZBX_LOGIN_NAMETAKEN});
  ASSERT_EQ(w.store.Find("Bob", &stored), STORE_RESULT::OK);
  w.core->UserConnected(5);
  w.LogIn(5, "Bob");
  EXPECT_TRUE(w.AwaitLogin(5));

  // A registration still being written when the server stops is written before the core is gone.
  gate->Close();
  w.core->UserConnected(6);
  ZBXM_FIRSTLOGIN cleo = bob;
  std::snprintf(cleo.name, sizeof cleo.name, "Cleo");
  w.Send(6, cleo);
  TickUntil(&w, [gate] { return gate->Waiting(); });
  std::thread opener([gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate->Open();
  });
  w.core->Close();
  w.core.reset();
  opener.join();
  EXPECT_EQ(w.store.Find("Cleo", &stored), STORE_RESULT::OK);
}
