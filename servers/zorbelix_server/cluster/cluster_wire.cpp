// The envelope between nodes and the figure IDs inside world messages.
#include "servers/zorbelix_server/cluster/cluster_wire.h"

#include "engine/common/src/pack/le32.h"
#include "zorbelix_client/client/sharedsource/zbxmsg.h"

namespace {

constexpr uint8_t kVersion = 1;
// The 21 fixed bytes come before and after the variable node name.
constexpr size_t kFixed = 1 + 1 + 1 + 4 + 2 + 8 + 4;  // version, kind, name length, figure, layer, account, role

// Writes the low `bytes` bytes of `value`, lowest first.
void Put(std::vector<uint8_t>* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads little-endian like Put; the caller must make sure `bytes` bytes are there.
uint64_t Get(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

template <class T, class CHANGE>
bool Rewrite(std::vector<uint8_t>* message, CHANGE change) {
  T m;
  if (!ZBX_Read(message->data(), static_cast<uint32_t>(message->size()), &m)) return false;
  change(&m);
  *message = ZBX_Build(m);
  return true;
}

template <class T>
bool Read(const std::vector<uint8_t>& message, T* m) {
  return ZBX_Read(message.data(), static_cast<uint32_t>(message.size()), m);
}

}  // namespace

std::vector<uint8_t> CLUSTER_Encode(const CLUSTER_NOTE& note) {
  std::vector<uint8_t> out;
  out.reserve(kFixed + note.node.size() + note.message.size());
  out.push_back(kVersion);
  out.push_back(static_cast<uint8_t>(note.kind));
  // The name length must fit in one byte, so longer names are cut to 255 bytes.
  const size_t nameLength = note.node.size() < 255 ? note.node.size() : 255;
  out.push_back(static_cast<uint8_t>(nameLength));
  // For node "n1" with an empty message the envelope is 3 + 2 + 18 = 23 bytes.
  out.insert(out.end(), note.node.begin(), note.node.begin() + static_cast<std::ptrdiff_t>(nameLength));
  Put(&out, note.figure, 4);
  // Layer -1 is written as 0xFFFF and Decode casts it back to -1.
  Put(&out, static_cast<uint16_t>(note.layer), 2);
  Put(&out, static_cast<uint64_t>(note.account), 8);
  Put(&out, static_cast<uint32_t>(note.role), 4);
  out.insert(out.end(), note.message.begin(), note.message.end());
  return out;
}

bool CLUSTER_Decode(const uint8_t* data, size_t length, CLUSTER_NOTE* note) {
  if (length < kFixed || data[0] != kVersion) return false;
  const uint8_t kind = data[1];
  // Kinds outside ENTER to CARD are rejected, which also covers notes from nodes that know more
  // kinds.
  if (kind < static_cast<uint8_t>(CLUSTER_NOTE::KIND::ENTER) || kind > static_cast<uint8_t>(CLUSTER_NOTE::KIND::CARD)) {
    return false;
  }
  const size_t nameLength = data[2];
  // kFixed already counts the three header bytes, so this checks that the name and the 18 bytes of
  // figure, layer, account and role are all present.
  if (length < kFixed + nameLength) return false;
  const uint8_t* at = data + 3;
  note->kind = static_cast<CLUSTER_NOTE::KIND>(kind);
  note->node.assign(reinterpret_cast<const char*>(at), nameLength);
  at += nameLength;
  note->figure = static_cast<uint32_t>(Get(at, 4));
  note->layer = static_cast<int16_t>(Get(at + 4, 2));
  note->account = static_cast<int64_t>(Get(at + 6, 8));
  note->role = static_cast<int32_t>(Get(at + 14, 4));
  at += 18;
  // Every byte after the fixed fields is the message, which may be empty.
  note->message.assign(at, data + length);
  return true;
}

int32_t CLUSTER_MessageNumber(const std::vector<uint8_t>& message) {
  // The message number is the first four header bytes, read little-endian.
  return message.size() < ZBXMSG_HEADER_SIZE ? -1 : static_cast<int32_t>(LE32_Get(message.data()));
}

bool CLUSTER_SetFigure(std::vector<uint8_t>* message, int32_t id) {
  switch (CLUSTER_MessageNumber(*message)) {
    case ZBXMSG_ENTERLAYER: return Rewrite<ZBXM_ENTERLAYER>(message, [id](ZBXM_ENTERLAYER* m) { m->id = id; });
    case ZBXMSG_LEAVELAYER: return Rewrite<ZBXM_LEAVELAYER>(message, [id](ZBXM_LEAVELAYER* m) { m->id = id; });
    case ZBXMSG_MOVE: return Rewrite<ZBXM_MOVE>(message, [id](ZBXM_MOVE* m) { m->id = id; });
    case ZBXMSG_FACE: return Rewrite<ZBXM_FACE>(message, [id](ZBXM_FACE* m) { m->id = id; });
    case ZBXMSG_GESTURE: return Rewrite<ZBXM_GESTURE>(message, [id](ZBXM_GESTURE* m) { m->id = id; });
    case ZBXMSG_BODYPART: return Rewrite<ZBXM_BODYPART>(message, [id](ZBXM_BODYPART* m) { m->id = id; });
    case ZBXMSG_LOOK: return Rewrite<ZBXM_LOOK>(message, [id](ZBXM_LOOK* m) { m->id = id; });
    case ZBXMSG_CHAT:
      // A CHAT is rewritten as a public line: its partner and private flag are cleared.
      return Rewrite<ZBXM_CHAT>(message, [id](ZBXM_CHAT* m) {
        m->sender = id;
        m->partner = 0;
        m->privateFlag = 0;
      });
    default:
      return false;
  }
}

bool CLUSTER_SetPartners(std::vector<uint8_t>* message, int32_t from, int32_t to) {
  switch (CLUSTER_MessageNumber(*message)) {
    case ZBXMSG_CHAT:
      return Rewrite<ZBXM_CHAT>(message, [from, to](ZBXM_CHAT* m) {
        m->sender = from;
        m->partner = to;
      });
    case ZBXMSG_GIVEITEM:
      return Rewrite<ZBXM_GIVEITEM>(message, [from, to](ZBXM_GIVEITEM* m) {
        m->giver = from;
        m->receiver = to;
      });
    default:
      return false;
  }
}

void CLUSTER_Apply(const std::vector<uint8_t>& message, ZBXM_ENTERLAYER* entry) {
  constexpr int32_t kSquarePixels = 64;
  switch (CLUSTER_MessageNumber(message)) {
    case ZBXMSG_MOVE: {
      ZBXM_MOVE m;
      // Newcomers see the figure standing where it walks to, on the middle of that square.
      if (!Read(message, &m)) return;
      // Coordinates snap to the centre of their 64-pixel square: destX 130 becomes 130 / 64 * 64 +
      // 32 = 160.
      entry->x = m.destX / kSquarePixels * kSquarePixels + kSquarePixels / 2;
      entry->y = m.destY / kSquarePixels * kSquarePixels + kSquarePixels / 2;
      return;
    }
    case ZBXMSG_FACE: {
      ZBXM_FACE m;
      if (Read(message, &m)) entry->expression = static_cast<int16_t>(m.expression);
      return;
    }
    case ZBXMSG_BODYPART: {
      ZBXM_BODYPART m;
      if (!Read(message, &m)) return;
      int16_t* parts[] = {&entry->hair, &entry->armLeft, &entry->armRight, &entry->body};
      // m.part indexes the array directly, so the part numbers must run from 0 in the order hair,
      // left arm, right arm, body.
      if (m.part >= ZBX_PART_HAIR && m.part <= ZBX_PART_BODY) *parts[m.part] = m.number;
      return;
    }
    case ZBXMSG_LOOK: {
      ZBXM_LOOK m;
      if (!Read(message, &m)) return;
      const int16_t values[] = {m.hair, m.armLeft, m.armRight, m.body, m.expression, m.sex};
      int16_t* fields[] = {&entry->hair, &entry->armLeft, &entry->armRight, &entry->body, &entry->expression, &entry->sex};
      for (int i = 0; i < 6; ++i) {
        // In a LOOK, -1 leaves that field as it was.
        if (values[i] != -1) *fields[i] = values[i];
      }
      return;
    }
    default:
      return;
  }
}
