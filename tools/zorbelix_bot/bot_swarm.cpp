// The scripted users' behaviour and the checks of what reached them.
#include "tools/zorbelix_bot/bot_swarm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "engine/net/src/netplaymsg.h"
#include "engine/common/src/base/tool_text.h"
#include "tools/zorbelix_bot/bot_walk.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kPx = 64;
constexpr int32_t kWalkReach = 6;       // squares a walk goes at most
constexpr double kStepSeconds = 0.05;   // actions are decided this often
constexpr double kDrainSeconds = 20;    // longest wait for the last messages after the run
constexpr double kQuitWaitSeconds = 5;  // longest wait of a quitting user for the lines due to it

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Sorts `values` in place and takes the element at share × size, clamped to the last: with 10
// values, 0.5 picks index 5 and 0.99 picks index 9. Returns milliseconds; Summary relies on the
// sort to read the largest value from the back.
double Percentile(std::vector<int64_t>& values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return static_cast<double>(values[index]) / 1e6;
}

}  // namespace

bool BOT_SUMMARY::Clean() const {
  // Clean only when every user got in, none was refused or dropped unasked, each garbage sender
  // was cut off, every counted chat line reached every listener, nothing unreadable arrived and
  // every script ran to its end.
  return loggedIn == users && refused == 0 && unexpectedDisconnects == 0 && garbageCutOff == garbageUsers &&
         deliveries == deliveriesExpected && badMessages == 0 && scriptFailures == 0 && scriptsUnfinished == 0;
}

std::string BOT_SUMMARY::Text() const {
  // The lost count is derived here without going below zero, and the fixed buffer cuts the text
  // off if it ever grows past 1024 bytes.
  char text[1024];
  std::snprintf(text, sizeof text,
                "users: %d, logged in %d, refused %d, unexpected disconnects %d, garbage senders cut off %d\n"
                "messages: sent %llu, received %llu, unreadable %llu\n"
                "chat lines: %llu, delivered %llu of %llu (%llu lost)\n"
                "chat latency (sent to seen by all others): p50 %.1f ms, p99 %.1f ms, max %.1f ms\n"
                "items: taken %llu, given %llu, accepted %llu; poll and music answers %llu\n"
                "scripts: %d failed, %d unfinished\n",
                users, loggedIn, refused, unexpectedDisconnects, garbageCutOff,
                static_cast<unsigned long long>(messagesSent), static_cast<unsigned long long>(messagesReceived),
                static_cast<unsigned long long>(badMessages), static_cast<unsigned long long>(chatLines),
                static_cast<unsigned long long>(deliveries), static_cast<unsigned long long>(deliveriesExpected),
                static_cast<unsigned long long>(deliveriesExpected > deliveries ? deliveriesExpected - deliveries : 0),
                latencyP50Ms, latencyP99Ms, latencyMaxMs, static_cast<unsigned long long>(itemsTaken),
                static_cast<unsigned long long>(itemsGiven), static_cast<unsigned long long>(itemsAccepted),
                static_cast<unsigned long long>(answers), scriptFailures, scriptsUnfinished);
  return text;
}

BOT_SWARM::BOT_SWARM(const BOT_OPTIONS& options, std::vector<ZBX_LAYERDESC> layers)
    : options_(options), layers_(std::move(layers)) {
  for (int32_t i = 0; i < options_.users; ++i) {
    char name[32];
    // Names are the prefix and a number of at least three digits, "bot000", "bot001" and so on;
    // the receive callback sends every incoming message to Receive together with the user it came
    // to.
    std::snprintf(name, sizeof name, "%s%03d", options_.prefix.c_str(), i);
    users_.push_back(std::make_unique<BOT_USER>(
        name, [this](BOT_USER* user, const uint8_t* data, uint32_t length) { Receive(user, data, length); }));
    // The last `garbageUsers` users send garbage: with 10 users and 3 garbage users, users 7, 8
    // and 9.
    users_.back()->garbage = i >= options_.users - options_.garbageUsers;
  }
  counts_.users = options_.users;
  counts_.garbageUsers = options_.garbageUsers;
}

const ZBX_LAYERDESC* BOT_SWARM::Layer(int16_t number) const {
  for (const ZBX_LAYERDESC& layer : layers_) {
    if (layer.layer == number) return &layer;
  }
  return nullptr;
}

bool BOT_SWARM::Pump(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    bool busy = false;
    // Ticks every user on each pass, even after one reports work, and sleeps half a millisecond
    // only when no user had anything to do.
    for (auto& user : users_) busy = user->Tick() || busy;
    if (done()) return true;
    if (Clock::now() > end) return false;
    if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

bool BOT_SWARM::Start(double timeoutSeconds) {
  for (auto& user : users_) {
    // A user whose logon request fails is marked lost at once, so the wait below does not hold out
    // for it.
    if (!user->RequestLogon(options_.host, options_.port)) user->lost = true;
  }
  // Waits until each user has a network ID or is lost; the result is not checked, so users still
  // without an ID when the time runs out are sent their logins all the same.
  Pump([&] { return std::all_of(users_.begin(), users_.end(), [](auto& u) { return u->netId != 0 || u->lost; }); },
       timeoutSeconds);
  for (auto& user : users_) {
    if (options_.registerUsers) {
      ZBXM_FIRSTLOGIN m{};
      std::snprintf(m.name, sizeof m.name, "%s", user->name.c_str());
      std::snprintf(m.password, sizeof m.password, "%s", options_.password.c_str());
      std::snprintf(m.town, sizeof m.town, "Botstadt");
      m.version = static_cast<int16_t>(options_.version);
      // The sex is 1 or 2, taken from the parity of the name's last character, so neighbouring
      // numbers alternate.
      m.sex = 1 + static_cast<int16_t>(user->name.back() % 2);
      for (int32_t& stat : m.stats) stat = 4;
      user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_FIRSTLOGIN);
    } else {
      ZBXM_LOGIN m{};
      std::snprintf(m.name, sizeof m.name, "%s", user->name.c_str());
      std::snprintf(m.password, sizeof m.password, "%s", options_.password.c_str());
      m.version = static_cast<int16_t>(options_.version);
      user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_LOGIN);
    }
  }
  const auto answered = [&] {
    // A user counts as answered once it is logged in and has entered a layer, has a refusal
    // reason, or is lost.
    return std::all_of(users_.begin(), users_.end(), [](auto& u) { return (u->loggedIn && u->layer >= 0) || u->refusal >= 0 || u->lost; });
  };
  Pump(answered, timeoutSeconds);
  // A name registered by an earlier run logs in instead.
  bool retried = false;
  // Clearing the refusal to -1 makes `answered` wait for these users again after their plain login
  // is sent.
  for (auto& user : users_) {
    if (user->refusal != ZBX_LOGIN_NAMETAKEN) continue;
    user->refusal = -1;
    retried = true;
    ZBXM_LOGIN m{};
    std::snprintf(m.name, sizeof m.name, "%s", user->name.c_str());
    std::snprintf(m.password, sizeof m.password, "%s", options_.password.c_str());
    m.version = static_cast<int16_t>(options_.version);
    user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_LOGIN);
  }
  if (retried) Pump(answered, timeoutSeconds);
  for (auto& user : users_) {
    // Counted only after all login rounds, so a user first refused with a taken name but then
    // logged in adds to `loggedIn` and not to `refused`.
    counts_.loggedIn += user->loggedIn ? 1 : 0;
    counts_.refused += user->refusal >= 0 ? 1 : 0;
  }
  return counts_.loggedIn == options_.users;
}

std::vector<BOT_USER*> BOT_SWARM::Listeners(int16_t layer) const {
  std::vector<BOT_USER*> listeners;
  for (const auto& user : users_) {
    // Garbage senders and users that are lost, not logged in or on another layer are left out, so
    // no line is expected to reach them.
    if (user->loggedIn && !user->lost && !user->garbage && user->layer == layer) listeners.push_back(user.get());
  }
  return listeners;
}

std::vector<BOT_USER*> BOT_SWARM::PrivateListeners(BOT_USER* user, uint32_t partner) {
  // The speaker always hears its own private line; the partner is added only when it is a
  // logged-in, connected swarm user that is not a garbage sender.
  std::vector<BOT_USER*> listeners = {user};
  for (const auto& other : users_) {
    if (other->netId == partner && other->loggedIn && !other->lost && !other->garbage) listeners.push_back(other.get());
  }
  return listeners;
}

void BOT_SWARM::CountLine(const std::string& line, const std::vector<BOT_USER*>& listeners) {
  // Each line gets the next number; `expected` is the number of listeners, and each listener's
  // `linesDue` grows so that a quitting script user can wait for its lines.
  const int32_t number = nextLine_++;
  LINE& counted = lines_[number];
  counted.sentNs = NowNs();
  counted.expected = static_cast<uint32_t>(listeners.size());
  for (BOT_USER* listener : listeners) ++listener->linesDue;
  // Lines with the same text are listed in the order they were sent, so Receive credits arrivals
  // to the oldest one that still lacks some.
  linesByText_[line].push_back(number);
  ++counts_.chatLines;
}

void BOT_SWARM::Drain() {
  // Waits until every counted line has reached all its listeners, or kDrainSeconds pass.
  Pump([&] {
    for (const auto& [number, line] : lines_) {
      if (line.arrived < line.expected) return false;
    }
    return true;
  }, kDrainSeconds);
}

bool BOT_SWARM::Chance(double perMinute, double dtSeconds) {
  // The chance per tick is the rate per second times the tick length: 6 lines a minute with a tick
  // of 0.05 s gives 0.005.
  return std::uniform_real_distribution<double>(0, 1)(random_) < perMinute / 60.0 * dtSeconds;
}

void BOT_SWARM::Run(double seconds) {
  // With a script the configured rates play no part.
  if (!script_.empty()) return RunScript(seconds);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  auto last = Clock::now();
  while (Clock::now() < end) {
    // Runs the network for about one step; `dt` is the measured time since the last step, so slow
    // steps raise each action's chance to match.
    Pump([] { return false; }, kStepSeconds);
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    for (auto& user : users_) {
      if (user->loggedIn && !user->lost) Act(user.get(), dt);
    }
  }
  Drain();
}

void BOT_SWARM::Act(BOT_USER* user, double dt) {
  if (user->garbage) return SendGarbage(user);
  if (Chance(options_.rates.chat, dt)) Chat(user);
  if (Chance(options_.rates.move, dt)) Walk(user);
  if (Chance(options_.rates.item, dt)) TakeItem(user);
  if (Chance(options_.rates.give, dt)) GiveItem(user);
}

void BOT_SWARM::Chat(BOT_USER* user) {
  // A text of its own for every line; the speaker sees its own line too.
  CountLine(SendChat(user, "L" + std::to_string(nextLine_), 0), Listeners(user->layer));
}

void BOT_SWARM::Walk(BOT_USER* user) {
  const ZBX_LAYERDESC* layer = Layer(user->layer);
  // Without a description of the user's layer (for example when no world was given) the user does
  // not walk.
  if (!layer) return;
  const std::vector<ZBX_SQUARE> reachable = BOT_WalkTargets(*layer, {user->squareX, user->squareY}, kWalkReach,
                                                            user->home, options_.roam);
  if (reachable.empty()) return;
  // One of the reachable squares is picked at random; none reachable means no move.
  const ZBX_SQUARE to = reachable[std::uniform_int_distribution<size_t>(0, reachable.size() - 1)(random_)];
  SendMove(user, to.x, to.y);
}

void BOT_SWARM::SendMove(BOT_USER* user, int32_t x, int32_t y) {
  // Squares become pixel positions at their centre: square 3 gives 3 × 64 + 32 = 224. The user's
  // square is set to the target at once, without any answer from the server.
  ZBXM_MOVE m{static_cast<int32_t>(user->netId), user->squareX * kPx + 32, user->squareY * kPx + 32, x * kPx + 32,
              y * kPx + 32};
  user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_MOVE);
  user->squareX = x;
  user->squareY = y;
}

std::string BOT_SWARM::SendChat(BOT_USER* user, const std::string& text, uint32_t partner) {
  ZBXM_CHAT m{};
  // snprintf cuts the line to the size of the message's text field, and the returned text is that
  // cut line, which is the text Receive will see.
  std::snprintf(m.text, sizeof m.text, partner ? "Privat von %s: %s" : "%s: %s", user->name.c_str(), text.c_str());
  m.sender = static_cast<int32_t>(user->netId);
  m.partner = static_cast<int32_t>(partner);
  m.privateFlag = partner ? 1 : 0;
  user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_CHAT);
  return m.text;
}

void BOT_SWARM::TakeItem(BOT_USER* user) {
  // Only a user holding nothing tries; a random known item is asked for, and itemsTaken grows only
  // when the server's TAKEOK comes.
  if (user->heldItem >= 0 || user->items.empty()) return;
  auto it = user->items.begin();
  std::advance(it, std::uniform_int_distribution<size_t>(0, user->items.size() - 1)(random_));
  user->SendRecord(ZBX_Build(ZBXM_ITEMTAKEN{it->first}), ZBXMSG_MODULE, ZBXMSG_ITEMTAKEN);
}

void BOT_SWARM::GiveItem(BOT_USER* user) {
  if (user->heldItem < 0 || user->others.empty()) return;
  auto it = user->others.begin();
  std::advance(it, std::uniform_int_distribution<size_t>(0, user->others.size() - 1)(random_));
  // A partner with this ID is skipped and nothing is given this time.
  if (*it == 99) return;
  ZBXM_GIVEITEM m{user->heldItem, static_cast<int32_t>(user->netId), static_cast<int32_t>(*it)};
  user->SendRecord(ZBX_Build(m), ZBXMSG_MODULE, ZBXMSG_GIVEITEM);
  // The hand is emptied and the gift counted as soon as it is sent, whether the receiver accepts
  // it or not.
  user->heldItem = -1;
  ++counts_.itemsGiven;
}

void BOT_SWARM::SendGarbage(BOT_USER* user) {
  // Between 1 and 200 random bytes, sent under a random message ID from 0 to 49 of the game's
  // module.
  std::vector<uint8_t> junk(std::uniform_int_distribution<size_t>(1, 200)(random_));
  for (uint8_t& b : junk) b = static_cast<uint8_t>(random_());
  user->SendRecord(junk, ZBXMSG_MODULE, static_cast<int16_t>(random_() % 50));
}

void BOT_SWARM::Receive(BOT_USER* user, const uint8_t* data, uint32_t length) {
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(data, length, &bodyLength);
  // A message the envelope parser rejects is dropped without being counted.
  if (!body) return;
  const int16_t module = NETPLAYMSG_Module(data);
  const int16_t id = NETPLAYMSG_Id(data);
  if (module == CHAT_MODULE) return;  // system lines
  if (module != ZBXMSG_MODULE) {
    ++counts_.badMessages;
    return;
  }
  // Reads message T or counts it as unreadable.
  const auto read = [&](auto* message) {
    if (ZBX_Read(body, bodyLength, message)) return true;
    ++counts_.badMessages;
    return false;
  };
  switch (id) {
    case ZBXMSG_LOGINOK: {
      ZBXM_LOGINOK m;
      if (read(&m)) user->loggedIn = true;
      break;
    }
    case ZBXMSG_LOGINFAILED: {
      ZBXM_LOGINFAILED m;
      if (read(&m)) user->refusal = m.reason;
      break;
    }
    case ZBXMSG_ENTERLAYER: {
      ZBXM_ENTERLAYER m;
      if (!read(&m)) break;
      // Entering a layer itself resets the user's square, its home for roam limits, and the
      // figures and items it knew, which belonged to the old layer.
      if (m.id == static_cast<int32_t>(user->netId)) {
        user->layer = m.layer;
        // Pixels become squares: 224 / 64 = 3.
        user->squareX = m.x / kPx;
        user->squareY = m.y / kPx;
        user->home = {user->squareX, user->squareY};
        user->others.clear();
        user->items.clear();
      } else {
        user->others.insert(static_cast<uint32_t>(m.id));
        user->names[static_cast<uint32_t>(m.id)] = m.name;
        Transcript(user, std::string("figure enters: ") + m.name);
      }
      break;
    }
    case ZBXMSG_LEAVELAYER: {
      ZBXM_LEAVELAYER m;
      if (!read(&m)) break;
      user->others.erase(static_cast<uint32_t>(m.id));
      const auto name = user->names.find(static_cast<uint32_t>(m.id));
      if (name != user->names.end()) {
        Transcript(user, "figure leaves: " + name->second);
        user->names.erase(name);
      }
      break;
    }
    case ZBXMSG_CHAT: {
      ZBXM_CHAT m;
      // Lines reaching garbage senders are not counted, matching their absence from Listeners.
      if (!read(&m) || user->garbage) break;
      if (!script_.empty()) {
        user->heard.emplace_back(m.text);
        Transcript(user, std::string("chat: ") + m.text);
      }
      // The first line sent with this text that has not yet reached everyone it should.
      const auto numbers = linesByText_.find(m.text);
      if (numbers == linesByText_.end()) break;
      for (int32_t number : numbers->second) {
        LINE& line = lines_[number];
        if (line.arrived >= line.expected) continue;
        ++line.arrived;
        line.lastNs = NowNs();
        ++user->linesHeard;
        break;
      }
      break;
    }
    case ZBXMSG_NEWITEM: {
      ZBXM_NEWITEM m;
      // Items known to the user are kept by item number with their type; ITEMREMOVED forgets them
      // again.
      if (read(&m)) user->items[m.item] = m.type;
      break;
    }
    case ZBXMSG_ITEMREMOVED: {
      ZBXM_ITEMREMOVED m;
      if (read(&m)) user->items.erase(m.subject);
      break;
    }
    case ZBXMSG_TAKEOK: {
      ZBXM_TAKEOK m;
      if (!read(&m)) break;
      const auto item = user->items.find(m.item);
      // The user holds the type of the taken item, or -1 when the item was not known; the take is
      // counted either way.
      user->heldItem = item == user->items.end() ? -1 : item->second;
      ++counts_.itemsTaken;
      const ZBXITEMINFO* info = ZBX_ItemInfo(user->heldItem);
      // An item marked for use at once is used straight away, and the hand is empty again.
      if (info && info->values[ZBXITEM_USEATONCE] == 1) {
        user->SendRecord(ZBX_Build(ZBXM_USEITEM{static_cast<int32_t>(user->netId), user->heldItem}), ZBXMSG_MODULE,
                         ZBXMSG_USEITEM);
        user->heldItem = -1;
      }
      break;
    }
    case ZBXMSG_GIVEITEM: {
      ZBXM_GIVEITEM m;
      // The user accepts only gifts addressed to it, and only while its hand is empty; otherwise
      // the offer is ignored.
      if (!read(&m) || m.receiver != static_cast<int32_t>(user->netId) || user->heldItem >= 0) break;
      user->SendRecord(ZBX_Build(ZBXM_ACCEPTITEM{static_cast<int32_t>(user->netId), m.type}), ZBXMSG_MODULE,
                       ZBXMSG_ACCEPTITEM);
      user->heldItem = m.type;
      ++counts_.itemsAccepted;
      break;
    }
    case ZBXMSG_QUERY:
    case ZBXMSG_MUSICLIST: {
      ZBXM_QUERY m;
      // Both kinds of question are read as ZBXM_QUERY; a count of zero or less gets no answer,
      // which also keeps the modulo below from dividing by zero.
      if (!read(&m) || m.count <= 0) break;
      // The answer is a random index from 0 to count − 1, sent as a poll answer or as a music
      // choice depending on which question came.
      const int32_t answer = static_cast<int32_t>(random_() % static_cast<uint32_t>(m.count));
      const std::vector<uint8_t> record = id == ZBXMSG_QUERY
                                              ? ZBX_Build(ZBXM_QUERYANSWER{static_cast<int32_t>(user->netId), answer})
                                              : ZBX_Build(ZBXM_MUSICCHOICE{static_cast<int32_t>(user->netId), answer});
      user->SendRecord(record, ZBXMSG_MODULE, static_cast<int16_t>(id == ZBXMSG_QUERY ? ZBXMSG_QUERYANSWER : ZBXMSG_MUSICCHOICE));
      ++counts_.answers;
      break;
    }
    default: {
      // Every other message the server sends must at least be readable by its table size.
      if (!ZBXMSG_Table().Check(body, bodyLength)) ++counts_.badMessages;
      break;
    }
  }
}

BOT_SUMMARY BOT_SWARM::Summary() const {
  BOT_SUMMARY s = counts_;
  std::vector<int64_t> latencies;
  for (const auto& [number, line] : lines_) {
    // Deliveries are capped at `expected` per line; a line's latency, the time from sending to its
    // last arrival, is taken only when it reached every listener, and lines with no listeners give
    // none.
    s.deliveriesExpected += line.expected;
    s.deliveries += std::min(line.arrived, line.expected);
    if (line.arrived >= line.expected && line.expected > 0) latencies.push_back(line.lastNs - line.sentNs);
  }
  s.latencyP50Ms = Percentile(latencies, 0.5);
  s.latencyP99Ms = Percentile(latencies, 0.99);
  // Percentile has sorted `latencies`, so the last element is the largest.
  s.latencyMaxMs = latencies.empty() ? 0 : static_cast<double>(latencies.back()) / 1e6;
  for (const auto& user : users_) {
    s.messagesSent += user->sent;
    s.messagesReceived += user->received;
    // A garbage sender that got disconnected is a success; a lost normal user counts as an
    // unexpected disconnect unless its script quit it.
    if (user->lost && user->garbage) ++s.garbageCutOff;
    if (user->lost && !user->garbage && !user->quit) ++s.unexpectedDisconnects;
  }
  return s;
}

void BOT_SWARM::Stop() {
  // Each user has a kernel of its own; ending them side by side saves their stop waits.
  constexpr size_t kRemovers = 8;
  std::vector<std::thread> removers;
  for (size_t w = 0; w < kRemovers; ++w) {
    // Thread w drops users w, w + 8, w + 16 and so on: with 20 users, thread 0 takes users 0, 8
    // and 16, so each user is dropped exactly once.
    removers.emplace_back([this, w] {
      for (size_t i = w; i < users_.size(); i += kRemovers) users_[i]->Drop();
    });
  }
  for (std::thread& remover : removers) remover.join();
}

uint32_t BOT_SWARM::FigureByName(const BOT_USER* user, const std::string& name) const {
  for (const auto& [id, figure] : user->names) {
    // A name counts only while its figure is still among the user's others on the layer; the first
    // match is returned.
    if (figure == name && user->others.count(id)) return id;
  }
  return 0;
}

void BOT_SWARM::Transcript(const BOT_USER* user, const std::string& text) const {
  if (script_.empty()) return;
  // Flushed at once so the transcript shows up in order even when standard output goes to a pipe.
  std::printf("%s: %s\n", user->name.c_str(), ToolText_ToUtf8(text).c_str());
  std::fflush(stdout);
}

void BOT_SWARM::SetScript(std::vector<BOT_STEP> steps) {
  script_ = std::move(steps);
  // One position per user, all at the first step; the users must already exist, since the
  // constructor creates them.
  positions_.assign(users_.size(), SCRIPT_POSITION());
}

void BOT_SWARM::RunScript(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  const auto allDone = [&] {
    return std::all_of(positions_.begin(), positions_.end(), [](const SCRIPT_POSITION& p) { return p.done; });
  };
  while (!allDone() && Clock::now() < end) {
    Pump([] { return false; }, kStepSeconds);
    for (size_t i = 0; i < users_.size(); ++i) {
      BOT_USER* user = users_[i].get();
      // A user that is lost or never logged in ends its script without failing, so it counts
      // neither as failed nor as unfinished.
      if (!positions_[i].done && (user->lost || !user->loggedIn)) positions_[i].done = true;
      if (!positions_[i].done) StepScript(user, &positions_[i]);
    }
  }
  for (const SCRIPT_POSITION& position : positions_) counts_.scriptsUnfinished += position.done ? 0 : 1;
  Drain();
}

void BOT_SWARM::StepScript(BOT_USER* user, SCRIPT_POSITION* position) {
  // Runs through every step that finishes at once and stops at the first one that has to wait;
  // `started` is reset so that the next step sets its own deadline.
  while (!position->done && position->next < script_.size()) {
    if (!Perform(user, position, script_[position->next])) return;
    ++position->next;
    position->started = false;
  }
  // Reached at the end of the script or after FailScript has already set `done`.
  position->done = true;
}

void BOT_SWARM::FailScript(BOT_USER* user, SCRIPT_POSITION* position, const BOT_STEP& step, const std::string& why) {
  Transcript(user, "script line " + std::to_string(step.line) + " failed: " + why);
  ++counts_.scriptFailures;
  position->done = true;
}

bool BOT_SWARM::Perform(BOT_USER* user, SCRIPT_POSITION* position, const BOT_STEP& step) {
  const int64_t now = NowNs();
  if (!position->started) {
    position->started = true;
    // The deadline is set on a step's first call: "wait 1500" has 1.5 s and ends 1.5e9 ns later;
    // steps without seconds get a deadline of the current moment.
    position->untilNs = now + static_cast<int64_t>(step.seconds * 1e9);
  }
  switch (step.command) {
    case BOT_WAIT:
      return now >= position->untilNs;
    case BOT_SAY: {
      // A command ("/poll ...") is answered by the server, not heard by the layer.
      const std::string sent = SendChat(user, step.text, 0);
      // The parser guarantees a text, so reading its first character is in range.
      if (step.text[0] != '/') CountLine(sent, Listeners(user->layer));
      return true;
    }
    case BOT_WALK:
      SendMove(user, step.x, step.y);
      return true;
    case BOT_TAKE:
      // Takes the first item in the user's list, with no choice at random as in the rate-driven
      // runs.
      if (user->items.empty()) {
        FailScript(user, position, step, "no item on the layer");
      } else {
        user->SendRecord(ZBX_Build(ZBXM_ITEMTAKEN{user->items.begin()->first}), ZBXMSG_MODULE, ZBXMSG_ITEMTAKEN);
      }
      return true;
    case BOT_TELL:
    case BOT_GIVE: {
      const uint32_t id = FigureByName(user, step.figure);
      if (!id) {
        FailScript(user, position, step, "no figure " + step.figure + " on the layer");
        // A failure ends the script through `done`; returning true just stops this call from
        // waiting.
        return true;
      }
      if (step.command == BOT_TELL) {
        CountLine(SendChat(user, step.text, id), PrivateListeners(user, id));
      } else if (user->heldItem < 0) {
        FailScript(user, position, step, "nothing held to give");
      } else {
        user->SendRecord(ZBX_Build(ZBXM_GIVEITEM{user->heldItem, static_cast<int32_t>(user->netId), static_cast<int32_t>(id)}),
                         ZBXMSG_MODULE, ZBXMSG_GIVEITEM);
        user->heldItem = -1;
        ++counts_.itemsGiven;
      }
      return true;
    }
    case BOT_EXPECT: {
      // Looks only at lines heard since the last match and moves past the matched line, so two
      // expects cannot use the same line; a match needs the text anywhere inside the line.
      for (size_t i = position->heardFrom; i < user->heard.size(); ++i) {
        if (user->heard[i].find(step.text) == std::string::npos) continue;
        position->heardFrom = i + 1;
        return true;
      }
      if (now < position->untilNs) return false;
      FailScript(user, position, step, "no chat line with '" + step.text + "' arrived");
      return true;
    }
    case BOT_EXPECT_FIGURE:
      if (FigureByName(user, step.figure)) return true;
      if (now < position->untilNs) return false;
      FailScript(user, position, step, "no figure " + step.figure + " came");
      return true;
    case BOT_QUIT:
      // The user stays until the lines due to it have come, so that leaving loses none of them.
      if (user->linesHeard < user->linesDue && now < position->untilNs + static_cast<int64_t>(kQuitWaitSeconds * 1e9)) {
        return false;
      }
      user->Drop();
      user->lost = true;
      // `quit` keeps Summary from counting this deliberate loss as an unexpected disconnect.
      user->quit = true;
      position->done = true;
      return true;
  }
  return true;
}
