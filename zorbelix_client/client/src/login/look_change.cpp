// Body-part messages for a changed look.
#include "zorbelix_client/client/src/login/look_change.h"

// Compares `before` and `after` part by part and keeps only the differences. If only the body
// changed, the result is one message carrying after[ZBX_PART_BODY].
std::vector<ZBXM_BODYPART> LOOKCHANGE_Build(int32_t ownId, const int16_t before[kLookParts],
                                            const int16_t after[kLookParts]) {
  std::vector<ZBXM_BODYPART> messages;
  // Each part value is used directly as an index into the four-element arrays.
  for (int16_t part = ZBX_PART_HAIR; part <= ZBX_PART_BODY; ++part) {
    if (before[part] != after[part]) messages.push_back(ZBXM_BODYPART{ownId, part, after[part]});
  }
  return messages;
}
