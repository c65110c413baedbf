// RC6-32/20/b as published (Rivest, Robshaw, Sidney, Yin, 1998), with the block's 16 bytes
// read and written as four little-endian words.
#include "BlockCipher.h"

#include "ByteOrder.h"
#include "KOKeySettings.h"

namespace {

// Expands a key into round keys and runs buffers through the cipher in place. SetKey fills the
// table that EncryptBlock and DecryptBlock read. The buffer methods make sure a key is set, take
// each 16-byte block by itself with no chaining, and XOR the leftover bytes with a constant. The
// block methods do not check for a key, so a direct caller must set one first.
constexpr DWORD kP32 = 0xB7E15163;
constexpr DWORD kQ32 = 0x9E3779B9;
constexpr int kMaxKeyWords = 64;
constexpr int kFallbackKeyBytes = 20;
constexpr int kBlockSize = 16;
static_assert(sizeof kCipherFallbackKey > kFallbackKeyBytes, "the fallback key needs its 20 bytes");

// Masking both counts keeps n = 0 from shifting by 32, which is undefined in C++; x then comes
// back unchanged.
DWORD Rol(DWORD x, DWORD n)
{
    n &= 31;
    return DWORD((x << n) | (x >> ((32 - n) & 31)));
}

DWORD Ror(DWORD x, DWORD n)
{
    n &= 31;
    return DWORD((x >> n) | (x << ((32 - n) & 31)));
}

DWORD Mix(DWORD x) { return Rol(DWORD(x * (2 * x + 1)), 5); }

}  // namespace

CBlockCipher::CBlockCipher() : roundKeys{}, keySet(FALSE) {}

CBlockCipher::~CBlockCipher() = default;

// Takes whole 32-bit words only, at most 64: 40 bits use 4 bytes of the key. Below 32 bits the key
// is not read.
void CBlockCipher::SetKey(const void* key, int bits)
{
    DWORD words[kMaxKeyWords] = {};
    int count = bits > 0 ? bits / 32 : 0;
    if (count > kMaxKeyWords)
        count = kMaxKeyWords;
    const BYTE* bytes = static_cast<const BYTE*>(key);
    for (int i = 0; i < count; ++i) words[i] = LoadU32(bytes + 4 * i);
    if (count == 0)
        count = 1;  // the published schedule's empty key: one zero word

    roundKeys[0] = kP32;
    for (int i = 1; i < kRoundKeys; ++i) roundKeys[i] = DWORD(roundKeys[i - 1] + kQ32);
    DWORD a = 0, b = 0;
    int i = 0, j = 0;
    // Three passes over the longer of the two arrays, so the shorter one is mixed at least three
    // times too.
    const int steps = 3 * (count > kRoundKeys ? count : kRoundKeys);
    for (int s = 0; s < steps; ++s) {
        a = roundKeys[i] = Rol(DWORD(roundKeys[i] + a + b), 3);
        b = words[j] = Rol(DWORD(words[j] + a + b), DWORD(a + b));
        i = (i + 1) % kRoundKeys;
        j = (j + 1) % count;
    }
    keySet = TRUE;
}

void CBlockCipher::EncryptBlock(const BYTE* in, BYTE* out) const
{
    DWORD a = LoadU32(in), b = LoadU32(in + 4), c = LoadU32(in + 8), d = LoadU32(in + 12);
    b = DWORD(b + roundKeys[0]);
    d = DWORD(d + roundKeys[1]);
    for (int round = 1; round <= kRounds; ++round) {
        // Both mixes are taken before a and c change, and each word is rotated by the other's mix,
        // of which Rol uses the low five bits.
        const DWORD t = Mix(b);
        const DWORD u = Mix(d);
        a = DWORD(Rol(a ^ t, u) + roundKeys[2 * round]);
        c = DWORD(Rol(c ^ u, t) + roundKeys[2 * round + 1]);
        const DWORD oldA = a;
        a = b;
        b = c;
        c = d;
        d = oldA;
    }
    a = DWORD(a + roundKeys[2 * kRounds + 2]);
    c = DWORD(c + roundKeys[2 * kRounds + 3]);
    StoreU32(out, a);
    StoreU32(out + 4, b);
    StoreU32(out + 8, c);
    StoreU32(out + 12, d);
}

void CBlockCipher::DecryptBlock(const BYTE* in, BYTE* out) const
{
    DWORD a = LoadU32(in), b = LoadU32(in + 4), c = LoadU32(in + 8), d = LoadU32(in + 12);
    c = DWORD(c - roundKeys[2 * kRounds + 3]);
    a = DWORD(a - roundKeys[2 * kRounds + 2]);
    for (int round = kRounds; round >= 1; --round) {
        // Undoing the word rotation first puts b and d back to the values that encryption mixed,
        // so the same t and u come out.
        const DWORD oldD = d;
        d = c;
        c = b;
        b = a;
        a = oldD;
        const DWORD u = Mix(d);
        const DWORD t = Mix(b);
        c = Ror(DWORD(c - roundKeys[2 * round + 1]), t) ^ u;
        a = Ror(DWORD(a - roundKeys[2 * round]), u) ^ t;
    }
    d = DWORD(d - roundKeys[1]);
    b = DWORD(b - roundKeys[0]);
    StoreU32(out, a);
    StoreU32(out + 4, b);
    StoreU32(out + 8, c);
    StoreU32(out + 12, d);
}

void CBlockCipher::EnsureKey()
{
    if (!keySet)
        SetKey(kCipherFallbackKey, 8 * kFallbackKeyBytes);
}

int CBlockCipher::EncryptBuffer(void* buffer, int length)
{
    EnsureKey();
    BYTE* bytes = static_cast<BYTE*>(buffer);
    // With length 35 the blocks start at 0 and 16, and bytes 32 to 34 are the tail; a zero or
    // negative length touches nothing.
    const int whole = length > 0 ? length - length % kBlockSize : 0;
    for (int at = 0; at < whole; at += kBlockSize) EncryptBlock(bytes + at, bytes + at);
    for (int at = whole; at < length; ++at) bytes[at] ^= kTailConstant;
    return length;
}

int CBlockCipher::DecryptBuffer(void* buffer, int length)
{
    EnsureKey();
    BYTE* bytes = static_cast<BYTE*>(buffer);
    const int whole = length > 0 ? length - length % kBlockSize : 0;
    for (int at = 0; at < whole; at += kBlockSize) DecryptBlock(bytes + at, bytes + at);
    // XOR with the same constant undoes itself, provided length is the one used to encrypt, since
    // it decides where the tail starts.
    for (int at = whole; at < length; ++at) bytes[at] ^= kTailConstant;
    return length;
}

const char* CBlockCipher::GetMarker() { return "ORVANDELLE_CRYPTDATA"; }
