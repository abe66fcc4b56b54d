// Fuzz target: a packet-list message of any content either is refused or gives a list whose
// records lie inside the message, whose texts are terminated inside their fields and whose wire
// form reads back to the same list. Every file name the list carries goes through the name rule
// of the installer, which must answer without reading past the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/packets/install/packet_names.h"
#include "engine/packets/install/parcelo.h"

namespace {

bool Terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

void CheckRecords(const PARCELO_LIST* list) {
  for (int32_t i = 0; i < list->count; ++i) {
    const PARCELO_PACKET& record = list->records[i];
    if (!Terminated(record.comment, sizeof record.comment) || !Terminated(record.date, sizeof record.date) ||
        !Terminated(record.fileName, sizeof record.fileName)) {
      std::abort();
    }
    PACKETNAME_Problem(record.fileName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  bool damaged = false;
  PARCELO_LIST* list = PARCELO::ReadPacketList(data, static_cast<uint32_t>(size), &damaged);
  if (!list) {
    if (!damaged) std::abort();  // plain mode never runs out of memory for a list of 1000 records
    return 0;
  }
  if (damaged || list->count < 0 || list->count > PARCELO_MAX_PACKETS ||
      PARCELO_LIST_HEAD + static_cast<size_t>(list->count) * PARCELO_RECORD_SIZE > size) {
    std::abort();
  }
  CheckRecords(list);
  uint32_t length = 0;
  uint8_t* wire = PARCELO::WritePacketList(list, &length);
  if (!wire || length != PARCELO_LIST_HEAD + static_cast<uint32_t>(list->count) * PARCELO_RECORD_SIZE) std::abort();
  PARCELO_LIST* again = PARCELO::ReadPacketList(wire, length);
  if (!again || again->count != list->count ||
      std::memcmp(again->records, list->records, static_cast<size_t>(list->count) * PARCELO_RECORD_SIZE) != 0) {
    std::abort();
  }
  PARCELO::FreePacketList(again);
  BL_DebugFreeMem(wire);
  PARCELO::FreePacketList(list);
  return 0;
}
