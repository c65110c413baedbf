// RFC 1321's MD5: 64-byte blocks read as sixteen little-endian words, four rounds of sixteen
// steps, padding to 56 modulo 64 and the 64-bit bit count.
#include "MD5.h"

#include "ByteOrder.h"

#include <cstring>

namespace {

// The sine table: floor(abs(sin(i + 1)) * 2^32).
const DWORD kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Left rotations, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

DWORD Rotate(DWORD x, int n) { return DWORD(x << n | x >> (32 - n)); }

}  // namespace

void CMD5::Init()
{
    state[0] = 0x67452301;
    state[1] = 0xEFCDAB89;
    state[2] = 0x98BADCFE;
    state[3] = 0x10325476;
    count[0] = count[1] = 0;
    std::memset(buffer, 0, sizeof buffer);
}

void CMD5::Transform(const BYTE block[64])
{
    DWORD x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadU32(block + 4 * i);
    DWORD a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        DWORD f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * i) % 16;
            break;
        }
        const DWORD next = b + Rotate(a + f + kSine[i] + x[word], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void CMD5::Update(const BYTE* data, DWORD length)
{
    DWORD held = (count[0] >> 3) & 63;
    const DWORD bits = DWORD(length << 3);
    count[0] += bits;
    if (count[0] < bits)
        ++count[1];
    count[1] += length >> 29;
    DWORD used = 0;
    if (held && held + length >= 64) {
        used = 64 - held;
        std::memcpy(buffer + held, data, used);
        Transform(buffer);
        held = 0;
    }
    if (held == 0)
        for (; used + 64 <= length; used += 64) Transform(data + used);
    if (used < length)
        std::memcpy(buffer + held, data + used, length - used);
}

void CMD5::Final(BYTE digest[16])
{
    BYTE bitCount[8];
    StoreU32(bitCount, count[0]);
    StoreU32(bitCount + 4, count[1]);
    static const BYTE kPadding[64] = {0x80};
    const DWORD held = (count[0] >> 3) & 63;
    Update(kPadding, held < 56 ? 56 - held : 120 - held);
    Update(bitCount, 8);
    for (int i = 0; i < 4; ++i) StoreU32(digest + 4 * i, state[i]);
}

void MD5Buffer(BYTE digest[16], const BYTE* data, DWORD length)
{
    CMD5 md5;
    md5.Update(data, length);
    md5.Final(digest);
}

void MD5Digest(BYTE digest[16], const BYTE* data, DWORD length) { MD5Buffer(digest, data, length); }
