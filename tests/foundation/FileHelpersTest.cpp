// The path, file and folder helpers on scratch folders: the program folder, opening or
// creating files with their folders, partial reads and the file checksum.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CurrentFolder.h"
#include "FileHelpers.h"
#include "Hashes.h"
#include "StringHelpers.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

// Runs the path, file and folder helpers against the real disk. The disk cases build their own
// TempFolder, plant files with WriteFileText, call a helper and then look at the disk again with
// ReadFileText, PathExists or IsDirectory, so the return value and the effect are both seen. The
// path-text cases work in MAX_PATH buffers that the helpers edit in place. Refusals stand beside
// successes: null, empty text, paths too long for a buffer, a file where a folder is needed. Cases
// that change the process's current folder hold a CurrentFolderKeeper while they do.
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
    // The cast gives both items the type const char*, without which the braced list has no common
    // type to loop over. Null and empty text must each get a plain FALSE.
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
    // WriteFile can report success with fewer bytes written, so the count has to match as well.
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    // Closed on failure too, and before the caller reads the file back; the handle is used up by
    // this call.
    CloseHandle(file);
    return ok;
}

TEST(OpenOrCreateFile, CreatesMissingFoldersAndTheFile)
{
    TempFolder scratch;
    // Neither maps nor maps\deep exists yet, so two folders have to be made before the file.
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
    // The handle stands at offset 0 of the untouched file, so two bytes over "abcdef" give
    // "XYcdef". Truncating on open would leave "XY", and appending would give "abcdefXY".
    EXPECT_TRUE(WriteThrough(file, "XY"));
    EXPECT_EQ(ReadFileText(scratch / "a.ini"), "XYcdef");
}

TEST(OpenOrCreateFile, RefusesWhatCannotBeMade)
{
    TempFolder scratch;
    ASSERT_TRUE(WriteFileText(scratch / "file", "x"));
    // The name alone has MAX_PATH characters, so with the scratch folder in front the path cannot
    // fit a MAX_PATH buffer.
    const std::string longName(MAX_PATH, 'n');
    const std::string refused[] = {
        scratch / "file\\below\\a.txt",  // a file where a folder must go
        scratch / longName,              // longer than a path buffer
        "",
    };
    for (const std::string& path : refused) EXPECT_EQ(OpenOrCreateFile(path.c_str()), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(OpenOrCreateFile(nullptr), INVALID_HANDLE_VALUE);
    // The refused attempt to go below this file must not have replaced or emptied it.
    EXPECT_EQ(ReadFileText(scratch / "file"), "x");
}

TEST(CreateDirectoryChain, MakesEveryMissingFolder)
{
    TempFolder scratch;
    EXPECT_TRUE(CreateDirectoryChain((scratch / "a\\b\\c").c_str()));
    EXPECT_TRUE(IsDirectory((scratch / "a\\b\\c").c_str()));
    EXPECT_TRUE(CreateDirectoryChain((scratch / "a\\b\\c\\").c_str()));  // all there already
    ASSERT_TRUE(WriteFileText(scratch / "f", "x"));
    // A file at the end of the chain is a failure here, while CreateFolderPath accepts it; callers
    // can't swap the two freely.
    EXPECT_FALSE(CreateDirectoryChain((scratch / "f").c_str()));
    EXPECT_FALSE(CreateDirectoryChain((scratch / "f\\g").c_str()));
    EXPECT_FALSE(CreateDirectoryChain(""));
    EXPECT_FALSE(CreateDirectoryChain(nullptr));
}

// The file's part as ReadFileToBuffer gives it, or "<null>".
std::string ReadPart(const std::string& path, DWORD offset, DWORD length, DWORD* size = nullptr)
{
    // The 3 reserves three bytes in front of the file's data, which is why the text is read from
    // block + 3.
    BYTE* block = ReadFileToBuffer(path.c_str(), size, 3, 0, offset, length);
    if (!block)
        return "<null>";
    // Built as a C string, so it relies on a zero byte behind the data even for a part from the
    // middle of the file. The test data must hold no zero bytes itself.
    const std::string part(reinterpret_cast<char*>(block) + 3);
    // The block belongs to the caller and comes from the C heap; it may be freed only after the
    // text has been copied out.
    free(block);
    return part;
}

TEST(ReadFileToBuffer, Ranges)
{
    TempFolder scratch;
    const std::string path = scratch / "ten";
    ASSERT_TRUE(WriteFileText(path, "0123456789"));
    // A length of 0 means up to the end of the file: offset 4 with length 0 gives the six
    // characters "456789".
    struct Case {
        DWORD offset, length;
        const char* expected;
    } const cases[] = {
        {0, 0, "0123456789"}, {4, 0, "456789"},   {4, 3, "456"},
        {4, 6, "456789"},     {4, 100, "456789"},  // more than the rest reads the rest
        {9, 1, "9"},          {10, 0, "<null>"},   // at the end: nothing to read
        {11, 0, "<null>"},
    };
    for (const Case& c : cases) {
        // A marker that no successful read here can produce, so the "<null>" cases can show that
        // size is left untouched on failure.
        DWORD size = 12345;
        EXPECT_EQ(ReadPart(path, c.offset, c.length, &size), c.expected) << c.offset << "+" << c.length;
        // The file holds digits only, so a leading '<' marks a refused read. On success size is
        // the count really read: 6 for offset 4 and length 100, not 100.
        if (c.expected[0] != '<')
            EXPECT_EQ(size, std::string(c.expected).size());
        else
            EXPECT_EQ(size, 12345u);
    }
    EXPECT_EQ(ReadPart(scratch / "missing", 0, 0), "<null>");
    EXPECT_EQ(GetFileSizeByName(path.c_str()), 10u);
    EXPECT_EQ(GetFileSizeByName((scratch / "missing").c_str()), 0u);
    EXPECT_EQ(GetFileLength(path.c_str()), 10);
    // GetFileLength keeps a missing file (-1) apart from an empty one (0), whereas
    // GetFileSizeByName answers 0 for a missing file.
    EXPECT_EQ(GetFileLength((scratch / "missing").c_str()), -1);
    ASSERT_TRUE(WriteNewFileBytes((scratch / "empty").c_str(), "", 0));
    EXPECT_EQ(GetFileLength((scratch / "empty").c_str()), 0);
}

TEST(FileChecksum, HashesTheWholeFileAndRefusesEmptyOrMissing)
{
    TempFolder scratch;
    const std::string text = "a map file of some bytes";
    ASSERT_TRUE(WriteFileText(scratch / "1.map", text));
    ASSERT_TRUE(WriteFileText(scratch / "empty.map", ""));
    DWORD checksum = 0;
    EXPECT_TRUE(FileChecksum((scratch / "1.map").c_str(), &checksum));
    // The checksum must equal HashBytes32 over the same bytes in memory, so a file can be compared
    // with a block already loaded.
    EXPECT_EQ(checksum, HashBytes32(text.data(), int(text.size())));
    // A marker again: neither refusal below may write to the output.
    checksum = 77;
    EXPECT_FALSE(FileChecksum((scratch / "empty.map").c_str(), &checksum));
    EXPECT_FALSE(FileChecksum((scratch / "none.map").c_str(), &checksum));
    EXPECT_EQ(checksum, 77u);
}

}  // namespace

namespace {

TEST(PathText, ProgramRelativeAndCuts)
{
    char folder[MAX_PATH];
    GetModuleDir(folder);
    char withSlash[MAX_PATH];
    // With null for the second argument the result is the program folder alone, ending in the
    // backslash that GetModuleDir leaves off.
    EXPECT_TRUE(GetModuleFolder(withSlash, nullptr));
    EXPECT_EQ(std::string(withSlash), std::string(folder) + "\\");

    // A drive path and a path that starts with a backslash both count as absolute and come back
    // unchanged.
    struct Absolute {
        const char *path, *expected;
    } const absolutes[] = {{"C:\\x", "C:\\x"}, {"\\x", "\\x"}};
    for (const Absolute& a : absolutes) {
        char path[MAX_PATH];
        std::strcpy(path, a.path);
        MakeAbsolutePath(path);
        EXPECT_STREQ(path, a.expected);
    }
    char relative[MAX_PATH] = "maps\\1.map";
    MakeAbsolutePath(relative);
    EXPECT_EQ(std::string(relative), std::string(folder) + "\\maps\\1.map");
    char tooLong[MAX_PATH];
    // MAX_PATH - 2 characters and their terminator leave one byte of the buffer free, far too
    // little for the program folder in front.
    std::memset(tooLong, 'n', MAX_PATH - 2);
    tooLong[MAX_PATH - 2] = 0;
    const std::string before = tooLong;
    MakeAbsolutePath(tooLong);
    EXPECT_EQ(tooLong, before);  // would not fit: left as it was

    // Here result is what CutAtLastBackslash returns, cut is the buffer afterwards, and name is
    // what FindFileNamePart finds. In "\x" the only backslash comes first: the name is still "x",
    // but nothing is cut, as that would leave empty text.
    struct Cut {
        const char* path;
        BOOL result;
        const char *cut, *name;
    } const cuts[] = {
        {"C:\\a\\b.txt", TRUE, "C:\\a", "b.txt"},
        {"\\x", FALSE, "\\x", "x"},
        {"plain", FALSE, "plain", "plain"},
        {"C:\\\x81\x5C.txt", TRUE, "C:", "\x81\x5C.txt"},  // a second byte 0x5C is no separator
    };
    for (const Cut& c : cuts) {
        char path[MAX_PATH];
        std::strcpy(path, c.path);
        // The name has to be looked up before the cut, because the cut shortens the same buffer:
        // "C:\a\b.txt" becomes "C:\a".
        EXPECT_STREQ(FindFileNamePart(path), c.name) << c.path;
        EXPECT_EQ(CutAtLastBackslash(path), c.result) << c.path;
        EXPECT_STREQ(path, c.cut) << c.path;
    }
    // The same buffer goes to AppendBackslash at the end of this test, which must keep empty text
    // empty: a lone backslash would turn it into the root.
    char empty[4] = "";
    EXPECT_FALSE(CutAtLastBackslash(empty));
    EXPECT_FALSE(CutAtLastBackslash(nullptr));

    char slash[MAX_PATH] = "C:\\a";
    AppendBackslash(slash);
    EXPECT_STREQ(slash, "C:\\a\\");
    // Repeating either helper changes nothing: a backslash already there is not doubled, and a
    // path without one loses no letter.
    AppendBackslash(slash);
    EXPECT_STREQ(slash, "C:\\a\\");
    RemoveTrailingBackslash(slash);
    EXPECT_STREQ(slash, "C:\\a");
    RemoveTrailingBackslash(slash);
    EXPECT_STREQ(slash, "C:\\a");
    AppendBackslash(empty);
    EXPECT_STREQ(empty, "");
}

TEST(PathText, StampsGoBeforeTheNamesFirstDot)
{
    tm local = {};
    const time_t now = time(nullptr);
    localtime_s(&local, &now);
    char month[8], day[8];
    // tm_year counts from 1900 and tm_mon from 0, hence the % 100 and the + 1: a tm_year of 130
    // and a tm_mon of 2 give "3003". The day stamp adds two digits for the day.
    std::snprintf(month, sizeof month, "%02d%02d", local.tm_year % 100, local.tm_mon + 1);
    std::snprintf(day, sizeof day, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    char name[MAX_PATH] = "log.txt";
    InsertMonthStamp(name);
    EXPECT_EQ(std::string(name), std::string("log") + month + ".txt");
    // The dot in the folder a.b must not count. The name log has none of its own, so the stamp
    // goes at the very end.
    char folderDot[MAX_PATH] = "C:\\a.b\\log";
    InsertDayStamp(folderDot);
    EXPECT_EQ(std::string(folderDot), std::string("C:\\a.b\\log") + day);
}

TEST(Renames, SuffixReplacesTheExtensionOfTheNameOnly)
{
    TempFolder scratch;
    // The folder carries a dot too, so a search for the extension that went back past the last
    // backslash would cut the path at a.
    ASSERT_TRUE(CreateDirectoryChain((scratch / "a.b").c_str()));
    const std::string file = scratch / "a.b\\c.txt";
    ASSERT_TRUE(WriteFileText(file, "one"));
    // An existing target gets replaced: c.bak must end up holding "one".
    ASSERT_TRUE(WriteFileText(scratch / "a.b\\c.bak", "old backup"));
    // FALSE puts the suffix in place of the extension, c.txt to c.bak; TRUE further down adds it
    // to the full name, c.bak to c.bak.1.
    EXPECT_TRUE(RenameWithSuffix(file.c_str(), ".bak", FALSE));
    EXPECT_EQ(ReadFileText(scratch / "a.b\\c.bak"), "one");
    EXPECT_FALSE(PathExists(file.c_str()));
    EXPECT_TRUE(RenameWithSuffix((scratch / "a.b\\c.bak").c_str(), ".1", TRUE));
    EXPECT_EQ(ReadFileText(scratch / "a.b\\c.bak.1"), "one");
    EXPECT_FALSE(RenameWithSuffix((scratch / "missing.txt").c_str(), ".bak", FALSE));
    // The suffix alone is as long as a path buffer, so the rename is refused and the source stays
    // under its name.
    EXPECT_FALSE(RenameWithSuffix((scratch / "a.b\\c.bak.1").c_str(), std::string(MAX_PATH, 'x').c_str(), TRUE));
    EXPECT_EQ(ReadFileText(scratch / "a.b\\c.bak.1"), "one");
}

TEST(Renames, ARefusedMoveKeepsBothFiles)
{
    TempFolder scratch;
    ASSERT_TRUE(WriteFileText(scratch / "c.txt", "new"));
    ASSERT_TRUE(CreateDirectoryChain((scratch / "c.bak").c_str()));  // a folder cannot be replaced
    EXPECT_FALSE(RenameWithSuffix((scratch / "c.txt").c_str(), ".bak", FALSE));
    EXPECT_EQ(ReadFileText(scratch / "c.txt"), "new");
    EXPECT_TRUE(IsDirectory((scratch / "c.bak").c_str()));
}

TEST(FolderChains, CreateFolderPathAcceptsWhatExists)
{
    TempFolder scratch;
    // Wine here cannot put names outside ASCII on the disk: the chain's double-byte handling
    // is seen through the path cuts above and the folder pack's memory trees.
    EXPECT_TRUE(CreateFolderPath((scratch / "x\\y\\z").c_str()));
    EXPECT_TRUE(IsDirectory((scratch / "x\\y\\z").c_str()));
    ASSERT_TRUE(WriteFileText(scratch / "f", "x"));
    EXPECT_TRUE(CreateFolderPath((scratch / "f").c_str()));  // something is there
    // A file may stand at the end of the path but not in the middle, where it would have to hold a
    // folder.
    EXPECT_FALSE(CreateFolderPath((scratch / "f\\g").c_str()));
    EXPECT_FALSE(CreateFolderPath(nullptr));
    EXPECT_FALSE(CreateFolderPath((scratch / std::string(MAX_PATH, 'l')).c_str()));
}

// "\games\zuriz" on the current drive: the empty text before the first backslash is the root.
TEST(FolderChains, BothTakeARootRelativePath)
{
    TempFolder scratch;
    // The substr(2) below is right only for a path that starts with a drive letter and a colon.
    ASSERT_EQ(scratch.path[1], ':');
    // Declared after scratch, so it is destroyed before it. The order matters because Windows does
    // not remove a folder that is still a process's current folder.
    CurrentFolderKeeper kept;
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.path.c_str()));  // the scratch folder's drive is current
    // Drops the drive letter and colon but keeps the backslash behind them, which makes the path
    // relative to the drive's root.
    const std::string rootRelative = scratch.path.substr(2);
    EXPECT_TRUE(CreateFolderPath((rootRelative + "\\a\\b").c_str())) << rootRelative;
    EXPECT_TRUE(IsDirectory((scratch / "a\\b").c_str()));
    EXPECT_TRUE(CreateDirectoryChain((rootRelative + "\\c\\d").c_str())) << rootRelative;
    EXPECT_TRUE(IsDirectory((scratch / "c\\d").c_str()));
}

// A tree of files for the deletes and searches: a\1.txt, a\b\2.txt, a\b\3.dat, a\.cfg\4.txt, 5.txt.
void MakeTree(const TempFolder& scratch)
{
    // A failed ASSERT returns from MakeTree only, and the calling test goes on. These macros also
    // need the function to return void.
    ASSERT_TRUE(CreateDirectoryChain((scratch / "a\\b").c_str()));
    ASSERT_TRUE(CreateDirectoryChain((scratch / "a\\.cfg").c_str()));
    for (const char* name : {"a\\1.txt", "a\\b\\2.txt", "a\\b\\3.dat", "a\\.cfg\\4.txt", "5.txt"})
        ASSERT_TRUE(WriteFileText(scratch / name, name));
}

TEST(TreeDeletes, EachByItsRules)
{
    // Both functions take the .cfg folder along and accept a single file as well as a folder, so
    // one set of checks serves them through a function pointer.
    for (BOOL (*remove)(const char*) : {DeleteTreeAll, DeleteFolderTree}) {
        TempFolder scratch;
        MakeTree(scratch);
        EXPECT_TRUE(remove((scratch / "a").c_str()));
        EXPECT_FALSE(PathExists((scratch / "a").c_str()));
        EXPECT_TRUE(remove((scratch / "5.txt").c_str()));
        EXPECT_FALSE(remove((scratch / "a").c_str()));  // nothing there
        EXPECT_FALSE(remove(nullptr));
    }
    TempFolder scratch;
    MakeTree(scratch);
    // DeleteTree passes over the .cfg folder, so a stays.
    EXPECT_FALSE(DeleteTree((scratch / "a").c_str()));
    EXPECT_TRUE(PathExists((scratch / "a\\.cfg\\4.txt").c_str()));
    // What DeleteTree may remove is gone even though the call as a whole reports failure, so FALSE
    // does not mean that nothing changed.
    EXPECT_FALSE(PathExists((scratch / "a\\b").c_str()));
    ASSERT_TRUE(CreateDirectoryChain((scratch / "empty").c_str()));
    EXPECT_TRUE(DeleteTree((scratch / "empty").c_str()));
}

TEST(TreeDeletes, AReadOnlyFileStopsTheWalk)
{
    // Windows refuses to delete a read-only file. Each function must report that and leave the
    // file, not clear the attribute to get its way.
    for (BOOL (*remove)(const char*) : {DeleteTree, DeleteTreeAll, DeleteFolderTree}) {
        TempFolder scratch;
        ASSERT_TRUE(CreateDirectoryChain((scratch / "t").c_str()));
        ASSERT_TRUE(WriteFileText(scratch / "t\\locked", "x"));
        ASSERT_TRUE(SetFileAttributesA((scratch / "t\\locked").c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(remove((scratch / "t").c_str()));
        EXPECT_TRUE(PathExists((scratch / "t\\locked").c_str()));
    }
}

// What Record collects during one search; the tests pass its address through the user argument of
// SearchFiles.
struct Seen {
    std::vector<std::string> files;  // folder\name
    size_t stopAt = 0;               // 0: never
};

BOOL Record(const char* folder, const WIN32_FIND_DATAA* entry, void* user)
{
    Seen& seen = *static_cast<Seen*>(user);
    seen.files.push_back(std::string(folder) + "\\" + entry->cFileName);
    // FALSE ends the search. The list has at least one entry after the push, so a stopAt of 0
    // can't match, while a stopAt of 1 stops at the first file.
    return seen.files.size() != seen.stopAt;
}

TEST(SearchFiles, SubfoldersFirstDepthFirstAndStops)
{
    TempFolder scratch;
    MakeTree(scratch);
    ASSERT_TRUE(WriteFileText(scratch / "a\\b\\4.txt", "x"));
    Seen all;
    // The trailing backslash must not show up doubled in the folder that reaches Record.
    EXPECT_TRUE(SearchFiles((scratch.path + "\\").c_str(), Record, "*.txt", &all, TRUE));
    // Subfolders are searched before a folder's own files, so a\b comes before a, and a before the
    // top. a\.cfg\4.txt is absent because the dot folder is passed over, and 3.dat because it does
    // not match.
    const std::vector<std::string> expected = {scratch / "a\\b\\2.txt", scratch / "a\\b\\4.txt", scratch / "a\\1.txt",
                                               scratch / "5.txt"};
    EXPECT_EQ(all.files, expected);
    Seen stopped;
    stopped.stopAt = 1;  // the first file, in a\b: nothing further, not in a nor the top
    // A stop asked for by the callback is no failure, so the result is still TRUE.
    EXPECT_TRUE(SearchFiles(scratch.path.c_str(), Record, "*.txt", &stopped, TRUE));
    EXPECT_EQ(stopped.files, std::vector<std::string>{expected[0]});
    Seen flat;
    // FALSE keeps the search to the top folder. The folder a matches "*.*" but is not reported, as
    // only files reach the callback.
    EXPECT_TRUE(SearchFiles(scratch.path.c_str(), Record, "*.*", &flat, FALSE));
    EXPECT_EQ(flat.files, std::vector<std::string>{scratch / "5.txt"});
    EXPECT_FALSE(SearchFiles((scratch / "5.txt").c_str(), Record, "*", &flat, TRUE));
    EXPECT_FALSE(SearchFiles((scratch / std::string(MAX_PATH, 'l')).c_str(), Record, "*", &flat, TRUE));
}

TEST(WholeFiles, WriteReplacesAppendAdds)
{
    TempFolder scratch;
    const std::string path = scratch / "w.bin";
    EXPECT_TRUE(WriteWholeFile(path.c_str(), "first", 5));
    // The shorter text must replace the longer one wholly; without truncation "2ndst" would
    // remain.
    EXPECT_TRUE(WriteWholeFile(path.c_str(), "2nd", 3));
    EXPECT_EQ(ReadFileText(path), "2nd");
    // WriteWholeFile does not make missing folders, unlike OpenOrCreateFile.
    EXPECT_FALSE(WriteWholeFile((scratch / "no\\such\\folder").c_str(), "x", 1));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // The refused write must leave the old contents, so the file may not be emptied first.
    EXPECT_FALSE(WriteWholeFile(path.c_str(), "lost", 4));
    EXPECT_EQ(ReadFileText(path), "2nd");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    // The return value is the count of bytes added, and 0 means failure. A missing file is
    // created, a missing folder is not.
    EXPECT_EQ(AppendToFile(path.c_str(), "+more", 5), 5u);
    EXPECT_EQ(AppendToFile((scratch / "new.log").c_str(), "a", 1), 1u);
    EXPECT_EQ(ReadFileText(path), "2nd+more");
    EXPECT_EQ(AppendToFile((scratch / "no\\such\\log").c_str(), "x", 1), 0u);
}

TEST(CurrentFolder, SetToAPathOrTheProgramsFolder)
{
    TempFolder scratch;
    CurrentFolderKeeper kept;
    EXPECT_TRUE(SetCurrentDirTo(scratch.path.c_str()));
    char now[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, now);
    // Compared without case, as Windows paths ignore it and the two spellings may differ.
    EXPECT_TRUE(StrEqualNoCase(now, scratch.path.c_str()));
    // Null stands for the program's folder, whichever folder is current at the time.
    EXPECT_TRUE(SetCurrentDirTo(nullptr));
    GetCurrentDirectoryA(MAX_PATH, now);
    EXPECT_TRUE(StrEqualNoCase(now, TestBinFolder().c_str()));
    EXPECT_FALSE(SetCurrentDirTo((scratch / "missing").c_str()));
}

}  // namespace
