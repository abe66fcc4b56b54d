// The chat client's effect table.
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

constexpr int16_t kQuieter = -1000;  // 10 dB below full
constexpr int16_t kQuiet = -1500;    // 15 dB below full: a hint, not an alarm

constexpr KORSND_FXENTRY kEntries[] = {
    {0, kQuieter, 0, 0, 0}, {0, kQuieter, 0, 1, 0}, {0, kQuieter, 0, 2, 0},
    {0, kQuieter, 0, 4, 0}, {0, kQuieter, 0, 3, 0}, {0, kQuieter, 0, 5, 0},
    {0, kQuieter, 0, 6, 0}, {0, 0, 0, 7, 0},        {0, 0, 0, 8, 0},
    {0, kQuiet, 0, 9, 0},
};

}  // namespace

const KORSND_FXTABLE ZORBELIX_Effects = {kEntries, sizeof kEntries / sizeof kEntries[0]};
