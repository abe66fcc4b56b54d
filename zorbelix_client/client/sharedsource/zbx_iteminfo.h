// ZBXITEMINFO: the item type table, 64 records of fourteen signed 16-bit values, one per item type
// 0..63, with each type's German name beside it.
//
//   value 0   target kind: 5 = used on the selected figure, any other value on the own figure
//   value 1   picture number in the item library (the type itself)
//   value 4   effect kind the server shows when the item is used (1..3), -1 none
//   value 5   figure value the use changes: 0 hair, 1 left arm, 2 right arm, 3 body, 4 expression,
//             5 sex, -1 none
//   value 6   the new value for value 5 (-2: a different one chosen by the server), -1 none
//   value 7   seconds until a taken item of this type appears again at its spawn point, -1 never
//   value 11  1 = used as soon as it is taken
// The other values are zero.
#pragma once
#include <cstdint>

inline constexpr int kZbxItemTypes = 64;
inline constexpr int kZbxItemValues = 14;

enum ZBX_ITEMVALUE : int {
  ZBXITEM_TARGET = 0,
  ZBXITEM_PICTURE = 1,
  ZBXITEM_EFFECT = 4,
  ZBXITEM_LOOKFIELD = 5,
  ZBXITEM_LOOKVALUE = 6,
  ZBXITEM_RESPAWN = 7,
  ZBXITEM_USEATONCE = 11,
};

inline constexpr int16_t ZBXITEM_TARGET_SELECTED = 5;
inline constexpr int16_t ZBXITEM_LOOK_RANDOM = -2;

struct ZBXITEMINFO {
  int16_t values[kZbxItemValues];
};

// The record of `type`, or null outside 0..63.
const ZBXITEMINFO* ZBX_ItemInfo(int32_t type);
// The German name of `type` (Windows-1252), "?" outside 0..63.
const char* ZBX_ItemName(int32_t type);
