// The folder pack over trees in memory: the block's form, round trips plain and through a
// compressor, repeated names and what follows the stream, and bad blocks refused before
// anything is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FolderPack.h"
#include "MemoryFolderTree.h"

namespace {

// A compressor that stores: the compressed form's checks without a compression library.
int StoreCompress(BYTE* dst, int capacity, const BYTE* src, int length, int)
{
    // Follows the convention of the compressor callback: the length written, or 0 if the result
    // does not fit.
    if (length > capacity)
        return 0;
    std::memcpy(dst, src, size_t(length));
    return length;
}

int StoreUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength)
{
    // Stored data is as long as its source, so differing lengths mean a damaged block and give 0.
    if (srcLength != dstLength)
        return 0;
    std::memcpy(dst, src, size_t(srcLength));
    return srcLength;
}

// The path limit given to the unpacker, kept apart from MAX_PATH as these trees never reach the
// disk.
constexpr size_t kMaxPath = 200;

// Packs through StoreCompress and returns the bytes, or an empty vector if no block came back. The
// block is from the C heap, so it is freed here after the copy.
std::vector<BYTE> Pack(MemoryFolderTree& tree, int level)
{
    DWORD size = 0;
    BYTE* block = PackFolderTree(tree, &size, level, FALSE, StoreCompress);
    std::vector<BYTE> bytes;
    if (block)
        bytes.assign(block, block + size);
    free(block);
    return bytes;
}

bool Unpack(const std::vector<BYTE>& block, MemoryFolderTree* out)
{
    return UnpackFolderTree(block.data(), DWORD(block.size()), kMaxPath, StoreUncompress, *out);
}

// A block built entry by entry.
struct BlockBuilder {
    // Starts with the plain tag, so bytes is a full block; ReadPackStream wants the stream alone
    // and gets it from the second byte on.
    std::vector<BYTE> bytes{kPackPlainTag};
    // Returns the builder so that calls chain in stream order. Nothing checks that each Folder has
    // its End, which is what lets the tests build broken blocks.
    BlockBuilder& Byte(int b)
    {
        bytes.push_back(BYTE(b));
        return *this;
    }
    BlockBuilder& Name(const std::string& name)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        return Byte(0);
    }
    BlockBuilder& Length(DWORD n)
    {
        // Four bytes with the lowest first: 300 becomes 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) Byte(int(n >> (8 * i) & 255));
        return *this;
    }
    // The length is taken from content, so an entry with a false length has to be put together
    // from Byte, Name and Length.
    BlockBuilder& File(const std::string& name, const std::string& content)
    {
        Byte(kPackFile).Name(name).Length(DWORD(content.size()));
        bytes.insert(bytes.end(), content.begin(), content.end());
        return *this;
    }
    // Entries that follow belong to this folder until its own End, so a name is one component and
    // not a path.
    BlockBuilder& Folder(const std::string& name) { return Byte(kPackFolder).Name(name); }
    // Closes the innermost open folder, or the stream itself when no folder is open.
    BlockBuilder& End() { return Byte(kPackEnd); }
};

TEST(FolderPack, EmptyTreesPackToAnEndByte)
{
    MemoryFolderTree empty;
    EXPECT_EQ(Pack(empty, -2), (std::vector<BYTE>{0xFE, 2}));
    MemoryFolderTree onlyFolders;
    onlyFolders.folders = {"a", "a\\b"};
    const std::vector<BYTE> block = Pack(onlyFolders, -2);
    // The three ends close b, a and the stream. The folder "a\b" is written as "b" only, since its
    // place inside a already gives the parent.
    EXPECT_EQ(block, BlockBuilder().Folder("a").Folder("b").End().End().End().bytes);
    MemoryFolderTree restored;
    EXPECT_TRUE(Unpack(block, &restored));
    EXPECT_TRUE(restored.files.empty());  // folders come only as the parents of files
}

TEST(FolderPack, TheStreamsForm)
{
    MemoryFolderTree tree;
    tree.AddFile("b.txt", "xy");
    tree.AddFile("sub\\c", "");
    EXPECT_EQ(Pack(tree, -2), BlockBuilder().File("b.txt", "xy").Folder("sub").File("c", "").End().End().bytes);
}

// Covers the contents and names that could get lost on the way: an empty file, a dot file (kept,
// unlike a dot folder), a zero byte, and double-byte names. The 300 letters take the stream past
// the size below which it stays plain.
MemoryFolderTree SampleTree()
{
    MemoryFolderTree tree;
    tree.AddFile("readme.txt", std::string(300, 'r'));
    tree.AddFile("empty", "");
    tree.AddFile(".hidden-file", "kept");
    tree.AddFile("maps\\1.map", "map one");
    tree.AddFile("maps\\deep\\2.map", std::string("\0\1\2", 3));
    // The first backslash separates folder and file; the 0x5C behind 0x81 is half of a character,
    // and splitting there would break the name.
    tree.AddFile("\xB5\xD8\xCD\xBC\\\x81\x5C.txt", "GBK names, one with a 0x5C second byte");
    return tree;
}

TEST(FolderPack, RoundTripsPlainAndCompressed)
{
    // Levels -1 and 9 both go through the compressor. The level is kept as the first byte, so -1
    // shows up as 0xFF.
    for (int level : {-2, -1, 9}) {
        MemoryFolderTree tree = SampleTree();
        const std::vector<BYTE> block = Pack(tree, level);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block[0], level == -2 ? 0xFE : BYTE(level)) << level;
        MemoryFolderTree restored;
        EXPECT_TRUE(Unpack(block, &restored)) << level;
        EXPECT_EQ(restored.files, tree.files) << level;
    }
}

TEST(FolderPack, SmallStreamsStayPlainAndSizeOnlyMeasures)
{
    MemoryFolderTree small;
    small.AddFile("a", "b");
    EXPECT_EQ(Pack(small, 9)[0], 0xFE);  // 100 bytes or less are never compressed
    MemoryFolderTree tree = SampleTree();
    const std::vector<BYTE> plain = Pack(tree, -2);
    DWORD size = 0;
    // Measuring gives no block, and the size is the plain form's, though level 9 would compress
    // this tree.
    EXPECT_EQ(PackFolderTree(tree, &size, 9, TRUE, StoreCompress), nullptr);
    EXPECT_EQ(size, plain.size());
}

TEST(FolderPack, DotFoldersLeftOutUnreadableFilesPackedEmpty)
{
    MemoryFolderTree tree;
    tree.AddFile(".svn\\entries", "x");
    tree.AddFile("locked", "secret");
    // A file that can't be read does not fail the pack; it arrives empty, so only the .svn file is
    // missing from the result.
    tree.unreadable = {"locked"};
    MemoryFolderTree restored;
    EXPECT_TRUE(Unpack(Pack(tree, -2), &restored));
    ASSERT_EQ(restored.files.size(), 1u);
    EXPECT_TRUE(restored.files["locked"].empty());
}

TEST(FolderPack, BadBlocksWriteNothing)
{
    // Three names of 70 and two separators make 212 characters, over the limit of 200.
    const std::string deep(70, 'd');  // three of them pass kMaxPath
    // Many cases start with a good file, so an unpacker that wrote while still reading would leave
    // it in out. A name ending in a lead byte is bad because the separator behind it would be
    // taken for the character's second half. A file and a folder of files clash without regard to
    // case, a against A, in either order.
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    } const cases[] = {
        {"empty", {}},
        {"tag only", {0xFE}},
        {"no end byte", BlockBuilder().File("a", "x").bytes},
        {"unterminated name", BlockBuilder().File("a", "x").Byte(kPackFile).Byte('b').bytes},
        {"empty name", BlockBuilder().File("a", "x").File("", "y").End().bytes},
        {"two components", BlockBuilder().File("a", "x").File("b\\c", "y").End().bytes},
        {"slash", BlockBuilder().File("b/c", "y").End().bytes},
        {"drive", BlockBuilder().File("c:x", "y").End().bytes},
        {"dot dot", BlockBuilder().Folder("..").File("x", "y").End().End().bytes},
        {"dot", BlockBuilder().File(".", "y").End().bytes},
        {"name ends in a lead byte", BlockBuilder().Folder("a\xB5").File("x", "y").End().End().bytes},
        {"length past the end",
         BlockBuilder().File("a", "x").Byte(kPackFile).Name("b").Length(5).Byte('z').End().bytes},
        {"length field cut", BlockBuilder().File("a", "x").Byte(kPackFile).Name("b").Byte(1).bytes},
        {"unknown entry", BlockBuilder().File("a", "x").Byte(3).End().bytes},
        {"a file, then a folder of files", BlockBuilder().File("a", "x").Folder("A").File("b", "y").End().End().bytes},
        {"a folder of files, then a file",
         BlockBuilder().Folder("a").Folder("b").File("c", "x").End().End().File("A", "y").End().bytes},
        {"too deep", BlockBuilder()
                         .File("a", "x")
                         .Folder(deep)
                         .Folder(deep)
                         .Folder(deep)
                         .File("f", "y")
                         .End()
                         .End()
                         .End()
                         .End()
                         .bytes},
        {"compressed, damaged", {0x09, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
        {"compressed, short", {0x09, 1}},
    };
    for (const Case& c : cases) {
        MemoryFolderTree out;
        EXPECT_FALSE(Unpack(c.block, &out)) << c.what;
        EXPECT_TRUE(out.files.empty()) << c.what;
    }
    MemoryFolderTree out;
    EXPECT_FALSE(UnpackFolderTree(nullptr, 0, kMaxPath, StoreUncompress, out));
}

TEST(FolderPack, ALaterFileOfAPathReplacesTheEarlierOne)
{
    // The files member is the whole expected result. Names are matched without case, and a later
    // file replaces the contents but not the spelling: "Read" and then "rEAD" leave "Read" holding
    // "2".
    struct Case {
        const char* what;
        std::vector<BYTE> block;
        std::map<std::string, std::vector<BYTE>> files;
    } const cases[] = {
        {"the same name", BlockBuilder().File("a", "x").File("a", "yz").End().bytes, {{"a", {'y', 'z'}}}},
        {"another case, under the first name",
         BlockBuilder().File("Read", "1").File("rEAD", "2").End().bytes,
         {{"Read", {'2'}}}},
        {"a folder that comes twice",
         BlockBuilder().Folder("m").File("1", "old").End().File("b", "").Folder("M").File("1", "new").End().End().bytes,
         {{"m\\1", {'n', 'e', 'w'}}, {"b", {}}}},
        {"emptied by the later one", BlockBuilder().File("a", "x").File("a", "").End().bytes, {{"a", {}}}},
        // Folders come only as the parents of files, so an empty one is no rival of a file.
        {"a file beside an empty folder of its name",
         BlockBuilder().File("a", "x").Folder("a").End().End().bytes,
         {{"a", {'x'}}}},
    };
    for (const Case& c : cases) {
        MemoryFolderTree out;
        EXPECT_TRUE(Unpack(c.block, &out)) << c.what;
        EXPECT_EQ(out.files, c.files) << c.what;
    }
}

TEST(FolderPack, WhatFollowsTheOutermostEndByteIsIgnored)
{
    // Some tails resemble a further file entry or more end bytes; reading on into any of them
    // would refuse the block or change its files.
    const std::vector<BYTE> tails[] = {{0}, {kPackFile, 'z', 0, 9, 9, 9, 9}, {2, 2, 2}, {0xFF, 0xFE}};
    for (const std::vector<BYTE>& tail : tails) {
        // The first End closes m and the second the stream, so the tail starts right behind the
        // outermost end byte.
        std::vector<BYTE> block = BlockBuilder().Folder("m").File("1", "ab").End().End().bytes;
        block.insert(block.end(), tail.begin(), tail.end());
        MemoryFolderTree out;
        EXPECT_TRUE(Unpack(block, &out)) << tail.size();
        EXPECT_EQ(out.files, (std::map<std::string, std::vector<BYTE>>{{"m\\1", {'a', 'b'}}})) << tail.size();
    }
}

TEST(FolderPack, ReadsExactlyTheStream)
{
    const std::vector<BYTE> block = BlockBuilder().Folder("m").File("1", "ab").End().File("2", "").End().bytes;
    std::vector<PackedFile> files;
    // The reader takes the stream without its tag, hence the + 1 on the address and the - 1 on the
    // length.
    ASSERT_TRUE(ReadPackStream(block.data() + 1, block.size() - 1, kMaxPath, &files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "m\\1");
    // Contents are counted and not zero-terminated, so the text is built with its size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(files[0].data), files[0].size), "ab");
    EXPECT_EQ(files[1].path, "2");
    EXPECT_EQ(files[1].size, 0u);
    // Every cut of the stream short of its end is refused.
    for (size_t n = 0; n + 1 < block.size(); ++n)
        EXPECT_FALSE(ReadPackStream(block.data() + 1, n, kMaxPath, &files)) << n;
}

}  // namespace
