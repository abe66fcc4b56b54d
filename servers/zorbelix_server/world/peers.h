// WORLD_PEERS: the other server processes of a cluster, as the core sees them. The core tells it
// what its own figures do on a layer and asks it for the figures of the other nodes and for the
// cluster-wide login of an account. A server that runs alone has none (the core holds null and
// calls nothing). Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

// A figure as the others see it when it enters: its entry message with who stands behind it.
struct PEER_FIGURE {
  ZBXM_ENTERLAYER enter{};
  int64_t account = 0;                       // for the receivers' ignore lists
  ACCOUNT_ROLE role = ACCOUNT_ROLE::USER;
};

// A player logged in on another server, as the others know them.
struct PEER_PLAYER {
  int64_t account = 0;
  std::string name;
  ACCOUNT_ROLE role = ACCOUNT_ROLE::USER;
  int16_t layer = -1;  // -1 while between layers
};

// Who decides what lies on a layer and what its events count.
enum class LAYER_OWNER {
  HERE,       // this server
  ELSEWHERE,  // another server; this one mirrors what it says
};

class WORLD_PEERS {
 public:
  virtual ~WORLD_PEERS() = default;
  // A figure of this server entered `figure.enter.layer` (also after a layer change).
  virtual void Entered(const PEER_FIGURE& figure) = 0;
  // Figure `id` left `layer`.
  virtual void Left(int16_t layer, uint32_t id) = 0;
  // Figure `id` on `layer` did what `message` says (a move, face, gesture, body part or look); a
  // move may be replaced by the figure's next one for a receiver that falls behind.
  virtual void Did(int16_t layer, uint32_t id, const std::vector<uint8_t>& message) = 0;
  // Figure `id` (account `account`, `role`) said the public line `message` on `layer`.
  virtual void Said(int16_t layer, uint32_t id, int64_t account, ACCOUNT_ROLE role, const std::vector<uint8_t>& message) = 0;
  // The figures of the other servers on `layer`, with the IDs this server's clients know them by.
  virtual std::vector<ZBXM_ENTERLAYER> Others(int16_t layer) const = 0;
  // Takes the cluster-wide login of `account`: TAKEN when another server holds it, FAILED when the
  // cluster cannot tell.
  enum class CLAIM { OK, TAKEN, FAILED };
  virtual CLAIM ClaimLogin(int64_t account) = 0;
  // Gives the login of `account` back.
  virtual void ReleaseLogin(int64_t account) = 0;

  // The user of `figure` logged in here / the user of `account` logged out here.
  virtual void LoggedIn(const PEER_FIGURE& figure) = 0;
  virtual void LoggedOut(int64_t account) = 0;
  // The player named `name` (any case) logged in on another server; false when none is.
  virtual bool FindPlayer(const std::string& name, PEER_PLAYER* player) const = 0;

  // A private line `message` (its sender this server's figure, account `account`, `role`) to the
  // figure with the stand-in ID `to`; false when `to` is no figure of another server.
  virtual bool Tell(uint32_t to, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role) = 0;
  // The offer `offer` (its receiver a stand-in ID) from this server's figure of `account`, `role`;
  // false when the receiver is no figure of another server on `layer`.
  virtual bool Give(int16_t layer, const ZBXM_GIVEITEM& offer, int64_t account, ACCOUNT_ROLE role) = 0;
  // Asks the server of the figure with the stand-in ID `figure` for its card for user `user`; the
  // answer comes back through WORLD_CORE::CardFromPeer. False when `figure` is no figure of another server.
  virtual bool AskCard(uint32_t figure, uint32_t user) = 0;
  // The moderation order `order` ("kick", "mute", "ban", "warp") of figure `from` (account
  // `account`, name `name`) for `target` with `value` (minutes or layer), to target's server.
  virtual void Order(const PEER_PLAYER& target, const std::string& order, const std::string& value, uint32_t from,
                     int64_t account, const std::string& name) = 0;
  // An announcement's box text for the users of every other server; the broadcast figure visits
  // `layer` there (-1: every layer without an event).
  virtual void Announce(const std::string& text, int16_t layer) = 0;

  // Who holds the items and events of `layer`.
  virtual LAYER_OWNER Owner(int16_t layer) const = 0;
  // A message about `layer`'s state (an item appeared or went, an event began or ended) that this
  // server, the layer's owner, sent its own users: for the users of the other servers there.
  virtual void Shared(int16_t layer, const std::vector<uint8_t>& message) = 0;
  // A system line for the users on `layer`, as Shared.
  virtual void SharedLine(int16_t layer, const std::string& text) = 0;
  // Asks the owner of `layer` for item `item` for figure `id` (account `account`); the answer
  // comes back through WORLD_CORE::TakeAnswered.
  virtual void AskTake(int16_t layer, int32_t item, uint32_t id, int64_t account) = 0;
  // Asks the owner of `layer` to start the event `verb` ("/poll", "/music") of `seconds` with
  // `rest` (question and answers) for the moderator's figure `from` (account `account`, `name`);
  // a refusal comes back as a line.
  virtual void AskEvent(int16_t layer, const std::string& verb, int32_t seconds, const std::string& rest, uint32_t from,
                        int64_t account, const std::string& name) = 0;
  // Hands `answer` (a QUERYANSWER or MUSICCHOICE) of the user of `account` to the owner of `layer`.
  virtual void AskVote(int16_t layer, int64_t account, const std::vector<uint8_t>& answer) = 0;
};
