// The path, file and folder helpers on scratch folders: the program folder, opening or
// creating files with their folders, partial reads and the file checksum.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "FileHelpers.h"
#include "Hashes.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

TEST(ProgramFolder, IsTheProgramsFolderWithoutBackslash)
{
    char folder[MAX_PATH];
    GetModuleDir(folder);
    EXPECT_EQ(folder, TestBinFolder());
}

TEST(Existence, FilesFoldersAndNothing)
{
    TempFolder scratch;
    ASSERT_TRUE(WriteFileText(scratch / "a.txt", "x"));
    EXPECT_TRUE(FileExists((scratch / "a.txt").c_str()));
    EXPECT_TRUE(PathExists((scratch / "a.txt").c_str()));
    // A folder exists but is no file that opens for reading.
    EXPECT_FALSE(FileExists(scratch.path.c_str()));
    EXPECT_TRUE(PathExists(scratch.path.c_str()));
    EXPECT_TRUE(IsDirectory(scratch.path.c_str()));
    EXPECT_FALSE(IsDirectory((scratch / "a.txt").c_str()));
    for (const char* nothing : {(const char*)nullptr, ""}) {
        EXPECT_FALSE(FileExists(nothing));
        EXPECT_FALSE(PathExists(nothing));
        EXPECT_FALSE(IsDirectory(nothing));
    }
    EXPECT_FALSE(FileExists((scratch / "missing").c_str()));
}

// Writes through a handle of OpenOrCreateFile and closes it.
bool WriteThrough(HANDLE file, const std::string& text)
{
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    return ok;
}

TEST(OpenOrCreateFile, CreatesMissingFoldersAndTheFile)
{
    TempFolder scratch;
    const std::string path = scratch / "maps\\deep\\1.map";
    const HANDLE file = OpenOrCreateFile(path.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteThrough(file, "new"));
    EXPECT_EQ(ReadFileText(path), "new");
}

TEST(OpenOrCreateFile, KeepsAnExistingFilesContents)
{
    TempFolder scratch;
    ASSERT_TRUE(WriteFileText(scratch / "a.ini", "abcdef"));
    const HANDLE file = OpenOrCreateFile((scratch / "a.ini").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteThrough(file, "XY"));
    EXPECT_EQ(ReadFileText(scratch / "a.ini"), "XYcdef");
}

TEST(OpenOrCreateFile, RefusesWhatCannotBeMade)
{
    TempFolder scratch;
    ASSERT_TRUE(WriteFileText(scratch / "file", "x"));
    const std::string longName(MAX_PATH, 'n');
    const std::string refused[] = {
        scratch / "file\\below\\a.txt",  // a file where a folder must go
        scratch / longName,              // longer than a path buffer
        "",
    };
    for (const std::string& path : refused)
        EXPECT_EQ(OpenOrCreateFile(path.c_str()), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(OpenOrCreateFile(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadFileText(scratch / "file"), "x");
}

TEST(CreateDirectoryChain, MakesEveryMissingFolder)
{
    TempFolder scratch;
    EXPECT_TRUE(CreateDirectoryChain((scratch / "a\\b\\c").c_str()));
    EXPECT_TRUE(IsDirectory((scratch / "a\\b\\c").c_str()));
    EXPECT_TRUE(CreateDirectoryChain((scratch / "a\\b\\c\\").c_str()));  // all there already
    ASSERT_TRUE(WriteFileText(scratch / "f", "x"));
    EXPECT_FALSE(CreateDirectoryChain((scratch / "f").c_str()));
    EXPECT_FALSE(CreateDirectoryChain((scratch / "f\\g").c_str()));
    EXPECT_FALSE(CreateDirectoryChain(""));
    EXPECT_FALSE(CreateDirectoryChain(nullptr));
}

// The file's part as ReadFileToBuffer gives it, or "<null>".
std::string ReadPart(const std::string& path, DWORD offset, DWORD length, DWORD* size = nullptr)
{
    BYTE* block = ReadFileToBuffer(path.c_str(), size, 3, 0, offset, length);
    if (!block)
        return "<null>";
    const std::string part(reinterpret_cast<char*>(block) + 3);
    free(block);
    return part;
}

TEST(ReadFileToBuffer, Ranges)
{
    TempFolder scratch;
    const std::string path = scratch / "ten";
    ASSERT_TRUE(WriteFileText(path, "0123456789"));
    struct Case {
        DWORD offset, length;
        const char* expected;
    } const cases[] = {
        {0, 0, "0123456789"}, {4, 0, "456789"}, {4, 3, "456"}, {4, 6, "456789"},
        {4, 100, "456789"},   // more than the rest reads the rest
        {9, 1, "9"},          {10, 0, "<null>"},  // at the end: nothing to read
        {11, 0, "<null>"},
    };
    for (const Case& c : cases) {
        DWORD size = 12345;
        EXPECT_EQ(ReadPart(path, c.offset, c.length, &size), c.expected) << c.offset << "+" << c.length;
        if (c.expected[0] != '<')
            EXPECT_EQ(size, std::string(c.expected).size());
        else
            EXPECT_EQ(size, 12345u);
    }
    EXPECT_EQ(ReadPart(scratch / "missing", 0, 0), "<null>");
    EXPECT_EQ(GetFileSizeByName(path.c_str()), 10u);
    EXPECT_EQ(GetFileSizeByName((scratch / "missing").c_str()), 0u);
}

TEST(FileChecksum, HashesTheWholeFileAndRefusesEmptyOrMissing)
{
    TempFolder scratch;
    const std::string text = "a map file of some bytes";
    ASSERT_TRUE(WriteFileText(scratch / "1.map", text));
    ASSERT_TRUE(WriteFileText(scratch / "empty.map", ""));
    DWORD checksum = 0;
    EXPECT_TRUE(FileChecksum((scratch / "1.map").c_str(), &checksum));
    EXPECT_EQ(checksum, HashBytes32(text.data(), int(text.size())));
    checksum = 77;
    EXPECT_FALSE(FileChecksum((scratch / "empty.map").c_str(), &checksum));
    EXPECT_FALSE(FileChecksum((scratch / "none.map").c_str(), &checksum));
    EXPECT_EQ(checksum, 77u);
}

}  // namespace
