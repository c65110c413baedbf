// The launch record that the lobby hands to the client, and its argument form.
// Portable: fixed-width fields only, no Windows header; the Win32 readers are in ReadLaunchRecord.h.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#pragma pack(push, 1)
// Shared with the lobby process byte for byte: little-endian, byte-packed, texts in the ANSI
// code page, NUL-terminated and zero-padded by a well-behaved writer.
struct LaunchRecord {
    uint32_t seat;  // the lobby's seat number; held less one after ReadLaunchRecord
    char user[20];
    char nick[20];
    char loginText[40];
    uint16_t loginWord;
    char account[40];
    char serverHost[40];
    uint16_t serverPort;
    char spareText[256];
    char chatText[40];
    uint16_t chatWord;
    char extraText[16];
    uint8_t padding[2];  // the argument form leaves it alone
    uint32_t extraNumber;
    uint32_t lastArg;
    uint8_t reserved[4];  // the argument form leaves it alone
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the record is little-endian on the wire");
static_assert(sizeof(LaunchRecord) == 496);
static_assert(offsetof(LaunchRecord, seat) == 0);
static_assert(offsetof(LaunchRecord, user) == 4);
static_assert(offsetof(LaunchRecord, nick) == 24);
static_assert(offsetof(LaunchRecord, loginText) == 44);
static_assert(offsetof(LaunchRecord, loginWord) == 84);
static_assert(offsetof(LaunchRecord, account) == 86);
static_assert(offsetof(LaunchRecord, serverHost) == 126);
static_assert(offsetof(LaunchRecord, serverPort) == 166);
static_assert(offsetof(LaunchRecord, spareText) == 168);
static_assert(offsetof(LaunchRecord, chatText) == 424);
static_assert(offsetof(LaunchRecord, chatWord) == 464);
static_assert(offsetof(LaunchRecord, extraText) == 466);
static_assert(offsetof(LaunchRecord, padding) == 482);
static_assert(offsetof(LaunchRecord, extraNumber) == 484);
static_assert(offsetof(LaunchRecord, lastArg) == 488);
static_assert(offsetof(LaunchRecord, reserved) == 492);

// A text field as its reader must see it: the lobby may have filled it to the last byte
// without a terminator, so the text never reaches past the field.
template <size_t N>
std::string_view LaunchText(const char (&field)[N])
{
    const void* end = std::memchr(field, 0, N);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : N};
}

// Copies a text into a field, cut to the field size minus one, terminated and zero-padded.
template <size_t N>
void SetLaunchText(char (&field)[N], std::string_view text)
{
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

// The number of process arguments (program name included) of the argument form.
inline constexpr int kLaunchArgCountShort = 14;  // thirteen values; lastArg becomes 0
inline constexpr int kLaunchArgCountLong = 15;   // fourteen values

// Fills the record from the thirteen or fourteen launch arguments that follow argv[0].
// Returns false, leaving the record untouched, for any other argument count. The seat is
// stored as the given number less one; padding and reserved bytes keep what they held.
bool FillLaunchRecordFromArgs(LaunchRecord& record, int argc, const char* const argv[]);

// A launch argument read as a signed decimal number the way the C runtime's atoi reads it
// (non-numeric text reads as 0), but clamped to the 32-bit range instead of overflowing.
int32_t ParseLaunchNumber(const char* text);
