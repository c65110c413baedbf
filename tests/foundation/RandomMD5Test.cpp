// The generator's sequence from known seeds, and MD5 against RFC 1321's test suite, whole and
// in pieces, and at the padding boundaries.
#include <gtest/gtest.h>

#include <string>

#include "Clock.h"
#include "MD5.h"
#include "Random.h"
#include "TextUtils.h"

namespace {

TEST(Random, SequenceFromASeed)
{
    // The two values fit state = state * 0x015A4E35 + 1 with the bits from 16 up handed out: state
    // 1 gives 0, and 0x015A4E36 gives 0x015A = 346.
    CRandom random;
    random.SetSeed(0);
    EXPECT_EQ(random.Next(), 0);    // state 1
    EXPECT_EQ(random.Next(), 346);  // state 0x015A4E36
    random.SetSeed(12345);
    for (int i = 0; i < 1000; ++i) {
        // Random(17) gives 0 to 16, so both ends, 16 and 32, are allowed.
        const int position = random.Random(17) + 16;
        EXPECT_GE(position, 16);
        EXPECT_LE(position, 32);
        // A negative bound counts by its size: -5 gives 0 to 4, never a negative number.
        const int negative = random.Random(-5);
        EXPECT_GE(negative, 0);
        EXPECT_LE(negative, 4);
    }
    // A bound of 0 gives 0 and must not end in a division by zero.
    EXPECT_EQ(random.Random(0), 0);
}

time_t SeedTime() { return 3; }
DWORD SeedTick() { return 5; }
DWORD SeedCycles() { return 7; }

TEST(Random, SeedsFromTheClock)
{
    // The generator takes its seed when constructed, so the fixed readings need to be in place
    // only around that line. They are put back at once, so later tests get the earlier clock.
    const ClockReadings saved = SetClock({SeedTime, SeedTick, SeedCycles});
    CRandom fromClock;
    SetClock(saved);
    CRandom seeded;
    // The seed is the product of the three readings, 105. With 3, 5 and 7 a sum would give 15, and
    // a reading left out would show as well.
    seeded.SetSeed(3 * 5 * 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fromClock.Next(), seeded.Next());
}

// Hashes the text in steps of piece bytes, which must be above 0 or the loop would not end. Empty
// text makes no Update call, so Final is tested on a fresh object.
std::string HexDigest(const std::string& text, size_t piece)
{
    CMD5 md5;
    for (size_t at = 0; at < text.size(); at += piece) {
        const size_t n = std::min(piece, text.size() - at);
        md5.Update(reinterpret_cast<const BYTE*>(text.data() + at), DWORD(n));
    }
    BYTE digest[16];
    md5.Final(digest);
    // Two digits for each of 16 bytes, and the terminating null.
    char hex[33];
    HexEncode(hex, digest, 16);
    std::string lower(hex);
    // HexEncode writes capitals while the expected digests are in small letters. The cast keeps
    // tolower within the values it is defined for.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

TEST(MD5, RfcSuiteWholeAndInPieces)
{
    struct Case {
        std::string text;
        const char* digest;
    } const cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The padding boundaries: 55 bytes pad within one block, 56 need a second.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    // Pieces of 63, 64 and 65 straddle the 64-byte block. The 80-byte text in pieces of 63 leaves
    // 17 for the second call: one byte completes the block and 16 wait for Final.
    for (const Case& c : cases)
        for (size_t piece : {size_t(1000), size_t(1), size_t(3), size_t(63), size_t(64), size_t(65)})
            EXPECT_EQ(HexDigest(c.text, piece), c.digest) << c.text.size() << " bytes in pieces of " << piece;
    BYTE one[16], other[16];
    MD5Buffer(one, reinterpret_cast<const BYTE*>("abc"), 3);
    MD5Digest(other, reinterpret_cast<const BYTE*>("abc"), 3);
    EXPECT_EQ(std::string(one, one + 16), std::string(other, other + 16));
    // Comparing the two helpers only with each other would miss a shared mistake; 0x90 is the
    // first byte of the known digest of abc.
    EXPECT_EQ(one[0], 0x90);
}

}  // namespace
