// CBlockCipher against the published RC6 vectors, its key rule, block order and tail rule;
// CRC-32 against the standard check value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BlockCipher.h"
#include "Crc32.h"

namespace {

std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The RC6 paper's vectors (128-, 192- and 256-bit keys).
TEST(BlockCipher, MatchesPublishedVectors)
{
    struct Vector {
        const char *key, *plain, *cipher;
    };
    const Vector vectors[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "8fc3a53656b1f778c129df4e9848a41e"},
        {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1", "524e192f4715c6231f51f6367ea43f18"},
        {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
         "6cd61bcb190b30384e8a3f168690ae82"},
        {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe", "02132435465768798a9bacbdcedfe0f1",
         "c8241816f0d7e48920ad16a1674e5d48"},
    };
    for (const Vector& v : vectors) {
        const std::vector<BYTE> key = FromHex(v.key), plain = FromHex(v.plain), expected = FromHex(v.cipher);
        CBlockCipher cipher;
        cipher.SetKey(key.data(), int(8 * key.size()));
        BYTE out[16], back[16];
        cipher.EncryptBlock(plain.data(), out);
        EXPECT_EQ(std::memcmp(out, expected.data(), 16), 0) << v.key;
        cipher.DecryptBlock(out, back);
        EXPECT_EQ(std::memcmp(back, plain.data(), 16), 0) << v.key;
    }
}

TEST(BlockCipher, BufferIsBlocksInOrderThenXoredTail)
{
    const char* key = "0123456789abcdef";
    CBlockCipher cipher;
    cipher.SetKey(key, 8 * 16);
    BYTE input[20];
    for (int i = 0; i < 20; ++i) input[i] = BYTE(i * 7);
    BYTE buffer[20];
    std::memcpy(buffer, input, 20);
    EXPECT_EQ(cipher.EncryptBuffer(buffer, 20), 20);

    BYTE firstBlock[16];
    cipher.EncryptBlock(input, firstBlock);
    EXPECT_EQ(std::memcmp(buffer, firstBlock, 16), 0);
    for (int i = 16; i < 20; ++i) EXPECT_EQ(buffer[i], input[i] ^ CBlockCipher::kTailConstant);

    EXPECT_EQ(cipher.DecryptBuffer(buffer, 20), 20);
    EXPECT_EQ(std::memcmp(buffer, input, 20), 0);
}

TEST(BlockCipher, KeyUsesWholeWordsOnly)
{
    CBlockCipher ten, eight, other;
    ten.SetKey("abcdefghij", 80);
    eight.SetKey("abcdefgh", 64);
    other.SetKey("abcdefgX", 64);
    const BYTE plain[16] = {1, 2, 3};
    BYTE a[16], b[16], c[16];
    ten.EncryptBlock(plain, a);
    eight.EncryptBlock(plain, b);
    other.EncryptBlock(plain, c);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_NE(std::memcmp(b, c, 16), 0);
}

TEST(BlockCipher, KeylessObjectsShareTheFallbackKey)
{
    char text[] = "a text of some forty bytes in all, ok";
    const std::string original = text;
    const int length = int(original.size());
    CBlockCipher writer;
    writer.EncryptBuffer(text, length);
    EXPECT_NE(original, std::string(text, length));
    CBlockCipher reader;
    reader.DecryptBuffer(text, length);
    EXPECT_EQ(original, std::string(text, length));

    // The shipped fallback key, of which 20 bytes count.
    CBlockCipher keyless, keyed;
    keyed.SetKey("pqmzatbnvs*lcxuyak38", 160);
    BYTE a[16] = {}, b[16] = {};
    keyless.EncryptBuffer(a, 16);
    keyed.EncryptBuffer(b, 16);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
}

TEST(BlockCipher, ShortKeysAndMarker)
{
    CBlockCipher empty, tiny;
    empty.SetKey("", 0);
    tiny.SetKey("ab", 16);  // no whole word: keyed as the empty key
    const BYTE plain[16] = {9};
    BYTE a[16], b[16];
    empty.EncryptBlock(plain, a);
    tiny.EncryptBlock(plain, b);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_STREQ(CBlockCipher::GetMarker(), "ORVANDELLE_CRYPTDATA");
}

TEST(Crc32, StandardCheckValueAndChaining)
{
    const char* text = "123456789";
    EXPECT_EQ(Crc32Update(text, 9, 0xFFFFFFFF) ^ 0xFFFFFFFF, 0xCBF43926u);
    const DWORD half = Crc32Update(text, 4, 0xFFFFFFFF);
    EXPECT_EQ(Crc32Update(text + 4, 5, half), Crc32Update(text, 9, 0xFFFFFFFF));
    EXPECT_EQ(Crc32Update(text, 0, 0x1234), 0x1234u);
    EXPECT_EQ(Crc32Update(text, -5, 0x1234), 0x1234u);
}

}  // namespace
