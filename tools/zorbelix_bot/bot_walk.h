// Where a bot can walk to next on its layer.
#pragma once
#include <cstdint>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

// The squares that a walk from `from` reaches within `reach` steps over walkable squares (found
// breadth first, `from` itself not among them). With `roam` above 0 the walk keeps within `roam`
// squares across and down of `home`: it neither steps nor ends outside that rectangle (unless
// `from` already lies outside it).
std::vector<ZBX_SQUARE> BOT_WalkTargets(const ZBX_LAYERDESC& layer, ZBX_SQUARE from, int32_t reach, ZBX_SQUARE home,
                                        int32_t roam);
