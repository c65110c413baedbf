// The login exchange: the 108-byte request body built from the launch record, and the reader
// of the server's reply, which checks every block against the body before pointing into it.
// Portable core.
//
// Reply (id 0x80000200, extra word = result; low byte 1 accepted, 4 seat taken), body:
//   0 u16 player count n | 2 u16 chat list value | 4 n × 48-byte player record |
//   u32 m | m bytes second block | [u32 k | k bytes third block: only when bytes are left]
// Player record: 0 u32 (low 16 bits seat, high 16 bits code page of its texts, 0 none) |
//   4 name[20] | 24 nickname[20] | 44 u32
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "LaunchRecord.h"
#include "MsgFrame.h"

#pragma pack(push, 1)
struct LoginRequestBody {
    char user[20];
    char account[40];
    char loginText[40];
    uint16_t loginWord;
    uint16_t seat;  // low 16 bits of the record's seat field as it stands
    uint8_t reserved[4];
};
struct LoginPlayerRecord {
    uint32_t seatAndCodePage;
    char name[20];
    char nick[20];
    uint32_t value;
};
#pragma pack(pop)
static_assert(sizeof(LoginRequestBody) == 108 && offsetof(LoginRequestBody, account) == 20 &&
              offsetof(LoginRequestBody, loginText) == 60 && offsetof(LoginRequestBody, loginWord) == 100 &&
              offsetof(LoginRequestBody, seat) == 102 && offsetof(LoginRequestBody, reserved) == 104);
static_assert(sizeof(LoginPlayerRecord) == 48 && offsetof(LoginPlayerRecord, name) == 4 &&
              offsetof(LoginPlayerRecord, nick) == 24 && offsetof(LoginPlayerRecord, value) == 44);

constexpr BYTE kLoginResultAccepted = 1;
constexpr BYTE kLoginResultSeatTaken = 4;

// Texts cut to their field less one byte, terminated and zero-padded.
LoginRequestBody MakeLoginRequestBody(const LaunchRecord& record);

enum class LoginReplyStatus {
    Accepted,
    SeatTaken,  // result byte 4
    Refused,    // any other result byte
    Malformed,  // accepted, but the records or blocks do not lie inside the body
};

// Points into the reply's body, which must outlive it.
struct LoginReply {
    LoginReplyStatus status = LoginReplyStatus::Malformed;
    DWORD result = 0;
    WORD playerCount = 0;
    WORD chatValue = 0;
    const BYTE* records = nullptr;  // playerCount × sizeof(LoginPlayerRecord)
    DWORD secondLength = 0;
    const BYTE* second = nullptr;
    bool hasThird = false;
    DWORD thirdLength = 0;
    const BYTE* third = nullptr;
};
LoginReply ReadLoginReply(DWORD result, const BYTE* body, size_t length);

// One player record as read: the texts never reach past their 20-byte fields.
struct LoginPlayer {
    WORD seat = 0;
    WORD codePage = 0;
    std::string_view name;
    std::string_view nick;
    DWORD value = 0;
};
// The record at index i of an accepted reply (i below playerCount).
LoginPlayer ReadLoginPlayer(const LoginReply& reply, size_t i);

// The body of an accepted reply, as the game server sends it.
std::vector<BYTE> BuildLoginReplyBody(WORD chatValue, const std::vector<LoginPlayerRecord>& records,
                                      std::string_view second, const std::string_view* third);
