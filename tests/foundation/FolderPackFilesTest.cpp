// Folder packs of real folders: round trips plain and through KOCompress.dll, the empty
// folder, and bad blocks that leave the target folder untouched.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "FolderPack.h"
#include "TempFolder.h"

namespace {

// Every file below folder with its contents, by path below it.
std::map<std::string, std::string> FilesBelow(const std::string& folder, const std::string& relative = "")
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    // The recursion keeps folder fixed and lets relative grow, so the keys are free of the root
    // and the maps of two different folders can be compared directly.
    const std::string base = relative.empty() ? folder : folder + "\\" + relative;
    HANDLE search = FindFirstFileA((base + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = found.cFileName;
        // The search also lists the folder itself and its parent; following either would recurse
        // without end.
        if (name == "." || name == "..")
            continue;
        const std::string path = relative.empty() ? name : relative + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder gets no entry of its own, only its files do, so an empty folder leaves no
            // trace in the map.
            for (const auto& file : FilesBelow(folder, path)) files.insert(file);
        } else {
            files[path] = ReadFileText(folder + "\\" + path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// Copies the pack into a vector and frees the C heap block in one place. The vector stays empty if
// PackFolder gives null, and free accepts null.
std::vector<BYTE> PackOf(const std::string& folder, int level)
{
    DWORD size = 0;
    BYTE* block = PackFolder(folder.c_str(), &size, level, FALSE);
    std::vector<BYTE> bytes;
    if (block)
        bytes.assign(block, block + size);
    free(block);
    return bytes;
}

TEST(FolderPackFiles, RoundTripsPlainAndCompressed)
{
    TempFolder source;
    ASSERT_TRUE(CreateDirectoryChain((source / "maps\\deep").c_str()));
    ASSERT_TRUE(CreateDirectoryChain((source / ".svn").c_str()));
    ASSERT_TRUE(CreateDirectoryChain((source / "nothing").c_str()));
    ASSERT_TRUE(WriteFileText(source / "readme.txt", std::string(2000, 'r')));
    ASSERT_TRUE(WriteFileText(source / "empty", ""));
    ASSERT_TRUE(WriteFileText(source / "maps\\1.map", "map one"));
    // The explicit length is needed because the contents start with a zero byte, where a C string
    // would end at once.
    ASSERT_TRUE(WriteFileText(source / "maps\\deep\\2.map", std::string("\0\1\2", 3)));
    // A pack leaves dot folders out, so this file is taken off the expected map below.
    ASSERT_TRUE(WriteFileText(source / ".svn\\entries", "left out"));
    std::map<std::string, std::string> expected = FilesBelow(source.path);
    expected.erase(".svn\\entries");
    // Level -2 asks for the plain form, whose tag 0xFE is -2 as a byte; level 9 is compressed and
    // keeps 9 as its first byte.
    for (int level : {-2, 9}) {
        const std::vector<BYTE> block = PackOf(source.path, level);
        ASSERT_GT(block.size(), 2u);
        EXPECT_EQ(block[0], level == -2 ? 0xFE : 9);
        TempFolder target;
        ASSERT_TRUE(WriteFileText(target / "readme.txt", "an older, longer file that is replaced"));
        EXPECT_TRUE(UnpackFolder((target / "into").c_str(), block.data(), DWORD(block.size())));
        EXPECT_EQ(FilesBelow(target / "into"), expected) << level;
        EXPECT_FALSE(PathExists((target / "into\\nothing").c_str()));  // empty folders are not made
    }
    DWORD size = 0;
    // TRUE only measures: no block comes back, and size is that of the plain form although level 9
    // was passed.
    EXPECT_EQ(PackFolder(source.path.c_str(), &size, 9, TRUE), nullptr);
    EXPECT_EQ(size, PackOf(source.path, -2).size());
}

TEST(FolderPackFiles, EmptyAndMissingFolders)
{
    TempFolder empty;
    // An empty folder gives just the plain tag and the end byte; level 9 makes no difference to a
    // stream this short.
    EXPECT_EQ(PackOf(empty.path, 9), (std::vector<BYTE>{0xFE, 2}));
    // Preset to something other than 0, so that the check shows PackFolder itself clearing size on
    // failure.
    DWORD size = 7;
    EXPECT_EQ(PackFolder((empty / "missing").c_str(), &size, -2, FALSE), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(FolderPackFiles, ABadBlockLeavesTheTargetAlone)
{
    TempFolder target;
    ASSERT_TRUE(WriteFileText(target / "a", "old"));
    // A good first file, then a name that climbs out of the folder.
    std::vector<BYTE> block = {0xFE, 1, 'a', 0, 3, 0, 0, 0, 'n', 'e', 'w', 1, '.', '.', 0, 0, 0, 0, 0, 2};
    // The block has to be checked to its end before the first write, or the good file would have
    // replaced "old" by the time the bad name was met.
    EXPECT_FALSE(UnpackFolder(target.path.c_str(), block.data(), DWORD(block.size())));
    EXPECT_EQ(FilesBelow(target.path), (std::map<std::string, std::string>{{"a", "old"}}));
    const std::vector<BYTE> damaged = {0x09, 0xFF, 0, 0, 0, 1, 2, 3};
    EXPECT_FALSE(UnpackFolder(target.path.c_str(), damaged.data(), DWORD(damaged.size())));
    EXPECT_FALSE(UnpackFolder((target / std::string(MAX_PATH, 'l')).c_str(), block.data(), 2));
}

}  // namespace
