// The compressed block form: its checks with a recording fake compressor, and real blocks
// round-tripped through the KOCompress.dll stand-in bound by name.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "KOCompress.h"

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<BYTE, FreeDeleter>;

int lastCapacity;
int FakeCompress(BYTE* dst, int dstCapacity, const BYTE*, int, int)
{
    lastCapacity = dstCapacity;
    std::memset(dst, 0xAB, 7);
    return 7;
}
int FailingCompress(BYTE*, int, const BYTE*, int, int) { return 0; }

std::vector<BYTE> Compressible(size_t n)
{
    std::vector<BYTE> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = BYTE("zuriz eats beans "[i % 17]);
    return data;
}

TEST(CompressedBlockForm, LeavesShortDataAndLevelMinusTwoAlone)
{
    const std::vector<BYTE> data(200, 1);
    int size = 100;
    EXPECT_EQ(MakeCompressedBlock(data.data(), &size, -1, 0, FakeCompress), nullptr);
    size = 200;
    EXPECT_EQ(MakeCompressedBlock(data.data(), &size, kNoCompressionLevel, 0, FakeCompress), nullptr);
    EXPECT_EQ(MakeCompressedBlock(data.data(), &size, -1, 0, FailingCompress), nullptr);
    EXPECT_EQ(size, 200);
}

TEST(CompressedBlockForm, StoresLengthBehindPrefixAndCountsFieldButNotPrefix)
{
    const std::vector<BYTE> data(101, 1);
    int size = 101;
    Block block(MakeCompressedBlock(data.data(), &size, -1, 1, FakeCompress));
    ASSERT_TRUE(block);
    EXPECT_EQ(lastCapacity, 114);  // 101 + 101 / 100 + 12
    EXPECT_EQ(size, 7 + 4);
    const BYTE expected[] = {101, 0, 0, 0, 0xAB};
    EXPECT_EQ(std::memcmp(block.get() + 1, expected, sizeof expected), 0);
}

int restoreCalls;
// Claims to restore any stream to as many bytes as it is asked for.
int FillingUncompress(BYTE* dst, int dstLength, const BYTE*, int)
{
    ++restoreCalls;
    std::memset(dst, 0x5A, size_t(dstLength));
    return dstLength;
}

// A declared length that the stream behind it could not expand to is refused before the
// restored block is allocated, so the restorer is never called for it.
TEST(CompressedBlockForm, RefusesLengthsBeyondWhatTheStreamHolds)
{
    constexpr DWORD kDensest = 2 * kMaxExpansion + kExpansionSlack;  // for a 2-byte stream
    struct Case {
        const char* what;
        size_t streamLength;
        DWORD declared;
        bool restored;
    };
    const Case cases[] = {
        {"6-byte block declaring the largest length", 2, kMaxRestoredLength, false},
        {"one byte beyond the densest stream", 2, kDensest + 1, false},
        {"as dense as a stream can be", 2, kDensest, true},
        {"1 KiB restoring to 1 MiB", 1024, 1u << 20, true},
        {"empty stream", 0, kExpansionSlack + 1, false},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> block(4 + c.streamLength, 0x78);
        for (int i = 0; i < 4; ++i) block[i] = BYTE(c.declared >> (8 * i));
        int size = int(block.size());
        restoreCalls = 0;
        Block restored(RestoreCompressedBlock(block.data(), &size, FillingUncompress));
        EXPECT_EQ(bool(restored), c.restored) << c.what;
        EXPECT_EQ(restoreCalls, c.restored ? 1 : 0) << c.what;
        if (restored) {
            EXPECT_EQ(DWORD(size), c.declared) << c.what;
        }
    }
}

TEST(CompressDll, BindsOnceByName)
{
    EXPECT_TRUE(LoadCompressDll());
    EXPECT_TRUE(LoadCompressDll());
    EXPECT_NE(GetModuleHandleA("KOCompress.dll"), nullptr);
}

TEST(CompressDll, BlocksRoundTrip)
{
    for (size_t n : {101u, 1000u, 70000u}) {
        const std::vector<BYTE> data = Compressible(n);
        int size = int(n);
        Block packed(CompressBuffer(data.data(), &size, -1, 0));
        ASSERT_TRUE(packed) << n;
        ASSERT_LT(size, int(n));
        Block restored(UncompressBuffer(packed.get(), &size));
        ASSERT_TRUE(restored) << n;
        ASSERT_EQ(size, int(n));
        EXPECT_EQ(std::memcmp(restored.get(), data.data(), n), 0);
    }
}

TEST(CompressDll, RefusesDamagedBlocks)
{
    const std::vector<BYTE> data = Compressible(5000);
    int packedSize = int(data.size());
    Block packed(CompressBuffer(data.data(), &packedSize, 9, 0));
    ASSERT_TRUE(packed);
    const std::vector<BYTE> good(packed.get(), packed.get() + packedSize);

    struct Case {
        const char* what;
        std::vector<BYTE> block;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated stream", {good.begin(), good.end() - 5}});
    cases.push_back({"only part of the length field", {good.begin(), good.begin() + 3}});
    cases.push_back({"length field alone", {good.begin(), good.begin() + 4}});
    std::vector<BYTE> longer = good;
    longer[0] += 1;  // claims one byte more than the stream holds
    cases.push_back({"claims more", longer});
    std::vector<BYTE> shorter = good;
    shorter[0] -= 1;
    cases.push_back({"claims less", shorter});
    std::vector<BYTE> huge = good;
    huge[3] = 0xFF;
    cases.push_back({"claims gigabytes", huge});
    std::vector<BYTE> garbage = good;
    std::memset(garbage.data() + 4, 0x5A, garbage.size() - 4);
    cases.push_back({"unreadable stream", garbage});

    for (const Case& c : cases) {
        int size = int(c.block.size());
        Block restored(UncompressBuffer(c.block.data(), &size));
        EXPECT_FALSE(restored) << c.what;
        EXPECT_EQ(size, int(c.block.size())) << c.what;
    }
}

}  // namespace
