// CDataFile: the map text syntax (CR LF lines, headers, keys, keyless lines) and its lookups,
// as one table of texts and what a lookup in each gives.
#include "DataFile.h"

#include "FileText.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "TempFolder.h"
#endif

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct LookupCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    BOOL found;
    const char* value;  // what the buffer holds afterwards (pre-filled with "?")
};

const LookupCase kLookups[] = {
    {"CaseFoldedNames", "[Maps]\r\nName=Lake\r\n", "maps", "NAME", TRUE, "Lake"},
    {"LeadingEmptyLineGivesEmptyObject", "\r\n[Maps]\r\nName=Lake\r\n", "Maps", "Name", FALSE, "dflt"},
    {"LeadingCommentGivesEmptyObject", ";c\r\n[Maps]\r\nName=Lake\r\n", "Maps", "Name", FALSE, "dflt"},
    {"InnerBlanksKeptOuterCut", "[Maps]\r\nName  =  Lake Side  \r\n", "Maps", "Name", TRUE, "Lake Side"},
    {"TabsAreBlanks", "\t[ Maps\t]\r\n\tName\t=\tLake\t\r\n", "Maps", "Name", TRUE, "Lake"},
    {"EmptyValueFoundBufferKept", "[Props]\r\nNormBean=\r\n", "Props", "NormBean", TRUE, "?"},
    {"OnlyFirstSectionCounts", "[Zuriz]\r\nA=1\r\n[Zuriz]\r\nB=2\r\n", "Zuriz", "B", FALSE, "dflt"},
    {"FirstKeyWins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", TRUE, "1"},
    {"TextAfterHeaderIgnored", "[Maps] trailing\r\nName=Lake\r\n", "Maps", "Name", TRUE, "Lake"},
    {"BlankHeaderEndsParsing", "[Maps]\r\n[  ]\r\nName=Lake\r\n", "Maps", "Name", FALSE, "dflt"},
    {"EmptyBracketsAreAnOrdinaryLine", "[Maps]\r\n[]\r\nName=Lake\r\n", "Maps", "Name", TRUE, "Lake"},
    {"LfOnlyRunsToNextCr", "[Maps]\r\nName=Lake\nA=1\nB=2\r\nC=3\r\n", "Maps", "Name", TRUE, "Lake\nA=1\nB=2"},
    {"LfOnlyHidesFollowingKeys", "[Maps]\r\nName=Lake\nA=1\r\n", "Maps", "A", FALSE, "dflt"},
    {"BytesBetweenCrAndLfSkipped", "[Maps]\rjunk\nName=Lake\r\n", "Maps", "Name", TRUE, "Lake"},
    {"KeylessLineNeverMatches", "[S]\r\nK\r\n", "S", "K", FALSE, "dflt"},
    {"LastLineWithoutLineEnd", "[S]\r\nK=v", "S", "K", TRUE, "v"},
    {"HeaderWithoutCloseEndsParsing", "[S\r\nK=v\r\n", "S", "K", FALSE, "dflt"},
    {"NullSectionGivesDefault", "[S]\r\nK=v\r\n", nullptr, "K", FALSE, "dflt"},
};

class DataFileLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(DataFileLookup, GivesValueOrDefault)
{
    const LookupCase& c = GetParam();
    CDataFile file;
    ASSERT_TRUE(file.Parse(c.text, strlen(c.text)));
    char buffer[64] = "?";
    EXPECT_EQ(c.found, file.GetString(c.section, c.key, "dflt", buffer, sizeof buffer));
    EXPECT_STREQ(c.value, buffer);
}

INSTANTIATE_TEST_SUITE_P(Texts, DataFileLookup, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });

TEST(DataFile, GetIntFollowsAtolAndEmptyValueGivesZero)
{
    const char text[] = "[Props]\r\nNormBean=\r\nA= -12x\r\nB=junk\r\nC=99999999999\r\n";
    CDataFile file;
    ASSERT_TRUE(file.Parse(text, strlen(text)));
    EXPECT_EQ(0, file.GetInt("Props", "NormBean", 1));
    EXPECT_EQ(-12, file.GetInt("Props", "A", 1));
    EXPECT_EQ(0, file.GetInt("Props", "B", 1));
    EXPECT_EQ(2147483647, file.GetInt("Props", "C", 1));
    EXPECT_EQ(7, file.GetInt("Props", "Missing", 7));
}

TEST(DataFile, LongValueIsCutToTheBuffer)
{
    const char text[] = "[S]\r\nK=abcdefghijklmnopqrstuvwxyz0123\r\n";
    CDataFile file;
    ASSERT_TRUE(file.Parse(text, strlen(text)));
    char buffer[20];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_TRUE(file.GetString("S", "K", nullptr, buffer, sizeof buffer));
    EXPECT_STREQ("abcdefghijklmnopqrs", buffer);
}

TEST(DataFile, ReadsNoByteBeyondTheGivenSize)
{
    // The size stops inside the value: nothing after it may be seen.
    const char text[] = "[S]\r\nK=12345";
    CDataFile file;
    ASSERT_TRUE(file.Parse(text, 8));
    char buffer[16] = {};
    EXPECT_TRUE(file.GetString("S", "K", nullptr, buffer, sizeof buffer));
    EXPECT_STREQ("1", buffer);
}

TEST(DataFile, SaveWritesCommentsBackAsKeylessLines)
{
    const char* path = "datafile_roundtrip.tmp";
    const char text[] = "[Maps]\r\n;comment\r\nName=Lake\r\nEmpty=\r\n[Props]\r\nNormBean=2\r\n";
    ASSERT_TRUE(WriteFileText(path, text));

    CDataFile file;
    ASSERT_TRUE(file.Load(path, FALSE));
    ASSERT_TRUE(file.Save(nullptr));
    const std::string back = ReadFileText(path);
    remove(path);
    EXPECT_EQ(std::string(text), back);
}

TEST(DataFile, LoadOfMissingFileFailsOrCreates)
{
    const char* path = "datafile_missing.tmp";
    remove(path);
    CDataFile file;
    EXPECT_FALSE(file.Load(path, FALSE));
    EXPECT_TRUE(file.Load(path, TRUE));
    FILE* f = fopen(path, "rb");
    EXPECT_TRUE(f);
    if (f)
        fclose(f);
    remove(path);
    EXPECT_FALSE(file.Load(nullptr, TRUE));
}

#ifdef _WIN32
// A file that another program holds open is neither emptied by a load that may create it nor
// rewritten in place by a save: it keeps its bytes, and no temporary is left beside it.
TEST(DataFile, FileHeldOpenKeepsItsBytes)
{
    const std::string original = "[Maps]\r\nName=Lake\r\n";
    struct Case {
        const char* what;
        DWORD sharing;  // of the other program's handle, which reads the file
        BOOL (*act)(CDataFile& file, const char* path);
        BOOL result;
    };
    const Case cases[] = {
        {"load that may create, file not shared for reading", FILE_SHARE_WRITE,
         [](CDataFile& file, const char* path) { return file.Load(path, TRUE); }, TRUE},
        {"save, file not shared for renaming", FILE_SHARE_READ | FILE_SHARE_WRITE,
         [](CDataFile& file, const char* path) {
             const char text[] = "[Maps]\r\nName=Sea\r\n";
             file.Parse(text, strlen(text));
             return file.Save(path);
         },
         FALSE},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder / "0001.map";
        ASSERT_TRUE(WriteFileText(path, original));
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held) << c.what;
        CDataFile file;
        EXPECT_EQ(c.result, c.act(file, path.c_str())) << c.what;
        CloseHandle(held);
        EXPECT_EQ(original, ReadFileText(path)) << c.what;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"0001.map"}) << c.what;
    }
}
#endif

}  // namespace
