// The layouts of the world messages: every member's offset in the message.
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

#include <cstddef>
#include <iterator>

namespace {

// A field of structure T: `count` elements of `kind` at message offset `at`.
#define I16(T, m, at) ZBX_FIELD{at, ZBXF_I16, 2, 1, offsetof(T, m)}
// I32 is I16 with four-byte elements; the third value of each ZBX_FIELD is the width of one
// element, 2 for the int16 macros and 4 for the int32 ones.
#define I32(T, m, at) ZBX_FIELD{at, ZBXF_I32, 4, 1, offsetof(T, m)}
#define I16S(T, m, at, n) ZBX_FIELD{at, ZBXF_I16, 2, n, offsetof(T, m)}
#define I32S(T, m, at, n) ZBX_FIELD{at, ZBXF_I32, 4, n, offsetof(T, m)}
// For a text, the element width is the whole char array, so a name field of kZbxNameWidth chars
// spans 64 message bytes, with room for the terminator.
#define TEXT(T, m, at) ZBX_FIELD{at, ZBXF_TEXT, sizeof(T::m), 1, offsetof(T, m)}
// For rows of text, the width is one row, sizeof(T::m[0]), and n counts the rows; the four 60-byte
// lines of kSign4 take bytes 30..269.
#define TEXTS(T, m, at, n) ZBX_FIELD{at, ZBXF_TEXT, sizeof(T::m[0]), n, offsetof(T, m)}

using F1 = ZBXM_FIRSTLOGIN;
// Offsets start at 16, after the world header, and follow the message rather than the structure.
// Sex sits at 230 and hobbies at 236, so bytes 228..229 and 232..235 have no member. Town, at 272
// with 64 bytes, ends at 336, the table's size for number 1.
constexpr ZBX_FIELD kFirstLogin[] = {TEXT(F1, name, 16),    TEXT(F1, password, 80),  TEXT(F1, mail, 144),
                                     I16(F1, version, 216), I16(F1, patch, 218),     I16(F1, hair, 220),
                                     I16(F1, armLeft, 222), I16(F1, armRight, 224),  I16(F1, body, 226),
                                     I16(F1, sex, 230),     I32S(F1, hobbies, 236, 4), I32S(F1, stats, 252, 5),
                                     TEXT(F1, town, 272)};
using F2 = ZBXM_LOGIN;
// Version and patch keep kFirstLogin's offsets 216 and 218, so bytes 144..215 carry no member, and
// the message ends at 220.
constexpr ZBX_FIELD kLogin[] = {TEXT(F2, name, 16), TEXT(F2, password, 80), I16(F2, version, 216), I16(F2, patch, 218)};
// Greeting starts at 22, not 20, and its 34 bytes end at 56, the table's size for number 3.
constexpr ZBX_FIELD kLoginOk[] = {I32(ZBXM_LOGINOK, id, 16), TEXT(ZBXM_LOGINOK, greeting, 22)};
// Reason is at 20; bytes 16..19 belong to no member.
constexpr ZBX_FIELD kLoginFailed[] = {I32(ZBXM_LOGINFAILED, reason, 20)};
using F5 = ZBXM_ENTERLAYER;
// The two-byte layer at 20 leaves 22..23 empty before the four-byte x at 24, while the int16 run
// from 32 to 45 is packed. Name spans 46..109, and attributeB ends the message at 112.
constexpr ZBX_FIELD kEnterLayer[] = {I32(F5, id, 16),        I16(F5, layer, 20),    I32(F5, x, 24),
                                     I32(F5, y, 28),         I16(F5, hair, 32),     I16(F5, armLeft, 34),
                                     I16(F5, armRight, 36),  I16(F5, body, 38),     I16(F5, expression, 40),
                                     I16(F5, sex, 42),       I16(F5, item, 44),     TEXT(F5, name, 46),
                                     I16(F5, attributeB, 110)};
constexpr ZBX_FIELD kLeaveLayer[] = {I32(ZBXM_LEAVELAYER, id, 16)};
constexpr ZBX_FIELD kChangeLayer[] = {I32(ZBXM_CHANGELAYER, id, 16), I16(ZBXM_CHANGELAYER, layer, 20)};
constexpr ZBX_FIELD kWarp[] = {I32(ZBXM_WARP, id, 16), I16(ZBXM_WARP, layer, 20), I32(ZBXM_WARP, squareX, 24),
                               I32(ZBXM_WARP, squareY, 28)};
constexpr ZBX_FIELD kMove[] = {I32(ZBXM_MOVE, id, 16), I32(ZBXM_MOVE, x, 20), I32(ZBXM_MOVE, y, 24),
                               I32(ZBXM_MOVE, destX, 28), I32(ZBXM_MOVE, destY, 32)};
constexpr ZBX_FIELD kFace[] = {I32(ZBXM_FACE, id, 16), I32(ZBXM_FACE, expression, 20)};
constexpr ZBX_FIELD kGesture[] = {I32(ZBXM_GESTURE, id, 16), I32(ZBXM_GESTURE, value, 20)};
constexpr ZBX_FIELD kSetSex[] = {I32(ZBXM_SETSEX, id, 16), I16(ZBXM_SETSEX, sex, 20)};
constexpr ZBX_FIELD kBodyPart[] = {I32(ZBXM_BODYPART, id, 16), I16(ZBXM_BODYPART, part, 20),
                                   I16(ZBXM_BODYPART, number, 22)};
// Hobbies take 20..35 and stats 36..55 as four-byte values, so town follows at 56 and the message
// ends at 120.
constexpr ZBX_FIELD kFigurInfo[] = {I32(ZBXM_FIGURINFO, id, 16), I32S(ZBXM_FIGURINFO, hobbies, 20, 4),
                                    I32S(ZBXM_FIGURINFO, stats, 36, 5), TEXT(ZBXM_FIGURINFO, town, 56)};
constexpr ZBX_FIELD kHobby[] = {I32(ZBXM_HOBBY, id, 16), I16(ZBXM_HOBBY, kind, 20), I16(ZBXM_HOBBY, index, 22),
                                I32(ZBXM_HOBBY, value, 24)};
// Here the text comes first, at 16..143, and the three IDs follow it at 144, 148 and 152.
constexpr ZBX_FIELD kChat[] = {TEXT(ZBXM_CHAT, text, 16), I32(ZBXM_CHAT, sender, 144), I32(ZBXM_CHAT, partner, 148),
                               I32(ZBXM_CHAT, privateFlag, 152)};
constexpr ZBX_FIELD kRequestInfo[] = {I32(ZBXM_REQUESTINFO, id, 16)};
// Answers are four rows of 32 bytes at 178..305. displayMs skips 306..307 and sits at 308, which
// ends the message at 312.
constexpr ZBX_FIELD kQuery[] = {I16(ZBXM_QUERY, count, 16), TEXT(ZBXM_QUERY, question, 18),
                                TEXTS(ZBXM_QUERY, answers, 178, 4), I32(ZBXM_QUERY, displayMs, 308)};
constexpr ZBX_FIELD kQueryAnswer[] = {I32(ZBXM_QUERYANSWER, id, 16), I32(ZBXM_QUERYANSWER, answer, 20)};
// The four votes are packed int16 values at 18..25, and total follows at 26.
constexpr ZBX_FIELD kQueryResult[] = {I16(ZBXM_QUERYRESULT, count, 16), I16S(ZBXM_QUERYRESULT, votes, 18, 4),
                                      I16(ZBXM_QUERYRESULT, total, 26)};
// Text starts at 30 after a two-byte gap, and its 60 bytes end at 90, while the table's size for
// 25 is 92.
constexpr ZBX_FIELD kSign[] = {I16(ZBXM_SIGN, signId, 16), I32(ZBXM_SIGN, x, 20), I32(ZBXM_SIGN, y, 24),
                               TEXT(ZBXM_SIGN, text, 30)};
constexpr ZBX_FIELD kSign4[] = {I16(ZBXM_SIGN4, signId, 16), I32(ZBXM_SIGN4, x, 20), I32(ZBXM_SIGN4, y, 24),
                                TEXTS(ZBXM_SIGN4, lines, 30, 4)};
constexpr ZBX_FIELD kItemTaken[] = {I32(ZBXM_ITEMTAKEN, item, 16)};
// Type at 16 leaves bytes 18..23 empty before item at 24.
constexpr ZBX_FIELD kNewItem[] = {I16(ZBXM_NEWITEM, type, 16), I32(ZBXM_NEWITEM, item, 24), I32(ZBXM_NEWITEM, x, 28),
                                  I32(ZBXM_NEWITEM, y, 32)};
constexpr ZBX_FIELD kItemRemoved[] = {I32(ZBXM_ITEMREMOVED, subject, 16), I32(ZBXM_ITEMREMOVED, type, 20)};
constexpr ZBX_FIELD kNotTaken[] = {I32(ZBXM_NOTTAKEN, id, 16)};
constexpr ZBX_FIELD kTakeOk[] = {I32(ZBXM_TAKEOK, id, 16), I32(ZBXM_TAKEOK, item, 20)};
constexpr ZBX_FIELD kUseItem[] = {I32(ZBXM_USEITEM, target, 16), I32(ZBXM_USEITEM, type, 20)};
constexpr ZBX_FIELD kGiveItem[] = {I32(ZBXM_GIVEITEM, type, 16), I32(ZBXM_GIVEITEM, giver, 20),
                                   I32(ZBXM_GIVEITEM, receiver, 24)};
constexpr ZBX_FIELD kAcceptItem[] = {I32(ZBXM_ACCEPTITEM, id, 16), I32(ZBXM_ACCEPTITEM, type, 20)};
// The title takes 16..75, then eight 60-byte lines follow: 76 + 480 = 556, the table's size for
// number 38.
constexpr ZBX_FIELD kMessageBox[] = {TEXT(ZBXM_MESSAGEBOX, title, 16), TEXTS(ZBXM_MESSAGEBOX, lines, 76, 8)};
constexpr ZBX_FIELD kEffect[] = {I32(ZBXM_EFFECT, x, 16), I32(ZBXM_EFFECT, y, 20), I16(ZBXM_EFFECT, kind, 24)};
constexpr ZBX_FIELD kWarpCmd[] = {I32(ZBXM_WARPCMD, id, 16), I16(ZBXM_WARPCMD, layer, 20)};
// The six int16 look values fill 16..27, and id follows at 32 after a four-byte gap.
constexpr ZBX_FIELD kLook[] = {I16(ZBXM_LOOK, hair, 16),       I16(ZBXM_LOOK, armLeft, 18), I16(ZBXM_LOOK, armRight, 20),
                               I16(ZBXM_LOOK, body, 22),       I16(ZBXM_LOOK, expression, 24), I16(ZBXM_LOOK, sex, 26),
                               I32(ZBXM_LOOK, id, 32)};
constexpr ZBX_FIELD kMusicChoice[] = {I32(ZBXM_MUSICCHOICE, id, 16), I32(ZBXM_MUSICCHOICE, title, 20)};

#undef I16
#undef I32
#undef I16S
#undef I32S
#undef TEXT
#undef TEXTS

}  // namespace

// Defines the explicit specialisation of ZBX_LayoutOf<T> that zbx_messages.h declares. The layout
// is a function-local static, built on its first call and then returned each time. std::size needs
// `fields` to be one of the arrays above, not a pointer, to count its entries.
#define ZBX_DEFINE_LAYOUT(T, number, fields)                                                 \
  template <>                                                                                \
  const ZBX_LAYOUT& ZBX_LayoutOf<T>() {                                                      \
    static const ZBX_LAYOUT layout = {number, fields, std::size(fields)};                    \
    return layout;                                                                           \
  }
// Number 42 reuses kQuery: ZBXM_MUSICLIST adds no member to ZBXM_QUERY, so the offsets taken on
// ZBXM_QUERY place the fields of a music list too.
ZBX_DEFINE_LAYOUT(ZBXM_FIRSTLOGIN, ZBXMSG_FIRSTLOGIN, kFirstLogin)
ZBX_DEFINE_LAYOUT(ZBXM_LOGIN, ZBXMSG_LOGIN, kLogin)
ZBX_DEFINE_LAYOUT(ZBXM_LOGINOK, ZBXMSG_LOGINOK, kLoginOk)
ZBX_DEFINE_LAYOUT(ZBXM_LOGINFAILED, ZBXMSG_LOGINFAILED, kLoginFailed)
ZBX_DEFINE_LAYOUT(ZBXM_ENTERLAYER, ZBXMSG_ENTERLAYER, kEnterLayer)
ZBX_DEFINE_LAYOUT(ZBXM_LEAVELAYER, ZBXMSG_LEAVELAYER, kLeaveLayer)
ZBX_DEFINE_LAYOUT(ZBXM_CHANGELAYER, ZBXMSG_CHANGELAYER, kChangeLayer)
ZBX_DEFINE_LAYOUT(ZBXM_WARP, ZBXMSG_WARP, kWarp)
ZBX_DEFINE_LAYOUT(ZBXM_MOVE, ZBXMSG_MOVE, kMove)
ZBX_DEFINE_LAYOUT(ZBXM_FACE, ZBXMSG_FACE, kFace)
ZBX_DEFINE_LAYOUT(ZBXM_GESTURE, ZBXMSG_GESTURE, kGesture)
ZBX_DEFINE_LAYOUT(ZBXM_SETSEX, ZBXMSG_SETSEX, kSetSex)
ZBX_DEFINE_LAYOUT(ZBXM_BODYPART, ZBXMSG_BODYPART, kBodyPart)
ZBX_DEFINE_LAYOUT(ZBXM_FIGURINFO, ZBXMSG_FIGURINFO, kFigurInfo)
ZBX_DEFINE_LAYOUT(ZBXM_HOBBY, ZBXMSG_HOBBY, kHobby)
ZBX_DEFINE_LAYOUT(ZBXM_CHAT, ZBXMSG_CHAT, kChat)
ZBX_DEFINE_LAYOUT(ZBXM_REQUESTINFO, ZBXMSG_REQUESTINFO, kRequestInfo)
ZBX_DEFINE_LAYOUT(ZBXM_QUERY, ZBXMSG_QUERY, kQuery)
ZBX_DEFINE_LAYOUT(ZBXM_MUSICLIST, ZBXMSG_MUSICLIST, kQuery)
ZBX_DEFINE_LAYOUT(ZBXM_QUERYANSWER, ZBXMSG_QUERYANSWER, kQueryAnswer)
ZBX_DEFINE_LAYOUT(ZBXM_QUERYRESULT, ZBXMSG_QUERYRESULT, kQueryResult)
ZBX_DEFINE_LAYOUT(ZBXM_SIGN, ZBXMSG_SIGN, kSign)
ZBX_DEFINE_LAYOUT(ZBXM_SIGN4, ZBXMSG_SIGN4, kSign4)
ZBX_DEFINE_LAYOUT(ZBXM_ITEMTAKEN, ZBXMSG_ITEMTAKEN, kItemTaken)
ZBX_DEFINE_LAYOUT(ZBXM_NEWITEM, ZBXMSG_NEWITEM, kNewItem)
ZBX_DEFINE_LAYOUT(ZBXM_ITEMREMOVED, ZBXMSG_ITEMREMOVED, kItemRemoved)
ZBX_DEFINE_LAYOUT(ZBXM_NOTTAKEN, ZBXMSG_NOTTAKEN, kNotTaken)
ZBX_DEFINE_LAYOUT(ZBXM_TAKEOK, ZBXMSG_TAKEOK, kTakeOk)
ZBX_DEFINE_LAYOUT(ZBXM_USEITEM, ZBXMSG_USEITEM, kUseItem)
ZBX_DEFINE_LAYOUT(ZBXM_GIVEITEM, ZBXMSG_GIVEITEM, kGiveItem)
ZBX_DEFINE_LAYOUT(ZBXM_ACCEPTITEM, ZBXMSG_ACCEPTITEM, kAcceptItem)
ZBX_DEFINE_LAYOUT(ZBXM_MESSAGEBOX, ZBXMSG_MESSAGEBOX, kMessageBox)
ZBX_DEFINE_LAYOUT(ZBXM_EFFECT, ZBXMSG_EFFECT, kEffect)
ZBX_DEFINE_LAYOUT(ZBXM_WARPCMD, ZBXMSG_WARPCMD, kWarpCmd)
ZBX_DEFINE_LAYOUT(ZBXM_LOOK, ZBXMSG_LOOK, kLook)
ZBX_DEFINE_LAYOUT(ZBXM_MUSICCHOICE, ZBXMSG_MUSICCHOICE, kMusicChoice)
#undef ZBX_DEFINE_LAYOUT
