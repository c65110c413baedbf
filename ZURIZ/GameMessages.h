// The game's own messages to and from the game server: their ids and bodies as byte-packed,
// little-endian records, and the shortest body each received id must carry. Portable: no
// Windows header; the frame around a body is client/MsgFrame.h.
//
// Three kinds share the id range 0x2E001..0x2E034:
//   seat messages  sent with the plain id, relayed by the server unchanged to the other seats;
//   requests       sent with the plain id, answered with the id | 0x80000000 (extra word used);
//   server         sent by the server with bit 31 set (extra word, sometimes a result code).
// Padding and unused bytes are sent as zeros and ignored when read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "KOBaseTypes.h"
#include "KOZuriz.h"

constexpr DWORD kServerForm = 0x80000000u;

// Seat messages.
constexpr DWORD GM_HEAD_POS = 0x2E001;
constexpr DWORD GM_LENGTH_DELTA = 0x2E002;
constexpr DWORD GM_ITEM_TAKEN = 0x2E003;
constexpr DWORD GM_USE_ITEM = 0x2E004;
constexpr DWORD GM_SPEED = 0x2E005;
constexpr DWORD GM_EFFECT_END = 0x2E006;
constexpr DWORD GM_READY = 0x2E007;
constexpr DWORD GM_ZURIZ_DEAD = 0x2E008;
constexpr DWORD GM_PEER_QUERY = 0x2E009;
constexpr DWORD GM_TEAM = 0x2E010;
constexpr DWORD GM_BEAN_PLACED = 0x2E011;
constexpr DWORD GM_BEAN_EATEN = 0x2E012;
constexpr DWORD GM_FLAGS = 0x2E013;
constexpr DWORD GM_MAP_INFO = 0x2E014;
constexpr DWORD GM_MAP_DATA = 0x2E015;
constexpr DWORD GM_GAME_OVER = 0x2E017;
constexpr DWORD GM_SEAT_STATE = 0x2E022;
constexpr DWORD GM_SETTINGS = 0x2E023;
constexpr DWORD GM_BALK_STATE = 0x2E024;
constexpr DWORD GM_SALVAGE = 0x2E025;
constexpr DWORD GM_SET_BURNING = 0x2E026;
constexpr DWORD GM_UNNAMED_27 = 0x2E027;  // registered in both forms, carries nothing used
constexpr DWORD GM_SEAT_NOTICE = 0x2E028;
constexpr DWORD GM_TEXT_NOTICE = 0x2E032;
constexpr DWORD GM_UNNAMED_33 = 0x2E033;  // server form registered, does nothing
constexpr DWORD GM_SCORE_LIST = 0x2E034;

// The frame headers as a sender lays them out on its stack before the body.
#pragma pack(push, 1)
struct GameMsgHeader {
    uint32_t id;
    uint32_t length;  // of the body
};
struct GameMsgLongHeader {
    uint32_t id;  // with bit 31
    uint32_t length;
    uint32_t extra;
};

// --- Seat messages (sent plain, relayed plain) ------------------------------------------
struct GmHeadPos {
    uint8_t seat, x, y, direction;  // 255: keep the direction
};
struct GmLengthDelta {
    uint8_t seat;
    uint8_t balkKind;  // the obstacle kind when one cut the body
    uint8_t padding[2];
    int32_t change;  // segments
};
struct GmItemTaken {
    uint8_t seat;
    uint8_t item;  // an item id, or a burnt cell's type * 16
    uint8_t x, y;
};
struct GmUseItem {  // also the server's form and the flying item's hit report
    uint8_t thrower, target, item, unused;
};
struct GmSpeed {
    uint8_t seat, speed, unused[2];  // 0 fast, 1 normal, 3 slow
};
struct GmEffectEnd {
    uint8_t seat, item, unused[2];
};
struct GmReady {
    uint8_t seat, beanStart, unused[2];
};
struct GmZurizDead {
    uint8_t seat, x, y, direction;
};
struct GmBeanPlaced {
    uint8_t x, y, item, seat;
};
struct GmBeanEaten {
    uint8_t kind, x, y, seat;  // kind 1 normal bean, 3 water bean
};
struct GmFlags {
    uint8_t seat, padding;
    uint16_t flags;
};
struct GmBalkState {
    uint8_t seat, padding[3];
    uint32_t number;
    uint32_t state;  // 1 active, 2 idle
};

// --- Requests and answers -----------------------------------------------------------------
struct GmTeam {                     // request and answer (extra word nonzero: granted)
    uint8_t seat, team, unused[2];  // team 'A', 'B', 'C' or 'F'
};
struct GmMapDataRequest {
    uint8_t seat, padding;
    uint16_t mapNumber;
};
struct GmSeatRequest {  // GM_SEAT_STATE and GM_SALVAGE requests
    uint8_t seat, unused[3];
};
struct GmPeerQuery {  // the server's question: another seat asks
    uint8_t askingSeat;
};
struct GmPeerQueryAnswer {  // 0x8002E009, extra word 1 yes, 0 no; also the answer to our own
    uint8_t askingSeat;
    uint8_t answeringSeat;  // 255 in an answer to us: nobody answered
    uint8_t unused[2];
};

// --- Server messages ----------------------------------------------------------------------
struct GmMapInfo {  // extra word 0: error
    uint16_t mapNumber;
    uint8_t padding[2];
    uint32_t checksum;  // 0: do not check
    uint8_t mode;       // 0 no round running
    BeanEntry beans[kBeanCount];
};
struct GmMapDataHead {  // followed by the whole map file; extra word 0: error
    uint16_t mapNumber;
    uint8_t padding[2];
    uint32_t fileSize;
    uint32_t unread;
    uint32_t dataSize;  // must equal fileSize
};
struct GmGameOver {
    int32_t score[4], result[4], kind[4];  // by seat
};
struct GmSeatStateHead {  // followed by the seat's snapshot (length - 16 bytes, may be none)
    uint16_t flags;
    uint8_t seat, padding;
    int32_t lengthChange;
    uint8_t subState;  // 2 ready, 4 go, 6 finished, other values of 4 and above: dead
    uint8_t rank;
    int8_t score;
    uint8_t padding2[5];
};
struct GmSettings {
    char kindNames[252];  // comma-separated, NUL-terminated
    int32_t kind[4];
    int32_t points[4];
    int32_t turnGraceTicks;
    int32_t doubleTickPeriodMs;
    int32_t salvageAllowed;  // 0 or less: not allowed
    int32_t roundTimeLimitMs;
};
struct GmSalvageAnswer {
    uint8_t seat, padding;
    uint16_t number;
    uint8_t stillPossible;
};
struct GmSeatNumber {  // GM_SET_BURNING and GM_SEAT_NOTICE
    uint8_t seat, padding[3];
    uint32_t number;
};
struct GmTextNotice {
    uint16_t selector;
    uint8_t padding[2];
    uint32_t number;
};
struct GmScoreList {
    uint16_t value[4];  // by seat, 0: not listed
};

// A whole message of either header, as a sender builds it on its stack.
template <class Body>
struct GameMsg {
    GameMsgHeader head;
    Body body;
};
template <class Body>
struct GameServerMsg {
    GameMsgLongHeader head;
    Body body;
};
#pragma pack(pop)

static_assert(sizeof(GameMsgHeader) == 8 && offsetof(GameMsgHeader, length) == 4);
static_assert(sizeof(GameMsgLongHeader) == 12 && offsetof(GameMsgLongHeader, length) == 4 &&
              offsetof(GameMsgLongHeader, extra) == 8);
static_assert(sizeof(GmHeadPos) == 4 && sizeof(GmItemTaken) == 4 && sizeof(GmUseItem) == 4);
static_assert(sizeof(GmSpeed) == 4 && sizeof(GmEffectEnd) == 4 && sizeof(GmReady) == 4);
static_assert(sizeof(GmZurizDead) == 4 && sizeof(GmBeanPlaced) == 4 && sizeof(GmBeanEaten) == 4);
static_assert(sizeof(GmFlags) == 4 && offsetof(GmFlags, flags) == 2);
static_assert(sizeof(GmLengthDelta) == 8 && offsetof(GmLengthDelta, change) == 4);
static_assert(sizeof(GmBalkState) == 12 && offsetof(GmBalkState, number) == 4 && offsetof(GmBalkState, state) == 8);
static_assert(sizeof(GmTeam) == 4 && sizeof(GmSeatRequest) == 4 && sizeof(GmPeerQueryAnswer) == 4 &&
              sizeof(GmPeerQuery) == 1);
static_assert(sizeof(GmMapDataRequest) == 4 && offsetof(GmMapDataRequest, mapNumber) == 2);
static_assert(sizeof(GmMapInfo) == 309 && offsetof(GmMapInfo, checksum) == 4 && offsetof(GmMapInfo, mode) == 8 &&
              offsetof(GmMapInfo, beans) == 9);
static_assert(sizeof(GmMapDataHead) == 16 && offsetof(GmMapDataHead, fileSize) == 4 &&
              offsetof(GmMapDataHead, unread) == 8 && offsetof(GmMapDataHead, dataSize) == 12);
static_assert(sizeof(GmGameOver) == 48 && offsetof(GmGameOver, result) == 16 && offsetof(GmGameOver, kind) == 32);
static_assert(sizeof(GmSeatStateHead) == 16 && offsetof(GmSeatStateHead, seat) == 2 &&
              offsetof(GmSeatStateHead, lengthChange) == 4 && offsetof(GmSeatStateHead, subState) == 8 &&
              offsetof(GmSeatStateHead, rank) == 9 && offsetof(GmSeatStateHead, score) == 10);
static_assert(sizeof(GmSettings) == 300 && offsetof(GmSettings, kind) == 252 && offsetof(GmSettings, points) == 268 &&
              offsetof(GmSettings, turnGraceTicks) == 284 && offsetof(GmSettings, doubleTickPeriodMs) == 288 &&
              offsetof(GmSettings, salvageAllowed) == 292 && offsetof(GmSettings, roundTimeLimitMs) == 296);
static_assert(sizeof(GmSalvageAnswer) == 5 && offsetof(GmSalvageAnswer, number) == 2 &&
              offsetof(GmSalvageAnswer, stillPossible) == 4);
static_assert(sizeof(GmSeatNumber) == 8 && offsetof(GmSeatNumber, number) == 4);
static_assert(sizeof(GmTextNotice) == 8 && offsetof(GmTextNotice, number) == 4 && sizeof(GmScoreList) == 8);
static_assert(sizeof(GameMsg<GmHeadPos>) == 12 && offsetof(GameMsg<GmHeadPos>, body) == 8);
static_assert(sizeof(GameServerMsg<GmPeerQueryAnswer>) == 16 && offsetof(GameServerMsg<GmPeerQueryAnswer>, body) == 12);

// The shortest body a received message of this id (plain or server form, as it arrives) must
// carry for its handler to read it; 0 for ids whose body is not read. A shorter message is
// dropped rather than read past its end.
size_t MinGameBodyLength(DWORD id);
