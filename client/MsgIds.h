// The message ids of the framework's own traffic with the game server, and the range of the
// game's ids. Ids with bit 31 carry the header's extra word (MsgFrame.h).
#pragma once
#include "KOBaseTypes.h"

// Received and handled by the framework.
constexpr DWORD MSG_TRANSFORMS = 352;
constexpr DWORD MSG_SWITCH_REGISTER = 417;
constexpr DWORD MSG_NOTICE = 549;
constexpr DWORD MSG_PLAYER_DROPPED = 553;
constexpr DWORD MSG_PLAYER_BACK = 554;
constexpr DWORD MSG_SET_CLOSED = 557;
constexpr DWORD MSG_QUESTION = 560;
constexpr DWORD MSG_ADDRESS_QUERY = 561;
constexpr DWORD MSG_SHOW_MESSAGE = 564;
constexpr DWORD MSG_PLAYER_DATA = 580;
constexpr DWORD MSG_POPUP = 585;
constexpr DWORD MSG_CLOSE_NOTICE = 0x80000202u;
constexpr DWORD MSG_SERVER_CLOSE = 0x80000219u;
constexpr DWORD MSG_AUTOPLAY_QUIT = 0x8000021Au;
constexpr DWORD MSG_AUTOPLAY_STATE = 0x8000021Bu;
constexpr DWORD MSG_SERVER_VALUE = 0x8000021Cu;
constexpr DWORD MSG_PLAYER_RECORDS = 0x80000233u;
constexpr DWORD MSG_REFUSED = 0xFFFFFFFFu;

// Sent by the framework.
constexpr DWORD MSG_LOGIN = 0x200;
constexpr DWORD MSG_LOGIN_REPLY = 0x80000200u;
constexpr DWORD MSG_KEEPALIVE = 0x201;
constexpr DWORD MSG_LEAVE = 0x202;
constexpr DWORD MSG_KIND_REPORT = 0x174;
constexpr DWORD MSG_ANSWER = 0x80000230u;
constexpr DWORD MSG_ADDRESS_REPLY = 0x80000231u;
constexpr DWORD MSG_PORT_NOTICE = 0x663;

// The game's own ids, plain (relayed seat messages and requests); the server's forms add bit 31.
constexpr DWORD kGameMsgFirstId = 0x2E001;
constexpr DWORD kGameMsgLastId = 0x2E034;
inline bool IsPlainGameMsgId(DWORD id) { return id >= kGameMsgFirstId && id <= kGameMsgLastId; }
