// The session's message frame: a little-endian header of message id and body length, and an
// extra word when bit 31 of the id is set; the body follows the header at once. Portable.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct MsgHeader {
    uint32_t id;
    uint32_t length;  // body bytes, the header not included
    uint32_t extra;   // only when (id & MSG_REPLY_FLAG)
};
#pragma pack(pop)
static_assert(sizeof(MsgHeader) == 12, "the long header");

inline constexpr uint32_t MSG_REPLY_FLAG = 0x80000000u;       // replies and server notices; extra word present
inline constexpr uint32_t MSG_COMPRESSED_FLAG = 0x40000000u;  // the body is compressed

inline constexpr uint32_t MsgHeaderSize(uint32_t id) { return (id & MSG_REPLY_FLAG) ? 12u : 8u; }

// Sent after a connect that went to a replacement port: body u32 requested port, u32 value.
inline constexpr uint32_t MSG_PORT_NOTICE = 0x663;
