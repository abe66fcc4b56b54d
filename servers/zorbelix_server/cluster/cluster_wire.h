// What the nodes of a cluster tell each other: a note (who, which layer, what) in a small binary
// envelope, and the figure IDs inside world messages exchanged for the receiver's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"

struct CLUSTER_NOTE {
  enum class KIND : uint8_t {
    ENTER = 1,   // a figure entered `layer`; `message` its ENTERLAYER
    LEAVE = 2,   // a figure left `layer`
    DID = 3,     // a figure moved, faced, gestured or changed its look; `message` that
    SAID = 4,    // a figure's public line; `message` the CHAT
    ROSTER = 5,  // a node asks who is on `layer`; the answers are ENTER notes to the reply subject
    BEAT = 6,    // a node is alive; `message` the layers it owns (16-bit numbers)
    BYE = 7,     // a node stops; its figures are gone
    CAME = 8,    // a player logged in: `figure`, `layer`, `account`, `role`; `message` the name
    HERE = 9,    // the same for a player who was there already (an answer to WHO, a layer change)
    WENT = 10,   // the player of `account` logged out
    WHO = 11,    // a node asks the others for a BEAT and HERE notes to the reply subject
    TELL = 12,   // a private line for `figure` of the receiving node; `message` the CHAT
    GIVE = 13,   // an offer for `figure` on `layer`; `message` the GIVEITEM
    GIVEBACK = 14,  // an offer reached nobody: back to the giver `figure`; `message` the GIVEITEM
    ORDER = 15,  // a moderation order of `figure` (for an event: on `layer`);
                 // `message` "order\ntarget\nvalue\nmoderator\nrest"
    LINE = 16,   // a system line for `figure` while it is the user of `account`; `message` the text
    ANNOUNCE = 17,  // an announcement; `layer` the layer the broadcast figure visits (-1 all)
    TAKE = 18,   // asks the owner of `layer` for an item for `figure`; `message` the ITEMTAKEN
    TAKEN = 19,  // the owner's answer; `message` an ITEMREMOVED with the item and its type (-1 refused)
    STATE = 20,  // the owner's change of `layer`'s state; `message` the world message
    LAYERLINE = 21,  // the owner's system line for the users on `layer`; `message` the text
    VOTE = 22,   // an answer of the user of `account` for the owner of `layer`; `message` the answer
    CARD = 23,   // asks for the figure card of `figure` of the receiving node for the asking node's
                 // user whose ID is in `account`; the answer is a CARD to the reply subject with
                 // `figure` that user and `message` the FIGURINFO (its ID the figure's on the answering node)
  };
  KIND kind = KIND::BEAT;
  std::string node;       // the node that sends it
  uint32_t figure = 0;    // the figure's ID on that node
  int16_t layer = -1;
  int64_t account = 0;    // the figure's account
  int32_t role = 0;       // the account's role
  std::vector<uint8_t> message;  // a world message as built for clients
};

// The envelope of `note`.
std::vector<uint8_t> CLUSTER_Encode(const CLUSTER_NOTE& note);
// Reads an envelope; false for anything that is not one (too short, unknown version or kind).
bool CLUSTER_Decode(const uint8_t* data, size_t length, CLUSTER_NOTE* note);

// Rewrites the figure ID inside `message` (ENTERLAYER, LEAVELAYER, MOVE, FACE, GESTURE, BODYPART,
// LOOK or a public CHAT) to `id`; false for any other message or one too short.
bool CLUSTER_SetFigure(std::vector<uint8_t>* message, int32_t id);
// Rewrites the two figure IDs of a message between figures (a private CHAT: sender and partner; a
// GIVEITEM: giver and receiver); false for any other message or one too short.
bool CLUSTER_SetPartners(std::vector<uint8_t>* message, int32_t from, int32_t to);
// Brings `entry` up to date with what `message` (MOVE, FACE, BODYPART, LOOK) changes.
void CLUSTER_Apply(const std::vector<uint8_t>& message, ZBXM_ENTERLAYER* entry);
// The world message number in the header of `message`, -1 when it has none.
int32_t CLUSTER_MessageNumber(const std::vector<uint8_t>& message);
