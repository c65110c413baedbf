// The hashes: bytes taken in groups (four for 32 bits, two for 16), each group folded in
// with a running key; an incomplete last group is added as it stands.
#include "Hashes.h"

#include <cstring>

namespace {

BYTE AsIs(BYTE b) { return b; }

// Works on byte values alone, with no locale, so bytes from 0x80 up pass unchanged.
BYTE UpperAscii(BYTE b) { return (b >= 'a' && b <= 'z') ? BYTE(b - 'a' + 'A') : b; }

// Arithmetic wraps at the width of Word. With the constants of Hash16, "abc" gives the group
// 0x6162 and the hash 0x5678 + 0x6162 = 0xB7DA; the leftover 0x63 then makes 0xB83D.
template <typename Word, int GroupSize, Word Seed, Word Step, bool StepAdds>
Word GroupHash(const BYTE* bytes, size_t length, BYTE (*fold)(BYTE))
{
    Word key = Seed;
    Word hash = 0;
    Word group = 0;
    for (size_t i = 0; i < length; ++i) {
        // The first byte of a group ends up highest, whatever the byte order of the machine.
        group = Word(group * 256 + fold(bytes[i]));
        if ((i + 1) % GroupSize == 0) {
            // The key is used before it is stepped, so the first group meets Seed itself; swapping
            // these lines changes every keyed hash.
            hash = Word((key ^ hash) + group);
            key = StepAdds ? Word(key + Step) : Word(key - Step);
            group = 0;
        }
    }
    // After a whole number of groups, group is 0 and this adds nothing.
    return Word(hash + group);
}

DWORD Hash32(const void* data, size_t length, BYTE (*fold)(BYTE))
{
    return GroupHash<DWORD, 4, 0x12345678, 0x789ABCDF, false>(static_cast<const BYTE*>(data), length, fold);
}

WORD Hash16(const void* data, size_t length, BYTE (*fold)(BYTE))
{
    return GroupHash<WORD, 2, 0x5678, 0x8765, true>(static_cast<const BYTE*>(data), length, fold);
}

DWORD Sum32(const void* data, size_t length, BYTE (*fold)(BYTE))
{
    // With seed and step 0 the key stays 0, and hash ^ 0 is hash, so the groups are simply added.
    return GroupHash<DWORD, 4, 0, 0, false>(static_cast<const BYTE*>(data), length, fold);
}

WORD Sum16(const void* data, size_t length, BYTE (*fold)(BYTE))
{
    return GroupHash<WORD, 2, 0, 0, true>(static_cast<const BYTE*>(data), length, fold);
}

}  // namespace

DWORD HashBytes32(const void* data, int length)
{
    // The sign is tested before the cast, since a negative length would become a huge size_t.
    return (data && length > 0) ? Hash32(data, size_t(length), AsIs) : 0;
}

// The terminating zero is not hashed; a null and an empty string both give 0.
DWORD HashString32(const char* text) { return text ? Hash32(text, std::strlen(text), AsIs) : 0; }

DWORD HashStringNoCase32(const char* text) { return text ? Hash32(text, std::strlen(text), UpperAscii) : 0; }

WORD HashBytes16(const void* data, int length) { return (data && length > 0) ? Hash16(data, size_t(length), AsIs) : 0; }

WORD HashString16(const char* text) { return text ? Hash16(text, std::strlen(text), AsIs) : 0; }

WORD HashStringNoCase16(const char* text) { return text ? Hash16(text, std::strlen(text), UpperAscii) : 0; }

DWORD SumHashBytes(const void* data, int length)
{
    return (data && length > 0) ? Sum32(data, size_t(length), AsIs) : 0;
}

DWORD SumHashString(const char* text) { return text ? Sum32(text, std::strlen(text), AsIs) : 0; }

DWORD SumHashStringNoCase(const char* text) { return text ? Sum32(text, std::strlen(text), UpperAscii) : 0; }

WORD SumHashString16(const char* text) { return text ? Sum16(text, std::strlen(text), AsIs) : 0; }

WORD SumHashStringNoCase16(const char* text) { return text ? Sum16(text, std::strlen(text), UpperAscii) : 0; }
