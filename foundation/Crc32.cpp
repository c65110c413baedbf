// The CRC-32 step over a table computed at compile time.
#include "Crc32.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

DWORD Crc32Update(const void* data, int length, DWORD crc)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::uint32_t value = std::uint32_t(crc);
    for (int i = 0; i < length; ++i) value = kCrcTable[(value ^ bytes[i]) & 0xFF] ^ (value >> 8);
    return DWORD(value);
}
