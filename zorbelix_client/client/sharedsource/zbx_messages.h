// The world messages as plain structures, one per message number that the client or the server
// sends (the layouts that give each member its offset are in zbx_messages.cpp). IDs are the 32-bit
// user numbers of the network kernel; positions are layer pixels (64 to a square) unless a name
// says squares; texts are Windows-1252 and zero-terminated within their fields.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/sharedsource/zbx_codec.h"

// Fixed text widths of the world messages (terminator included).
inline constexpr int kZbxNameWidth = 64;
inline constexpr int kZbxPasswordWidth = 64;
inline constexpr int kZbxMailWidth = 72;
inline constexpr int kZbxTownWidth = 64;
inline constexpr int kZbxGreetingWidth = 34;
inline constexpr int kZbxChatWidth = 128;
inline constexpr int kZbxQuestionWidth = 160;
inline constexpr int kZbxAnswerWidth = 32;
inline constexpr int kZbxAnswerMax = 4;
inline constexpr int kZbxSignWidth = 60;
inline constexpr int kZbxBoxLines = 8;
inline constexpr int kZbxHobbies = 4;
inline constexpr int kZbxStats = 5;

// Login refusal codes of ZBXMSG_LOGINFAILED.
enum ZBX_LOGINCODE : int32_t {
  ZBX_LOGIN_SERVERERROR = 0,
  ZBX_LOGIN_NOTFOUND = 1,
  ZBX_LOGIN_ALREADYON = 2,
  ZBX_LOGIN_NAMETAKEN = 3,
  ZBX_LOGIN_FULL = 4,
  ZBX_LOGIN_NOTCREATED = 5,
  ZBX_LOGIN_NOTLOADED = 6,
  ZBX_LOGIN_BLOCKED = 7,
  ZBX_LOGIN_VERSION = 8,
};

// Body parts of ZBXMSG_BODYPART.
enum ZBX_BODYPART : int16_t { ZBX_PART_HAIR = 0, ZBX_PART_ARMLEFT = 1, ZBX_PART_ARMRIGHT = 2, ZBX_PART_BODY = 3 };

// The look of a figure: library numbers of hair, left arm, right arm and body, and the sex.
struct ZBX_LOOK {
  int16_t hair;
  int16_t armLeft;
  int16_t armRight;
  int16_t body;
  int16_t sex;  // 1 man, 2 woman
};

struct ZBXM_FIRSTLOGIN {  // 1, client to server
  char name[kZbxNameWidth];
  char password[kZbxPasswordWidth];
  char mail[kZbxMailWidth];
  int16_t version;
  int16_t patch;
  int16_t hair;
  int16_t armLeft;
  int16_t armRight;
  int16_t body;
  int16_t sex;
  int32_t hobbies[kZbxHobbies];
  int32_t stats[kZbxStats];
  char town[kZbxTownWidth];
};

struct ZBXM_LOGIN {  // 2, client to server
  char name[kZbxNameWidth];
  char password[kZbxPasswordWidth];
  int16_t version;
  int16_t patch;
};

struct ZBXM_LOGINOK {  // 3
  int32_t id;
  char greeting[kZbxGreetingWidth];
};

struct ZBXM_LOGINFAILED {  // 4
  int32_t reason;  // ZBX_LOGINCODE
};

struct ZBXM_ENTERLAYER {  // 5
  int32_t id;
  int16_t layer;
  int32_t x;
  int32_t y;
  int16_t hair;
  int16_t armLeft;
  int16_t armRight;
  int16_t body;
  int16_t expression;
  int16_t sex;
  int16_t item;  // held item type, -1 nothing
  char name[kZbxNameWidth];
  int16_t attributeB;
};

struct ZBXM_LEAVELAYER {  // 6
  int32_t id;
};

struct ZBXM_CHANGELAYER {  // 7, client to server
  int32_t id;
  int16_t layer;
};

struct ZBXM_WARP {  // 8, client to server
  int32_t id;
  int16_t layer;
  int32_t squareX;
  int32_t squareY;
};

struct ZBXM_MOVE {  // 9
  int32_t id;
  int32_t x;
  int32_t y;
  int32_t destX;
  int32_t destY;
};

struct ZBXM_FACE {  // 10
  int32_t id;
  int32_t expression;
};

struct ZBXM_GESTURE {  // 11
  int32_t id;
  int32_t value;
};

struct ZBXM_SETSEX {  // 12
  int32_t id;
  int16_t sex;
};

struct ZBXM_BODYPART {  // 13
  int32_t id;
  int16_t part;    // ZBX_BODYPART
  int16_t number;  // library number
};

struct ZBXM_FIGURINFO {  // 14
  int32_t id;
  int32_t hobbies[kZbxHobbies];
  int32_t stats[kZbxStats];
  char town[kZbxTownWidth];
};

struct ZBXM_HOBBY {  // 15, client to server
  int32_t id;
  int16_t kind;   // 0 hobby, 1 stat
  int16_t index;  // hobby 0..3, stat 0..4
  int32_t value;
};

struct ZBXM_CHAT {  // 16
  char text[kZbxChatWidth];
  int32_t sender;
  int32_t partner;  // private partner, 0 when public
  int32_t privateFlag;
};

struct ZBXM_REQUESTINFO {  // 17, client to server
  int32_t id;
};

struct ZBXM_QUERY {  // 22 (poll) and 42 (music list)
  int16_t count;
  char question[kZbxQuestionWidth];
  char answers[kZbxAnswerMax][kZbxAnswerWidth];
  int32_t displayMs;
};

struct ZBXM_MUSICLIST : ZBXM_QUERY {};  // 42

struct ZBXM_QUERYANSWER {  // 23, client to server
  int32_t id;
  int32_t answer;  // 0-based
};

struct ZBXM_QUERYRESULT {  // 24
  int16_t count;
  int16_t votes[kZbxAnswerMax];
  int16_t total;
};

struct ZBXM_SIGN {  // 25 (26 is read the same way)
  int16_t signId;
  int32_t x;
  int32_t y;
  char text[kZbxSignWidth];
};

struct ZBXM_SIGN4 {  // 27
  int16_t signId;
  int32_t x;
  int32_t y;
  char lines[4][kZbxSignWidth];
};

struct ZBXM_ITEMTAKEN {  // 30, client to server
  int32_t item;
};

struct ZBXM_NEWITEM {  // 31
  int16_t type;
  int32_t item;
  int32_t x;
  int32_t y;
};

struct ZBXM_ITEMREMOVED {  // 32: the server names the item number; the client its own ID and type
  int32_t subject;
  int32_t type;
};

struct ZBXM_NOTTAKEN {  // 33
  int32_t id;
};

struct ZBXM_TAKEOK {  // 34
  int32_t id;
  int32_t item;
};

struct ZBXM_USEITEM {  // 35, client to server
  int32_t target;
  int32_t type;
};

struct ZBXM_GIVEITEM {  // 36
  int32_t type;
  int32_t giver;
  int32_t receiver;
};

struct ZBXM_ACCEPTITEM {  // 37, client to server
  int32_t id;
  int32_t type;
};

struct ZBXM_MESSAGEBOX {  // 38
  char title[kZbxSignWidth];
  char lines[kZbxBoxLines][kZbxSignWidth];
};

struct ZBXM_EFFECT {  // 39
  int32_t x;
  int32_t y;
  int16_t kind;
};

struct ZBXM_WARPCMD {  // 40
  int32_t id;
  int16_t layer;
};

struct ZBXM_LOOK {  // 41: 0xFFFF (-1) leaves a value unchanged
  int16_t hair;
  int16_t armLeft;
  int16_t armRight;
  int16_t body;
  int16_t expression;
  int16_t sex;
  int32_t id;
};

struct ZBXM_MUSICCHOICE {  // 43, client to server
  int32_t id;
  int32_t title;  // 0-based
};

#define ZBX_DECLARE_LAYOUT(T) \
  template <>                 \
  const ZBX_LAYOUT& ZBX_LayoutOf<T>();
ZBX_DECLARE_LAYOUT(ZBXM_FIRSTLOGIN)
ZBX_DECLARE_LAYOUT(ZBXM_LOGIN)
ZBX_DECLARE_LAYOUT(ZBXM_LOGINOK)
ZBX_DECLARE_LAYOUT(ZBXM_LOGINFAILED)
ZBX_DECLARE_LAYOUT(ZBXM_ENTERLAYER)
ZBX_DECLARE_LAYOUT(ZBXM_LEAVELAYER)
ZBX_DECLARE_LAYOUT(ZBXM_CHANGELAYER)
ZBX_DECLARE_LAYOUT(ZBXM_WARP)
ZBX_DECLARE_LAYOUT(ZBXM_MOVE)
ZBX_DECLARE_LAYOUT(ZBXM_FACE)
ZBX_DECLARE_LAYOUT(ZBXM_GESTURE)
ZBX_DECLARE_LAYOUT(ZBXM_SETSEX)
ZBX_DECLARE_LAYOUT(ZBXM_BODYPART)
ZBX_DECLARE_LAYOUT(ZBXM_FIGURINFO)
ZBX_DECLARE_LAYOUT(ZBXM_HOBBY)
ZBX_DECLARE_LAYOUT(ZBXM_CHAT)
ZBX_DECLARE_LAYOUT(ZBXM_REQUESTINFO)
ZBX_DECLARE_LAYOUT(ZBXM_QUERY)
ZBX_DECLARE_LAYOUT(ZBXM_MUSICLIST)
ZBX_DECLARE_LAYOUT(ZBXM_QUERYANSWER)
ZBX_DECLARE_LAYOUT(ZBXM_QUERYRESULT)
ZBX_DECLARE_LAYOUT(ZBXM_SIGN)
ZBX_DECLARE_LAYOUT(ZBXM_SIGN4)
ZBX_DECLARE_LAYOUT(ZBXM_ITEMTAKEN)
ZBX_DECLARE_LAYOUT(ZBXM_NEWITEM)
ZBX_DECLARE_LAYOUT(ZBXM_ITEMREMOVED)
ZBX_DECLARE_LAYOUT(ZBXM_NOTTAKEN)
ZBX_DECLARE_LAYOUT(ZBXM_TAKEOK)
ZBX_DECLARE_LAYOUT(ZBXM_USEITEM)
ZBX_DECLARE_LAYOUT(ZBXM_GIVEITEM)
ZBX_DECLARE_LAYOUT(ZBXM_ACCEPTITEM)
ZBX_DECLARE_LAYOUT(ZBXM_MESSAGEBOX)
ZBX_DECLARE_LAYOUT(ZBXM_EFFECT)
ZBX_DECLARE_LAYOUT(ZBXM_WARPCMD)
ZBX_DECLARE_LAYOUT(ZBXM_LOOK)
ZBX_DECLARE_LAYOUT(ZBXM_MUSICCHOICE)
#undef ZBX_DECLARE_LAYOUT
