// The update client's formatted lines.
#include "parcelo_client/client/src/client_texts.h"

#include <cstdio>

#include "engine/gfx/src/txt/txtlib.h"
#include "engine/packets/install/parcelo.h"

const char* CLIENT_Text(const FCFLIB_TXT* texts, int32_t number) {
  const char* text = texts ? texts->GetText(number) : nullptr;
  return text ? text : "???";
}

// Integer division truncates, and the minimum of 1 keeps a small file from showing as 0 KB: 500
// and 2047 bytes both show as 1, and 2048 bytes shows as 2.
int64_t CLIENT_KiB(int64_t bytes) {
  const int64_t kib = bytes / 1024;
  return kib < 1 ? 1 : kib;
}

void CLIENT_PacketLine(char* out, size_t size, const FCFLIB_TXT* texts, int32_t number, const PARCELO_PACKET* packet) {
  // snprintf cuts the line at `size`, so a long date or comment is shortened rather than
  // overflowing `out`.
  std::snprintf(out, size, "%s%d%s%ld KB%s%s%s%s", CLIENT_Text(texts, TEXT_PACKET), static_cast<int>(number),
                CLIENT_Text(texts, TEXT_PACKET_SIZE), static_cast<long>(CLIENT_KiB(packet->size)),
                CLIENT_Text(texts, TEXT_PACKET_DATE), packet->date, CLIENT_Text(texts, TEXT_PACKET_COMMENT),
                packet->comment);
}

void CLIENT_TotalLine(char* out, size_t size, const FCFLIB_TXT* texts, int32_t count, int64_t totalBytes) {
  // The count comes first, then text 29, the total in KiB and text 30; the total is rounded once
  // from the summed bytes.
  std::snprintf(out, size, "%d%s%ld KB%s", static_cast<int>(count), CLIENT_Text(texts, TEXT_TOTAL),
                static_cast<long>(CLIENT_KiB(totalBytes)), CLIENT_Text(texts, TEXT_TOTAL_END));
}
