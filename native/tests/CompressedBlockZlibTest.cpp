// The compressed block over the host's zlib: what a block made here restores to, and the
// damaged blocks that must restore to nothing.
#include "CompressedBlock.h"
#include "ZlibBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(BYTE* p) const { std::free(p); }
};
using Block = std::unique_ptr<BYTE, FreeDeleter>;

std::vector<BYTE> Sample(size_t length)
{
    std::vector<BYTE> data(length);
    for (size_t i = 0; i < length; ++i) data[i] = BYTE((i * 7) % 23);
    return data;
}

std::vector<BYTE> MakeBlock(const std::vector<BYTE>& data)
{
    int size = int(data.size());
    Block block(MakeCompressedBlock(data.data(), &size, 6, 0, ZlibCompress));
    if (!block)
        return {};
    return std::vector<BYTE>(block.get(), block.get() + size);
}

}  // namespace

TEST(CompressedBlockZlib, RestoresWhatWasMade)
{
    const std::vector<BYTE> data = Sample(5000);
    std::vector<BYTE> stored = MakeBlock(data);
    ASSERT_FALSE(stored.empty());
    int size = int(stored.size());
    Block restored(RestoreCompressedBlock(stored.data(), &size, ZlibUncompress));
    ASSERT_TRUE(restored);
    ASSERT_EQ(int(data.size()), size);
    EXPECT_EQ(0, std::memcmp(data.data(), restored.get(), data.size()));
}

TEST(CompressedBlockZlib, DamagedBlocksRestoreToNothing)
{
    const std::vector<BYTE> good = MakeBlock(Sample(5000));
    ASSERT_GT(good.size(), 8u);
    struct Case {
        const char* name;
        std::vector<BYTE> block;
    };
    std::vector<Case> cases;
    cases.push_back({"length field only", std::vector<BYTE>(good.begin(), good.begin() + 4)});
    cases.push_back({"stream cut short", std::vector<BYTE>(good.begin(), good.end() - 3)});
    std::vector<BYTE> longer = good;
    longer[0] = BYTE(longer[0] + 1);  // declares one byte more than the stream holds
    cases.push_back({"declared length too long", longer});
    std::vector<BYTE> shorter = good;
    shorter[0] = BYTE(shorter[0] - 1);  // the stream restores to more than declared
    cases.push_back({"declared length too short", shorter});
    std::vector<BYTE> huge = good;
    huge[3] = 0x7F;
    cases.push_back({"declared length beyond the limit", huge});
    std::vector<BYTE> corrupt = good;
    corrupt[6] ^= 0xFF;
    cases.push_back({"corrupt stream", corrupt});
    for (const Case& c : cases) {
        int size = int(c.block.size());
        Block restored(RestoreCompressedBlock(c.block.data(), &size, ZlibUncompress));
        EXPECT_FALSE(restored) << c.name;
    }
}

// The densest streams zlib makes restore: the refusal of declared lengths beyond what a stream
// can expand to must never refuse a true one.
TEST(CompressedBlockZlib, DensestStreamsRestore)
{
    const std::vector<BYTE> zeros(size_t(4) << 20, 0);
    for (int level : {1, 6, 9}) {
        int size = int(zeros.size());
        Block made(MakeCompressedBlock(zeros.data(), &size, level, 0, ZlibCompress));
        ASSERT_TRUE(made) << level;
        Block restored(RestoreCompressedBlock(made.get(), &size, ZlibUncompress));
        ASSERT_TRUE(restored) << level;
        EXPECT_EQ(size_t(size), zeros.size()) << level;
    }
}
