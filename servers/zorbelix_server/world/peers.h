// WORLD_PEERS: the other server processes of a cluster, as the core sees them. The core tells it
// what its own figures do on a layer and asks it for the figures of the other nodes and for the
// cluster-wide login of an account. A server that runs alone has none (the core holds null and
// calls nothing). Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "servers/zorbelix_server/accounts/account.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

// A figure as the others see it when it enters: its entry message with who stands behind it.
struct PEER_FIGURE {
  ZBXM_ENTERLAYER enter{};
  int64_t account = 0;                       // for the receivers' ignore lists
  ACCOUNT_ROLE role = ACCOUNT_ROLE::USER;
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
};
