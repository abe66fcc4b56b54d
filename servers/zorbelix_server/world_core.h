// WORLD_CORE: the world server's logic without sockets. The kernel adaptor (world_api.h) hands it
// the users' log-ons, removals and messages, and it answers through the ROUTER. Every received
// message is checked (size, header, the IDs it names, the order, value ranges) before it acts; a
// message that fails is dropped and logged with the user, and a user who sends too many is
// disconnected. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account_store.h"
#include "servers/zorbelix_server/accounts/account_writer.h"
#include "servers/zorbelix_server/accounts/password_workers.h"
#include "servers/zorbelix_server/protocol/router.h"
#include "servers/zorbelix_server/world/layer_state.h"
#include "servers/zorbelix_server/world/message_rate.h"
#include "servers/zorbelix_server/world/peers.h"
#include "servers/zorbelix_server/world/session.h"
#include "servers/zorbelix_server/world/world_config.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

// True when two login names are the same without regard to case.
bool WORLD_SameName(const std::string& a, const std::string& b);
// `count` with its noun, singular for one: "1 Minute", "5 Minuten".
std::string WORLD_Counted(int64_t count, const char* singular, const char* plural);

// What the sender of a private line hears when its partner is gone.
inline constexpr const char* WORLD_PARTNER_GONE = "Dein Gespr\xE4" "chspartner ist nicht mehr da.";

// The NEWITEM message that shows `item` on its layer.
std::vector<uint8_t> WORLD_ItemMessage(const WORLD_ITEM& item);

// The broadcast figure's ID: never a user's, on a layer while an event runs there.
inline constexpr uint32_t WORLD_BROADCAST_ID = 99;

// What the operator's status command shows.
struct WORLD_STATUS {
  int32_t users = 0;                                      // logged in
  int32_t maxUsers = 0;
  std::vector<std::pair<int16_t, int32_t>> usersPerLayer;  // every layer with its users, by number
  double messagesPerSecond = 0;                           // received over the last ten seconds
};

class WORLD_CORE {
 public:
  // A world of `config`'s layers over `store` and `outbox` (none owned; all outlive the core).
  WORLD_CORE(const WORLD_CONFIG* config, ACCOUNT_STORE* store, WORLD_OUTBOX* outbox);

  // A connection logged on to the kernel with network ID `id`.
  void UserConnected(uint32_t id);
  // The user is gone (logged off, lost or removed): the others are told, the account saved.
  void UserRemoved(uint32_t id);
  // An application message (`data`, `length` bytes, prefix included) sent by `sender` at `nowMs`.
  void Receive(uint32_t sender, const uint8_t* data, uint32_t length, int64_t nowMs);
  // Time passes: logins whose password check is done go on, items reappear, events end, the positions
  // of users who walked are saved.
  void Tick(int64_t nowMs);
  // The server stops: every logged-in user is logged as leaving and all positions are saved in one
  // transaction (everything else was saved when it changed); the sessions end.
  void Close();

  // The account writes that finish logins go to `own` (a second connection to the core's database)
  // on a thread of their own instead of holding up the main thread. Set before the first user comes.
  void WriteLoginsWith(std::unique_ptr<ACCOUNT_STORE> own) { writer_.UseOwnStore(std::move(own)); }
  // Makes this server a node of a cluster: `peers` (not owned, outlives the core) hears what the
  // figures here do and supplies the others'. Set before the first user comes.
  void JoinCluster(WORLD_PEERS* peers) { peers_ = peers; }
  // What a figure of another node did on `layer`, its IDs already those of this server: handed to
  // the users here on that layer (`coalesceKey` as in ROUTER::ToLayer).
  void FromPeer(int16_t layer, const std::vector<uint8_t>& message, uint32_t coalesceKey = 0);
  // A public line of another node's figure (account `account`, `role`) for the users on `layer`
  // who do not ignore it.
  void LineFromPeer(int16_t layer, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role);
  // The entry of every figure of this server on `layer`, as other nodes are told it.
  std::vector<PEER_FIGURE> FiguresOn(int16_t layer) const;
  // The entry of every logged-in user of this server, wherever they are.
  std::vector<PEER_FIGURE> Players() const;

  // peer_requests.cpp: what another node of the cluster hands to a user here or asks of this node.
  // A private line `message` (sender and partner already the IDs known here) from another node's
  // user of `account`, `role` for figure `to`; false when `to` is no longer logged in.
  bool TellFromPeer(uint32_t to, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role);
  // An offer of another node's user (`account`, `role`) for figure `offer.receiver` on `layer`;
  // false when the receiver is no longer there (the item then goes back).
  bool GiveFromPeer(int16_t layer, const ZBXM_GIVEITEM& offer, int64_t account, ACCOUNT_ROLE role);
  // The offer of type `type` of figure `id` (account `account`) reached nobody: it is offered back
  // to the giver, whose client takes it again.
  void GiveBack(uint32_t id, int64_t account, int32_t type);
  // The figure card of the logged-in figure `id` of this server; false when there is none.
  bool CardOf(uint32_t id, ZBXM_FIGURINFO* card) const;
  // The card of another node's figure (its ID already the stand-in) for the user `user` here.
  void CardFromPeer(uint32_t user, const ZBXM_FIGURINFO& card);
  // A system line for figure `id` while it is still the user of `account`.
  void LineForUser(uint32_t id, int64_t account, const std::string& text);
  // moderation.cpp: the order `order` ("kick", "mute", "ban", "warp") with `value` for the user
  // named `target` here, given on another node by the account `moderatorAccount` named
  // `moderatorName`; the store must confirm that this account may give it. The line for the
  // moderator ("" none).
  std::string OrderFromPeer(int64_t moderatorAccount, const std::string& moderatorName, const std::string& order,
                            const std::string& target, const std::string& value);
  // The player of `account`, `name` logged in or out on another node: their friends here are told.
  void FriendFromPeer(int64_t account, const std::string& name, bool online);
  // An announcement of another node: its box for every user here, the broadcast figure's visit of
  // `layer` (-1: every layer without an event).
  void AnnouncementFromPeer(const std::string& text, int16_t layer);
  // The owner's side of taking item `item` on `layer` for another node's user: the item's type, -1
  // when it is gone; the users here see it go.
  int16_t TakeForPeer(int16_t layer, int32_t item);
  // The owner's answer to figure `id` (account `account`) who took `item`: its type, -1 refused.
  void TakeAnswered(uint32_t id, int64_t account, int32_t item, int16_t type);
  // A message about the state of `layer` from its owner on another node (an item appeared or went,
  // an event began or ended): this node's copy follows and the users here on the layer get it.
  void StateFromOwner(int16_t layer, const std::vector<uint8_t>& message);
  // What another node that comes to `layer` learns of its state from its owner: its items, and the
  // broadcast figure while an event runs.
  std::vector<std::vector<uint8_t>> LayerStateMessages(int16_t layer) const;
  // A system line of the owner of `layer` for the users here on it.
  void LineFromOwner(int16_t layer, const std::string& text);
  // This node's copy of `layer`'s items and event is dropped (another node now owns the layer, or
  // this node stops hearing it); with `tell` the users here on it see them go.
  void ForgetLayerState(int16_t layer, bool tell);
  // moderation.cpp: the owner's side of the event `verb` ("/poll", "/music") of `seconds` with `rest`
  // that the account `moderatorAccount` named `moderatorName` starts on `layer` from another node;
  // the line for the moderator ("" started).
  std::string EventFromPeer(int64_t moderatorAccount, const std::string& moderatorName, int16_t layer,
                            const std::string& verb, int32_t seconds, const std::string& rest);
  // events.cpp: the owner's side of the answer `index` of the user of `account` on another node.
  void VoteFromPeer(int16_t layer, int64_t account, int32_t index, bool music);

  // State for the server's own log lines and for tests.
  const std::map<uint32_t, SESSION>& Sessions() const { return sessions_; }
  const LAYER_STATE* Layer(int16_t number) const;
  // The world's layers.
  const std::vector<ZBX_LAYERDESC>& Layers() const { return config_->layers; }
  // Users logged in now.
  int32_t LoggedInCount() const;

  // operator.cpp: the operator's commands from the control socket; texts in Windows-1252.
  WORLD_STATUS Status(int64_t nowMs) const;
  // A message box for every user, its text wrapped into the box's eight lines, with the broadcast
  // figure visiting every layer where no event runs; false (nothing sent) when the text needs more.
  bool AnnounceToAll(const std::string& text, int64_t nowMs);
  // Tells the logged-in user `name` and disconnects them; false when nobody of that name is on.
  bool KickByOperator(const std::string& name);
  // The world stops in `seconds`: everyone is told now and as the time runs out; ShutdownDue()
  // holds from then on.
  void ScheduleShutdown(int32_t seconds, int64_t nowMs);
  bool ShutdownDue() const { return shutdownAtMs_ >= 0 && nowMs_ >= shutdownAtMs_; }

 private:
  // core.cpp: checking and dispatch.
  void Dispatch(SESSION* s, int32_t number, const uint8_t* record, uint32_t length);
  // Counts a bad message of `s` with the reason; disconnects after too many.
  void Bad(SESSION* s, const std::string& reason);
  // Saves the account; logs a failure and returns false.
  bool Save(const ACCOUNT& account);
  // Saves the positions of `sessions` in one transaction; logs a failure.
  void SavePositions(const std::vector<SESSION*>& sessions);
  // Saves the positions of the users who walked since the last time (figures.cpp).
  void SaveWalked();
  LAYER_STATE* MutableLayer(int16_t number);
  SESSION* Find(uint32_t id);
  // The logged-in user whose name matches `name` without regard to case, or null.
  SESSION* FindByName(const std::string& name);

  // login.cpp: the password is hashed or checked on the worker threads, then the account is created
  // or its admission saved by the account writer; the login goes on in FinishLogins after each step
  // (and is dropped when the user has left meanwhile).
  struct PENDING_LOGIN;
  void Register(SESSION* s, const ZBXM_FIRSTLOGIN& m);
  void Login(SESSION* s, const ZBXM_LOGIN& m);
  void FinishLogins();
  // The pending login of `ticket` taken out of the waiting ones; its user, or null when gone.
  SESSION* TakePending(uint64_t ticket, PENDING_LOGIN* pending);
  void FinishRegister(SESSION* s, ACCOUNT account, const PASSWORD_RESULT& result);
  void FinishLogin(SESSION* s, const ACCOUNT& account, bool passwordMatches);
  // `account` as it is admitted: back where it left (or at the first layer's start when that square
  // is gone), logged in now.
  ACCOUNT Admitted(ACCOUNT account) const;
  // Queues creating (registering) or saving the admitted `account` of `s`; its place is held meanwhile.
  void WriteAdmission(SESSION* s, bool registering, const ACCOUNT& account);
  void FinishAdmission(SESSION* s, const ACCOUNT_WRITE& write);
  // True when a user of `name` is logged in or being admitted.
  bool NameTaken(const std::string& name);
  // Users logged in or being admitted.
  int32_t PlacesTaken() const;
  // Code 8 when the client is too old, else -1.
  int32_t VersionRefusal(int16_t version, int16_t patch) const;
  // Finishes the login of the admitted and saved `account`: its lists, LOGINOK, the figure onto its layer.
  void Admit(SESSION* s, const ACCOUNT& account);
  void Refuse(SESSION* s, int32_t code);
  // Takes the account's login in the whole cluster (always granted when the server runs alone);
  // false after refusing `s`.
  bool ClaimLogin(SESSION* s, const ACCOUNT& account);
  bool LookValid(const ZBX_LOOK& look) const;

  // layers.cpp: entering and leaving layers.
  void EnterLayer(SESSION* s, int16_t layer, ZBX_SQUARE square);
  void LeaveLayer(SESSION* s);
  ZBXM_ENTERLAYER EnterMessage(const SESSION& s) const;
  // After a refused layer change or warp the client has left its layer and waits on its loading
  // screen: it gets its layer again (its own entry, the others, signs, items) where the server has it.
  void PutBack(SESSION* s);
  void ChangeLayer(SESSION* s, const ZBXM_CHANGELAYER& m);
  void Warp(SESSION* s, const ZBXM_WARP& m);

  // figures.cpp
  void Move(SESSION* s, const ZBXM_MOVE& m);
  void Face(SESSION* s, const ZBXM_FACE& m);
  void Gesture(SESSION* s, const ZBXM_GESTURE& m);
  void BodyPart(SESSION* s, const ZBXM_BODYPART& m);
  void Hobby(SESSION* s, const ZBXM_HOBBY& m);
  void RequestInfo(SESSION* s, const ZBXM_REQUESTINFO& m);
  // Applies a figure value change (item effect): field 0..5 as in ZBXITEMINFO; the layer is told.
  void ChangeLook(SESSION* s, int16_t field, int16_t value);

  // chat.cpp
  void Chat(SESSION* s, const ZBXM_CHAT& m, int64_t nowMs);

  // items.cpp
  void TakeItem(SESSION* s, const ZBXM_ITEMTAKEN& m);
  void UseItem(SESSION* s, const ZBXM_USEITEM& m);
  void DiscardItem(SESSION* s, const ZBXM_ITEMREMOVED& m);
  void GiveItem(SESSION* s, const ZBXM_GIVEITEM& m);
  void AcceptItem(SESSION* s, const ZBXM_ACCEPTITEM& m);
  // Sets the held item and saves; false (logged) when the store fails.
  bool Hold(SESSION* s, int32_t type);
  // `s` has taken item `item` of `type` from its layer: holds it, hears TAKEOK, the layer sees it go.
  void Taken(SESSION* s, int32_t item, int16_t type);
  // `s` holds item `item` of `type` and hears TAKEOK; false (nothing held) when the store fails.
  bool Keep(SESSION* s, int32_t item, int16_t type);
  // Removes item `item` from `layer` with its type's respawn time; its type, -1 when it is gone.
  int16_t RemoveItem(LAYER_STATE* layer, int32_t item);
  // The layer's state changes at `layer` are this node's to tell the other nodes.
  bool SharesLayer(int16_t layer) const;
  // A change of `layer`'s state for the users on it, here and (when this node owns it) elsewhere.
  void ToLayerState(int16_t layer, const std::vector<uint8_t>& message);
  // This node runs `layer`'s items and events itself (it owns it, or runs alone).
  bool RunsLayer(int16_t layer) const;
  void SpawnItems(int64_t nowMs);

  // events.cpp: polls, music choices, announcements and the broadcast figure.
  // A poll answer or music choice `index` of user `id` (which must be the sender).
  void Answer(SESSION* s, int32_t id, int32_t index, bool music);
  // Counts the answer `index` of the user of `account` on `state`'s event; false when it is out
  // of range (an answer counts once per account).
  static bool Count(LAYER_STATE* state, int64_t account, int32_t index);
  // Starts the event `verb` ("/poll", "/music") of `seconds` on `layer` with `rest` (question and
  // answers); the refusal for the moderator, "" when it started.
  std::string StartEvent(int16_t layer, const std::string& verb, int32_t seconds, const std::string& rest);
  bool StartPoll(int16_t layer, int32_t seconds, const std::string& question, const std::vector<std::string>& answers);
  bool StartMusic(int16_t layer, int32_t seconds);
  void Announce(int16_t layer, const std::string& text);
  // The broadcast figure comes to `layer` for an announcement unless another event runs there.
  void AnnouncementVisit(int16_t layer);
  // The message box of an announcement; false when `text` needs more than its eight lines.
  static bool AnnouncementBox(const std::string& text, ZBXM_MESSAGEBOX* box);
  // Tells everyone how long the world still runs when a step of the countdown is reached.
  void CountDown();
  void EndEvent(LAYER_STATE* layer);
  void EndDueEvents(int64_t nowMs);
  ZBXM_ENTERLAYER BroadcastFigure(int16_t layer) const;

  // contacts.cpp: every user's ignore and friend lists.
  // True when `line` is one of the list commands ("/ignore", "/unignore", "/freund", "/unfreund",
  // "/freunde") that every user may give.
  static bool IsContactCommand(const std::string& line);
  // Runs a list command of `s`; every answer is a system line.
  void ContactCommand(SESSION* s, const std::string& line);
  // Tells `s` the entries of their list `list` (friends with where they are).
  void ShowContacts(SESSION* s, CONTACT_LIST list);
  // Reads the lists of a user who is being admitted; false (logged) when the store fails.
  bool LoadContacts(SESSION* s);
  // Tells the logged-in users who have account `account` (named `name`) on their friend list that
  // it came or went.
  void TellFriends(int64_t account, const std::string& name, bool online);
  // True when `receiver` ignores `sender` (the lines of moderators and operators are never ignored).
  static bool Ignores(const SESSION& receiver, const SESSION& sender);
  // The same for a sender known by account and role.
  static bool Ignores(const SESSION& receiver, int64_t account, ACCOUNT_ROLE role);
  // The figure of `s` as other nodes see it enter.
  PEER_FIGURE PeerFigure(const SESSION& s) const;

  // moderation.cpp: chat commands of moderators and operators.
  void Command(SESSION* s, const std::string& line);
  // A moderator of `actor` may act on a user of `target` (an operator on everyone).
  static bool MayModerate(ACCOUNT_ROLE actor, ACCOUNT_ROLE target);
  // The account of the moderator `name` of another node's order as the store has it; false
  // (logged with `what`) unless it is the account `account` and a moderator's or operator's.
  bool PeerModerator(int64_t account, const std::string& name, const std::string& what, ACCOUNT* moderator);
  // "/kick", "/mute", "/ban" or "/warp" (`number` the minutes or layer `value`) of `s` for the user
  // named `name`, here or on another node.
  void Order(SESSION* s, const std::string& verb, const std::string& name, const std::string& value, int32_t number);
  // Carries the order out on `target`; the line for the moderator ("" none).
  std::string Moderate(SESSION* target, const std::string& verb, int32_t number, const std::string& value);
  // "/poll SECONDS Question | Answer | ..." and "/music SECONDS": seconds out of range, a poll that
  // does not fit or an event already running are answered with a line to the moderator.
  void EventCommand(SESSION* s, const std::string& verb, const std::string& seconds, const std::string& rest);

  const WORLD_CONFIG* config_;
  ACCOUNT_STORE* store_;
  WORLD_PEERS* peers_ = nullptr;  // the other nodes of a cluster; null when the server runs alone
  std::map<uint32_t, SESSION> sessions_;
  ROUTER router_;
  std::map<int16_t, std::unique_ptr<LAYER_STATE>> layers_;
  std::map<uint32_t, std::pair<uint32_t, int32_t>> offers_;  // receiver -> (giver, item type)
  // A registration or login waiting for its password job or, once `writing`, for its account write:
  // the user and the account so far.
  struct PENDING_LOGIN {
    uint32_t id = 0;
    bool registering = false;
    bool writing = false;
    ACCOUNT account;
  };
  std::map<uint64_t, PENDING_LOGIN> pendingLogins_;  // by ticket
  uint64_t nextTicket_ = 1;
  PASSWORD_WORKERS passwords_{2};
  ACCOUNT_WRITER writer_{store_};
  int32_t nextItemNumber_ = 1;
  int64_t nowMs_ = 0;
  int64_t positionsSavedMs_ = 0;
  MESSAGE_RATE received_;
  int64_t shutdownAtMs_ = -1;        // when the world stops, -1 not asked for
  size_t countdownStep_ = 0;         // the next step of the countdown to announce
};
