// CPackFile: packages created, appended, listed and read back; read-only opens that never
// write; tails repaired; compaction and its crash windows; upgrade of a version-1 package.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "PackEntryText.h"
#include "PackFile.h"
#include "TempFolder.h"

namespace {

// Drives packages through creation, change, damage and rebuilding in temporary folders, checking
// both what the package object reports and the raw bytes on disk. Pattern gives repetitive data
// that compresses and Noise data that does not; EntryBytes and OldPackageBytes build raw bytes for
// damaged or old packages. Many cases compare the file's bytes before and after a call, so that a
// refused or failed call is seen to leave no trace. The rebuild cases share a fixture and recreate
// from its saved bytes the states in which a rebuild may stop.
std::string Pattern(size_t n)
{
    std::string data(n, '\0');
    for (size_t i = 0; i < n; ++i) data[i] = "KOImage skin of the zuriz table "[i % 32];
    return data;
}

// A fixed start value makes the bytes the same on each call, so a stored entry can be compared
// with a fresh Noise(1000). The unsigned product wraps by definition, and bits 16 to 23 are used
// because the lowest bits of such a generator repeat quickly.
std::string Noise(size_t n)
{
    std::string data(n, '\0');
    unsigned state = 12345;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    return data;
}

// The raw bytes of one entry as they lie in a package.
std::string EntryBytes(const std::string& name, const std::string& data, BYTE state = 0, const std::string& extra = "")
{
    // The zeroed header ends the name, which is copied without its terminator, and leaves the
    // entry marked as uncompressed. The sizes match the strings, so tests make a damaged tail by
    // cutting the result.
    PackEntryHeader entry = {};
    entry.state = state;
    std::memcpy(entry.name, name.data(), name.size());
    entry.storedSize = DWORD(data.size());
    entry.extraSize = DWORD(extra.size());
    return std::string(reinterpret_cast<const char*>(&entry), sizeof entry) + data + extra;
}

// The magic takes four bytes with its zero, the title the 128 bytes from offset 4, and the version
// starts at 132; one mark byte and the entries follow the header. The title needs no terminator of
// its own because the buffer starts out zeroed.
std::string OldPackageBytes(const std::vector<std::string>& entries)
{
    std::string bytes(kPackOldHeaderSize, '\0');
    std::memcpy(bytes.data(), "KOS", 4);
    std::memcpy(bytes.data() + 4, "old skin", 8);
    const std::uint32_t version = kPackOldVersion;
    std::memcpy(bytes.data() + 132, &version, 4);
    bytes += '\0';  // the writing mark
    for (const std::string& entry : entries) bytes += entry;
    return bytes;
}

struct Listed {
    std::string name;
    DWORD storedSize, compressed, extraSize;
};

// GetNextEntry moves the position on and hands out a record that the caller must free. The walk
// ends when the position tests false or no record comes back, so a package without live entries
// gives an empty list.
std::vector<Listed> List(CPackFile& pack)
{
    std::vector<Listed> entries;
    PackPosition position = pack.GetFirstEntryPosition();
    while (position) {
        PackEntryInfo* info = pack.GetNextEntry(&position);
        if (!info)
            break;
        entries.push_back({info->name, info->storedSize, info->compressed, info->extraSize});
        std::free(info);
    }
    return entries;
}

std::vector<std::string> Names(CPackFile& pack)
{
    std::vector<std::string> names;
    for (const Listed& entry : List(pack)) names.push_back(entry.name);
    return names;
}

bool Add(CPackFile& pack, const char* name, const std::string& data, int mode = 0, BOOL compress = FALSE)
{
    return pack.AddEntry(name, data.data(), DWORD(data.size()), mode, nullptr, 0, compress);
}

TEST(PackFile, CreatesAppendsListsAndReadsBack)
{
    TempFolder folder;
    const std::string path = folder / "stand.kor";
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    EXPECT_EQ(ReadFileText(path).size(), kPackHeaderSize);  // a new package: header, no mark
    EXPECT_EQ(pack.GetEntryCount(), 0);
    EXPECT_STREQ(pack.GetTitle(), "未命名");

    ASSERT_TRUE(Add(pack, "Skin.ini", "[Main]\r\nW=800\r\n"));
    // The mark byte is there only once an entry has been added. The entry's state byte follows it,
    // so the name starts two bytes after the header.
    const std::string afterFirst = ReadFileText(path);
    EXPECT_EQ(afterFirst[kPackHeaderSize], '\0');                      // the mark, back at 0
    EXPECT_EQ(afterFirst.substr(kPackHeaderSize + 2, 8), "Skin.ini");  // the entry from 145

    const std::string image = Pattern(5000);
    ASSERT_TRUE(pack.AddEntry("KOImage1", image.data(), DWORD(image.size()), 0, "key", 3, TRUE));
    ASSERT_TRUE(Add(pack, "Small", Pattern(100), 0, TRUE));
    ASSERT_TRUE(Add(pack, "Noise", Noise(1000), 0, TRUE));
    const std::vector<Listed> listed = List(pack);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].name, "KOImage1");
    EXPECT_EQ(listed[1].compressed, 1u);
    EXPECT_LT(listed[1].storedSize, 5000u);
    EXPECT_EQ(listed[1].extraSize, 3u);
    EXPECT_EQ(listed[2].compressed, 0u);  // 100 bytes are never compressed
    EXPECT_EQ(listed[2].storedSize, 100u);
    EXPECT_EQ(listed[3].compressed, 0u);  // does not shrink
    EXPECT_EQ(listed[3].storedSize, 1000u);

    std::string extra;
    EXPECT_EQ(PackEntryText(pack, "koimage1", &extra), image);
    EXPECT_EQ(extra, "key");
    // The string still holds the extra data of the call before, so the empty result shows that it
    // is overwritten.
    EXPECT_EQ(PackEntryText(pack, "SKIN.INI", &extra), "[Main]\r\nW=800\r\n");
    EXPECT_EQ(extra, "");
    EXPECT_EQ(PackEntryText(pack, "missing"), "<unreadable>");

    pack.Close();
    EXPECT_EQ(pack.GetEntryCount(), -1);
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"Skin.ini", "KOImage1", "Small", "Noise"}));
    EXPECT_EQ(PackEntryText(pack, "Noise"), Noise(1000));
}

TEST(PackFile, ReplaceAndDeleteModes)
{
    TempFolder folder;
    CPackFile pack;
    ASSERT_TRUE(pack.Open((folder / "p.kos").c_str(), TRUE));
    ASSERT_TRUE(Add(pack, "a", "one"));
    EXPECT_FALSE(Add(pack, "A", "two"));  // mode 0 keeps the existing entry
    ASSERT_TRUE(Add(pack, "A", "two", 1));
    EXPECT_EQ(PackEntryText(pack, "a"), "two");
    EXPECT_EQ(pack.GetEntryCount(), 1);

    // Two live entries now share a name; lookup and deletion take the first, so "three" only
    // appears once "two" is deleted.
    ASSERT_TRUE(Add(pack, "a", "three", 5));  // another mode appends a second entry
    EXPECT_EQ(PackEntryText(pack, "a"), "two");
    EXPECT_EQ(pack.GetEntryCount(), 2);

    EXPECT_FALSE(pack.DeleteEntry("a", 0));
    EXPECT_FALSE(pack.DeleteEntry("a", 4));
    EXPECT_TRUE(pack.DeleteEntry("a", 2));
    EXPECT_EQ(PackEntryText(pack, "a"), "three");
    EXPECT_TRUE(pack.DeleteEntry("a", 3));
    EXPECT_FALSE(pack.FindEntry("a"));
    EXPECT_FALSE(pack.DeleteEntry("a", 1));
    EXPECT_EQ(pack.GetEntryCount(), 0);
    EXPECT_TRUE(List(pack).empty());

    // An entry of size 0 would count as a damaged tail at the next open, so empty data is refused.
    EXPECT_FALSE(Add(pack, "x", ""));
    // The longest name that fits has 259 characters; one of 260 is refused, not cut.
    EXPECT_TRUE(Add(pack, std::string(259, 'n').c_str(), "fits"));
    EXPECT_FALSE(Add(pack, std::string(260, 'n').c_str(), "too long a name"));
}

// Memory the system cannot read: a write from it fails, as a full disk fails a write part-way.
class UnreadableMemory {
public:
    UnreadableMemory() : block(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS)) {}
    ~UnreadableMemory() { VirtualFree(block, 0, MEM_RELEASE); }
    const void* get() const { return block; }

private:
    void* block;
};

// A replace whose data or extra block cannot be written keeps the old entry readable and the
// package as it was; the next replace then goes through.
TEST(PackFile, FailedReplaceKeepsTheOldEntry)
{
    const UnreadableMemory unreadable;
    // Had the allocation failed, get would give null and the cases would test null input instead
    // of a failing write.
    ASSERT_TRUE(unreadable.get());
    const std::string oldData = "old data", newData = "new data, longer", newExtra = "xx";
    struct Case {
        const char* what;
        const void* data;
        const void* extra;
    };
    // The second case fails later: the extra block lies behind the data, so header and data may
    // already be in the file and have to be taken back.
    const Case cases[] = {
        {"data", unreadable.get(), newExtra.data()},
        {"extra block", newData.data(), unreadable.get()},
    };
    for (int mode = 1; mode <= 3; ++mode) {
        for (const Case& c : cases) {
            TempFolder folder;
            const std::string path = folder / "p.kor";
            CPackFile pack;
            ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
            ASSERT_TRUE(Add(pack, "a", oldData));
            const std::string before = ReadFileText(path);

            // The name differs in case to show that a replace finds the old entry as lookup does.
            // The file must match byte for byte afterwards, which rules out both an old entry left
            // marked as deleted and a half-written new one.
            EXPECT_FALSE(
                pack.AddEntry("A", c.data, DWORD(newData.size()), mode, c.extra, DWORD(newExtra.size()), FALSE))
                << c.what << " mode " << mode;
            EXPECT_EQ(PackEntryText(pack, "a"), oldData) << c.what << " mode " << mode;
            EXPECT_EQ(pack.GetEntryCount(), 1) << c.what << " mode " << mode;
            EXPECT_EQ(ReadFileText(path), before) << c.what << " mode " << mode;

            ASSERT_TRUE(pack.AddEntry("a", newData.data(), DWORD(newData.size()), mode, newExtra.data(),
                                      DWORD(newExtra.size()), FALSE))
                << c.what << " mode " << mode;
            // Opening again on the same object reads the result from disk; a count of 1 shows that
            // the old entry was marked deleted there too.
            ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
            std::string extra;
            EXPECT_EQ(PackEntryText(pack, "a", &extra), newData) << c.what << " mode " << mode;
            EXPECT_EQ(extra, newExtra) << c.what << " mode " << mode;
            EXPECT_EQ(pack.GetEntryCount(), 1) << c.what << " mode " << mode;
        }
    }
}

TEST(PackFile, ReadOnlyOpenNeverWrites)
{
    TempFolder folder;
    const std::string missing = folder / "missing.kor";
    CPackFile pack;
    EXPECT_FALSE(pack.Open(missing.c_str(), FALSE));
    EXPECT_FALSE(FileExists(missing.c_str()));

    const std::string empty = folder / "empty.kor";
    ASSERT_TRUE(WriteFileText(empty, ""));
    EXPECT_FALSE(pack.Open(empty.c_str(), FALSE));
    EXPECT_EQ(ReadFileText(empty), "");

    const std::string path = folder / "p.kor";
    {
        CPackFile writer;
        ASSERT_TRUE(writer.Open(path.c_str(), TRUE));
        ASSERT_TRUE(Add(writer, "a", "data"));
    }
    const std::string before = ReadFileText(path);
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_FALSE(Add(pack, "b", "data"));
    // The entry exists and mode 1 is valid, so only the read-only open can explain the refusal.
    EXPECT_FALSE(pack.DeleteEntry("a", 1));
    EXPECT_FALSE(pack.SetTitle("new title"));
    EXPECT_FALSE(pack.Compact());
    EXPECT_STREQ(pack.GetTitle(), "未命名");
    pack.Close();
    EXPECT_EQ(ReadFileText(path), before);
}

TEST(PackFile, TitleIsStoredCut)
{
    TempFolder folder;
    const std::string path = folder / "p.kor";
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    // SetTitle keeps 126 of the 200 characters. The reopen takes the title from the file and shows
    // that the null call before it changed nothing.
    ASSERT_TRUE(pack.SetTitle(std::string(200, 't').c_str()));
    EXPECT_FALSE(pack.SetTitle(nullptr));
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_EQ(std::string(pack.GetTitle()), std::string(126, 't'));
}

TEST(PackFile, DamagedTailIsCutOnWritableOpenOnly)
{
    struct Case {
        const char* what;
        std::string tail;
    };
    // Each tail breaks off at another point: 100 bytes end inside the entry header, + 2 leaves 2
    // of 6 data bytes, and + 5 leaves the 3 data bytes and 2 of 4 extra bytes. In the last case d
    // is well formed, but the walk stops at the size 0 before it, so d is cut as well.
    const Case cases[] = {
        {"partial entry header", EntryBytes("c", "ccc").substr(0, 100)},
        {"short data", EntryBytes("c", "cccccc").substr(0, sizeof(PackEntryHeader) + 2)},
        {"short extra block", EntryBytes("c", "ccc", 0, "eeee").substr(0, sizeof(PackEntryHeader) + 5)},
        {"header of size 0 and more after it", EntryBytes("c", "") + EntryBytes("d", "dd")},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder / "p.kor";
        {
            CPackFile writer;
            ASSERT_TRUE(writer.Open(path.c_str(), TRUE));
            ASSERT_TRUE(Add(writer, "a", "aaa"));
            ASSERT_TRUE(Add(writer, "b", "bbb"));
        }
        const std::string whole = ReadFileText(path);
        ASSERT_TRUE(WriteFileText(path, whole + c.tail));

        CPackFile pack;
        ASSERT_TRUE(pack.Open(path.c_str(), FALSE)) << c.what;
        EXPECT_EQ(Names(pack), (std::vector<std::string>{"a", "b"})) << c.what;
        pack.Close();
        EXPECT_EQ(ReadFileText(path), whole + c.tail) << c.what;

        ASSERT_TRUE(pack.Open(path.c_str(), TRUE)) << c.what;
        EXPECT_EQ(Names(pack), (std::vector<std::string>{"a", "b"})) << c.what;
        // The writable open shortens the file to the end of b, so the next entry is appended where
        // the tail began; behind leftover bytes it could not be reached.
        EXPECT_EQ(ReadFileText(path), whole) << c.what;
        EXPECT_TRUE(Add(pack, "c", "new")) << c.what;
        EXPECT_EQ(PackEntryText(pack, "c"), "new") << c.what;
    }
}

TEST(PackFile, RefusesForeignFilesAndBoundsDamagedNames)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrongVersion = OldPackageBytes({});
    wrongVersion[132] = 2;
    // The third has the right magic but ends after 104 bytes, before the version field; its length
    // is passed to the string because the literal holds a zero byte.
    const Case refused[] = {
        {"wrong magic", "KOZ" + std::string(200, '\0')},
        {"lower-case magic", "kos" + std::string(200, '\0')},
        {"short header", std::string("KOS\0", 4) + std::string(100, '\0')},
        {"unknown version", wrongVersion},
    };
    for (const Case& c : refused) {
        const std::string path = folder / "bad.kor";
        ASSERT_TRUE(WriteFileText(path, c.bytes));
        CPackFile pack;
        EXPECT_FALSE(pack.Open(path.c_str(), TRUE)) << c.what;
        EXPECT_FALSE(pack.IsOpen()) << c.what;
        EXPECT_EQ(ReadFileText(path), c.bytes) << c.what;
    }

    // A name field with no terminator in it, and a title without one.
    std::string unterminated = EntryBytes("x", "data");
    // Offset 1 skips the state byte. The listed name is cut to 259 characters and the title to
    // 127, while lookup still finds the entry by the 263 characters written here.
    std::memset(unterminated.data() + 1, 'N', 263);
    std::string bytes = OldPackageBytes({unterminated});
    std::memset(bytes.data() + 4, 'T', 128);
    const std::string path = folder / "names.kor";
    ASSERT_TRUE(WriteFileText(path, bytes));
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_EQ(std::strlen(pack.GetTitle()), 127u);
    const std::vector<Listed> listed = List(pack);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, std::string(259, 'N'));
    EXPECT_EQ(PackEntryText(pack, std::string(263, 'N').c_str()), "data");
}

TEST(PackFile, UnreadableCompressedEntryFails)
{
    TempFolder folder;
    const std::string path = folder / "p.kor";
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    ASSERT_TRUE(Add(pack, "img", Pattern(4000), 0, TRUE));
    pack.Close();
    std::string bytes = ReadFileText(path);
    // The offset skips the header, the mark, the entry header and the first 6 stored bytes, so 20
    // bytes inside the compressed data change while name and sizes stay right. The entry is
    // therefore still found, and only expanding it fails.
    std::memset(bytes.data() + kPackHeaderSize + 1 + sizeof(PackEntryHeader) + 6, 0x55, 20);
    ASSERT_TRUE(WriteFileText(path, bytes));
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_TRUE(pack.FindEntry("img"));
    EXPECT_EQ(PackEntryText(pack, "img"), "<unreadable>");
}

// Compaction runs on a copy, so path keeps the package with b marked deleted while compacted
// records the finished bytes. The copy is removed because tests check the exact file names in the
// folder. A failed assertion in SetUp keeps the test body from running.
class PackRebuild : public ::testing::Test {
protected:
    // A package with a, b (deleted) and c, and what compacting it gives.
    void SetUp() override
    {
        path = folder / "stand.kor";
        CPackFile pack;
        ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
        ASSERT_TRUE(Add(pack, "a", Pattern(3000), 0, TRUE));
        ASSERT_TRUE(Add(pack, "b", "bbbb"));
        ASSERT_TRUE(Add(pack, "c", "cccc"));
        ASSERT_TRUE(pack.DeleteEntry("b", 1));
        pack.Close();
        withDeleted = ReadFileText(path);
        const std::string copy = folder / "copy.kor";
        ASSERT_TRUE(WriteFileText(copy, withDeleted));
        ASSERT_TRUE(pack.Open(copy.c_str(), TRUE));
        ASSERT_TRUE(pack.Compact());
        pack.Close();
        compacted = ReadFileText(copy);
        DeleteFileA(copy.c_str());
    }

    void ExpectAandC(CPackFile& pack)
    {
        EXPECT_EQ(Names(pack), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(PackEntryText(pack, "a"), Pattern(3000));
        EXPECT_EQ(PackEntryText(pack, "c"), "cccc");
    }

    TempFolder folder;
    std::string path, withDeleted, compacted;
};

TEST_F(PackRebuild, CompactDropsDeletedEntriesThroughBak)
{
    EXPECT_LT(compacted.size(), withDeleted.size());
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    ASSERT_TRUE(pack.Compact());
    EXPECT_TRUE(pack.IsOpen());
    EXPECT_FALSE(pack.IsReadOnly());
    ExpectAandC(pack);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stand.kor"});
    EXPECT_FALSE(pack.Compact());  // nothing deleted any more
    EXPECT_TRUE(Add(pack, "d", "dd"));
}

TEST_F(PackRebuild, CompactOfAPackageNamedBak)
{
    // Rebuilding goes through a .bak file, so a package whose own name ends in .bak must not be
    // mistaken for it or overwritten half-way.
    const std::string bak = folder / "skin.bak";
    ASSERT_TRUE(MoveFileA(path.c_str(), bak.c_str()));
    CPackFile pack;
    ASSERT_TRUE(pack.Open(bak.c_str(), TRUE));
    ASSERT_TRUE(pack.Compact());
    ExpectAandC(pack);
    pack.Close();
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"skin.bak"});
}

// Each state a crash can leave behind, then Open.
TEST_F(PackRebuild, CrashWhileRebuildingKeepsTheOriginal)
{
    // Ten bytes short and with the mark at 1, the leftover reads as an unfinished rebuild. The
    // original is still there and must be used unchanged.
    std::string partial = compacted.substr(0, compacted.size() - 10);
    partial[kPackHeaderSize] = 1;  // still writing
    ASSERT_TRUE(WriteFileText(path + ".bak", partial));
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    ExpectAandC(pack);
    EXPECT_EQ(ReadFileText(path), withDeleted);
    ASSERT_TRUE(pack.Compact());  // the leftover is overwritten
    ExpectAandC(pack);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stand.kor"});
}

TEST_F(PackRebuild, CrashBeforeReplacingKeepsTheOriginal)
{
    // The rebuilt file is complete here, but the original still wins. Both hold the same live
    // entries, so only comparing the bytes at path tells which one was kept.
    ASSERT_TRUE(WriteFileText(path + ".bak", compacted));
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    ExpectAandC(pack);
    EXPECT_EQ(ReadFileText(path), withDeleted);
}

TEST_F(PackRebuild, CrashWithOnlyTheRebuiltFileRecoversIt)
{
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    ASSERT_TRUE(WriteFileText(path + ".bak", compacted));

    // The read-only open comes first because the writable one renames the .bak file away, after
    // which the read-only case could not be seen.
    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));  // read-only: used where it lies
    ExpectAandC(pack);
    pack.Close();
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stand.kor.bak"});

    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));  // writable: renamed back into place
    ExpectAandC(pack);
    EXPECT_FALSE(pack.IsReadOnly());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"stand.kor"});
}

TEST(PackUpgrade, RewritesAVersionOnePackage)
{
    TempFolder folder;
    const std::string path = folder / "old.kor";
    const std::string oldBytes =
        OldPackageBytes({EntryBytes("first", "11111", 0, "xx"), EntryBytes("gone", "2", 3), EntryBytes("last", "333")});
    ASSERT_TRUE(WriteFileText(path, oldBytes));
    // The index file beside the package must be gone after the upgrade, as the check of the
    // folder's names shows.
    ASSERT_TRUE(WriteFileText(path + ".idx", "old index"));

    CPackFile pack;
    ASSERT_TRUE(pack.Open(path.c_str(), FALSE));
    EXPECT_TRUE(pack.IsOldVersion());
    EXPECT_FALSE(pack.Upgrade());  // opened read-only: never written
    EXPECT_EQ(ReadFileText(path), oldBytes);

    ASSERT_TRUE(pack.Open(path.c_str(), TRUE));
    // Asked for writing, an old package still opens read-only: adding is refused until Upgrade has
    // rewritten it.
    EXPECT_TRUE(pack.IsOldVersion());
    EXPECT_TRUE(pack.IsReadOnly());
    EXPECT_STREQ(pack.GetTitle(), "old skin");
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"first", "last"}));
    EXPECT_FALSE(Add(pack, "new", "data"));

    ASSERT_TRUE(pack.Upgrade());
    EXPECT_FALSE(pack.IsOldVersion());
    EXPECT_FALSE(pack.IsReadOnly());
    EXPECT_STREQ(pack.GetTitle(), "old skin");
    std::string extra;
    EXPECT_EQ(PackEntryText(pack, "first", &extra), "11111");
    EXPECT_EQ(extra, "xx");
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(Add(pack, "new", "data"));
    EXPECT_TRUE(pack.Upgrade());  // already current
    pack.Close();
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.kor"});
    const std::string upgraded = ReadFileText(path);
    std::uint32_t version = 0;
    std::memcpy(&version, upgraded.data() + 132, 4);
    EXPECT_EQ(version, kPackVersion);
}

}  // namespace
