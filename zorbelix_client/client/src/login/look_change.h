// The body-part messages the client sends when the user changed the own figure's look in the look
// window: one ZBXMSG_BODYPART for each part whose library number changed.
#pragma once
#include <cstdint>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"

inline constexpr int kLookParts = 4;

// The messages of figure `ownId` for the parts (hair, left arm, right arm, body: ZBX_BODYPART
// order) that differ between `before` and `after`, in that order; none when nothing changed.
std::vector<ZBXM_BODYPART> LOOKCHANGE_Build(int32_t ownId, const int16_t before[kLookParts],
                                            const int16_t after[kLookParts]);
