// Without KOCompress.dll: this program is built into a folder of its own that holds no copy
// of the library, so the binding fails, is not retried, and nothing is compressed: packages
// store their entries plain.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KOCompress.h"
#include "PackFile.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

TEST(CompressDllAbsent, FailsOnceAndIsNotRetried)
{
    const std::string copy = TestBinFolder() + "\\KOCompress.dll";
    DeleteFileA(copy.c_str());
    EXPECT_FALSE(LoadCompressDll());

    // With the library in place now, a second attempt would succeed; there must be none.
    const std::string original = TestBinFolder() + "\\..\\KOCompress.dll";
    ASSERT_TRUE(CopyFileA(original.c_str(), copy.c_str(), FALSE));
    EXPECT_FALSE(LoadCompressDll());
    EXPECT_TRUE(DeleteFileA(copy.c_str()));
}

TEST(CompressDllAbsent, NothingIsCompressedOrRestored)
{
    std::vector<BYTE> data(4096, 'a');
    int size = int(data.size());
    EXPECT_EQ(CompressBuffer(data.data(), &size, -1, 0), nullptr);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(ZipCompress(data.data(), 100, data.data(), 200, -1), 0);

    const BYTE block[] = {8, 0, 0, 0, 0x78, 0x9C, 1, 2};
    size = sizeof block;
    EXPECT_EQ(UncompressBuffer(block, &size), nullptr);
}

TEST(CompressDllAbsent, PackageStoresEntriesPlain)
{
    TempFolder folder;
    CPackFile pack;
    ASSERT_TRUE(pack.Open((folder / "p.kor").c_str(), TRUE));
    const std::string data(4096, 'a');
    ASSERT_TRUE(pack.AddEntry("a", data.data(), DWORD(data.size()), 0, nullptr, 0, TRUE));
    PackPosition position = pack.GetFirstEntryPosition();
    PackEntryInfo* info = pack.GetNextEntry(&position);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->compressed, 0u);
    EXPECT_EQ(info->storedSize, 4096u);
    std::free(info);
    BYTE* read = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(pack.ReadEntry("a", &read, &size, nullptr, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size), data);
    std::free(read);
}

}  // namespace
