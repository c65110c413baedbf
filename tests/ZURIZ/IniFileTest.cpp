// CIniFile: its parser as one table of texts and lookups, the setters and name lists, and the
// safe save through path.x and path.y, also when a step of it fails.
#include "IniFile.h"

#include "FileText.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // nullptr: not found (the default comes back)
};

const ParseCase kParses[] = {
    {"CrLf", "[A]\r\nk=v\r\n", "A", "k", "v"},
    {"LfOnly", "[A]\nk=v\n", "A", "k", "v"},
    {"CrOnly", "[A]\rk=v\r", "A", "k", "v"},
    {"CommentCutsValue", "[A]\r\nName = Red ; old value\r\n", "A", "Name", "Red"},
    {"EmptyValueIgnored", "[A]\r\nk=\r\n", "A", "k", nullptr},
    {"ValueOnlyCommentIgnored", "[A]\r\nk= ;x\r\n", "A", "k", nullptr},
    {"EmptyKeyIgnored", "[A]\r\n =v\r\n", "A", "", nullptr},
    {"CommentLine", "[A]\r\n;k=v\r\n", "A", ";k", nullptr},
    {"NoEquals", "[A]\r\nk v\r\n", "A", "k v", nullptr},
    {"CaseFoldedMerge", "[Sec]\r\na=1\r\n[SEC]\r\nb=2\r\n", "sec", "b", "2"},
    {"LastValueWins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "2"},
    {"KeysBeforeHeader", "top=1\r\n[A]\r\nk=v\r\n", nullptr, "top", "1"},
    {"UnnamedDoesNotHideNamed", "top=1\r\n[A]\r\nk=v\r\n", "A", "k", "v"},
    {"NamedRequestSkipsUnnamed", "top=1\r\n", "", "top", nullptr},
    {"HeaderSpacesTrimmed", "[  A  ] tail\r\nk=v\r\n", "A", "k", "v"},
    {"HeaderWithoutCloseKeepsSection", "[A]\r\n[B\r\nk=v\r\n", "A", "k", "v"},
    {"EmptyHeaderKeepsSection", "[A]\r\n[ ]\r\nk=v\r\n", "A", "k", "v"},
    {"TabsAreText", "[A]\r\n\tk=v\r\n", "A", "\tk", "v"},
    {"LastLineWithoutEnd", "[A]\r\nk=v", "A", "k", "v"},
    {"EqualsInValue", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
};

class IniParse : public testing::TestWithParam<ParseCase> {};

TEST_P(IniParse, FindsWhatTheTextSays)
{
    const ParseCase& c = GetParam();
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromMemory(c.text, strlen(c.text)));
    char buffer[64] = {};
    ini.GetString(c.section, c.key, "dflt", buffer, sizeof buffer);
    EXPECT_STREQ(c.value ? c.value : "dflt", buffer);
}

INSTANTIATE_TEST_SUITE_P(Texts, IniParse, testing::ValuesIn(kParses),
                         [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST(IniFile, LastLineLongerThanAnyLineBufferIsReadWhole)
{
    std::string value(10000, 'v');
    std::string text = "[A]\r\nk=" + value;
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromMemory(text.data(), text.size()));
    std::string out(20000, '\0');
    EXPECT_EQ(10001, ini.GetString("A", "k", nullptr, out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(value, out.c_str());
}

TEST(IniFile, GetStringCountsTheTerminatorAndCuts)
{
    const char text[] = "[A]\r\nk=hello\r\n";
    CIniFile ini;
    ini.LoadFromMemory(text, strlen(text));
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(0, ini.GetString("A", "k", "d", buffer, 0));
    EXPECT_EQ(1, ini.GetString("A", "k", "d", buffer, 1));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(4, ini.GetString("A", "k", "d", buffer, 4));
    EXPECT_STREQ("hel", buffer);
    EXPECT_EQ(0, ini.GetString("A", "missing", nullptr, buffer, 8));
    EXPECT_EQ(2, ini.GetString("A", "missing", "d", buffer, 8));
    EXPECT_EQ(42, ini.GetInt("A", "missing", 42));
}

TEST(IniFile, SettersFormatAndOrderTheText)
{
    CIniFile ini;
    ini.SetString("Pos", "x", "10");
    ini.SetInt("Pos", "y", -5);
    ini.SetString(nullptr, "top", "1");
    ini.SetString("Key", "Left", "37");
    ini.SetString("POS", "X", "11");
    ini.SetString("Pos", nullptr, "ignored");
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(-5, ini.GetInt("pos", "Y", 0));
    EXPECT_EQ("top=1\r\n\r\n[Pos]\r\nx=11\r\ny=-5\r\n\r\n[Key]\r\nLeft=37\r\n", ini.FormatText());
}

TEST(IniFile, NameListsStopWhereTheBufferEnds)
{
    const char text[] = "u=1\r\n[One]\r\na=1\r\nbb=2\r\n[Two]\r\n";
    CIniFile ini;
    ini.LoadFromMemory(text, strlen(text));
    char buffer[32];
    // The unnamed section is never listed; a section without keys is.
    ASSERT_EQ(9, ini.GetSectionNames(buffer, sizeof buffer));
    EXPECT_EQ(0, memcmp("One\0Two\0\0", buffer, 9));
    ASSERT_EQ(5, ini.GetSectionNames(buffer, 5));  // "One" fits, then one byte is left for one NUL
    EXPECT_EQ(0, memcmp("One\0\0", buffer, 5));
    ASSERT_EQ(6, ini.GetKeyNames("one", buffer, sizeof buffer));
    EXPECT_EQ(0, memcmp("a\0bb\0\0", buffer, 6));
    // "bb" needs 4 bytes but only 3 remain after "a": two NULs end the list.
    ASSERT_EQ(4, ini.GetKeyNames("one", buffer, 5));
    EXPECT_EQ(0, memcmp("a\0\0\0", buffer, 4));
    EXPECT_EQ(0, ini.GetKeyNames("Two", buffer, sizeof buffer));
    EXPECT_EQ(0, ini.GetSectionNames(buffer, 1));
}

// A scratch folder of its own for the file tests, emptied before and after.
class IniFileOnDisk : public testing::Test {
protected:
    std::filesystem::path dir = "inifile_scratch";
    std::string path = (dir / "local.ini").string();

    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static void Write(const std::string& file, const std::string& text) { ASSERT_TRUE(WriteFileText(file, text)); }
    static std::string Read(const std::string& file) { return Exists(file) ? ReadFileText(file) : "<missing>"; }
    static bool Exists(const std::string& file) { return std::filesystem::exists(file); }
};

TEST_F(IniFileOnDisk, SaveKeepsThePreviousContentInY)
{
    Write(path, "[Pos]\nx=1\n");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    EXPECT_TRUE(ini.Save());  // nothing changed: nothing written
    EXPECT_FALSE(Exists(path + ".y"));

    ini.SetInt("Pos", "x", 2);
    ASSERT_TRUE(ini.Save());
    ini.SetInt("Pos", "x", 3);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("\r\n[Pos]\r\nx=3\r\n", Read(path));
    EXPECT_EQ("\r\n[Pos]\r\nx=2\r\n", Read(path + ".y"));
    EXPECT_FALSE(Exists(path + ".x"));

    CIniFile again;
    ASSERT_TRUE(again.LoadFromFile(path.c_str()));
    EXPECT_EQ(3, again.GetInt("Pos", "x", 0));
}

TEST_F(IniFileOnDisk, PendingChangesGoToTheirOwnFileOnReload)
{
    std::string other = (dir / "other.ini").string();
    Write(path, "[A]\r\nk=1\r\n");
    Write(other, "[B]\r\nk=2\r\n");
    {
        CIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
        ini.SetInt("A", "k", 5);
        ASSERT_TRUE(ini.LoadFromFile(other.c_str()));
        EXPECT_EQ(2, ini.GetInt("B", "k", 0));
        EXPECT_FALSE(ini.IsDirty());
    }
    EXPECT_EQ("\r\n[A]\r\nk=5\r\n", Read(path));
    EXPECT_EQ("[B]\r\nk=2\r\n", Read(other));
}

// A reload of the file that the pending change belongs to reads that change back, and the next
// save keeps it.
TEST_F(IniFileOnDisk, AReloadOfTheSameFileKeepsThePendingChange)
{
    Write(path, "[A]\r\nk=old\r\n");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    ini.SetString("A", "k", "first");
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    char value[16] = {};
    ini.GetString("A", "k", "", value, sizeof value);
    EXPECT_STREQ("first", value);
    ini.SetString("A", "n", "second");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ("\r\n[A]\r\nk=first\r\nn=second\r\n", Read(path));
}

TEST_F(IniFileOnDisk, DestructorWritesPendingChangesAndSaveNowKeepsTheFlag)
{
    Write(path, "[A]\r\nk=1\r\n");
    {
        CIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
        ASSERT_TRUE(ini.SaveNow());
        EXPECT_FALSE(ini.IsDirty());
        ini.SetInt("A", "k", 9);
    }
    EXPECT_EQ("\r\n[A]\r\nk=9\r\n", Read(path));
}

TEST_F(IniFileOnDisk, MissingFileFailsAndLeavesTheObjectEmpty)
{
    CIniFile ini;
    ini.SetString("A", "k", "v");
    EXPECT_FALSE(ini.LoadFromFile(path.c_str()));
    char buffer[8] = {};
    EXPECT_EQ(2, ini.GetString("A", "k", "d", buffer, sizeof buffer));
}

// Each case blocks one step of the replacement with a folder (not empty) where a file must go.
struct SaveFailure {
    const char* name;
    const char* blockedSuffix;
};

class IniSaveFailure : public IniFileOnDisk, public testing::WithParamInterface<SaveFailure> {};

TEST_P(IniSaveFailure, LeavesTheOriginalWholeAndNoTemporary)
{
    const std::string original = "[A]\r\nk=1\r\n";
    Write(path, original);
    std::string blocked = path + GetParam().blockedSuffix;
    ASSERT_TRUE(std::filesystem::create_directory(blocked));
    Write(blocked + "/inside", "x");

    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    ini.SetInt("A", "k", 2);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(original, Read(path));
    if (std::string(GetParam().blockedSuffix) != ".x") {
        EXPECT_FALSE(Exists(path + ".x"));
    }

    std::filesystem::remove_all(blocked);
    EXPECT_TRUE(ini.Save());  // still dirty: the next save writes
    EXPECT_EQ("\r\n[A]\r\nk=2\r\n", Read(path));
}

const SaveFailure kSaveFailures[] = {
    {"NewContentCannotBeCreated", ".x"},
    {"PreviousCopyCannotBeDeleted", ".y"},
};

INSTANTIATE_TEST_SUITE_P(Steps, IniSaveFailure, testing::ValuesIn(kSaveFailures),
                         [](const testing::TestParamInfo<SaveFailure>& i) { return std::string(i.param.name); });

// A folder (not empty) where path.x must go makes every save fail. After a save that failed,
// neither the destructor nor the load of another file may write an emptied object over a file: both keep what they
// held, and the changes stay pending.
TEST_F(IniFileOnDisk, FailedSaveKeepsContentUntilALaterSaveWrites)
{
    const std::string other = (dir / "other.ini").string();
    const std::string original = "[A]\r\nk=1\r\n", otherText = "[B]\r\nk=2\r\n";
    const std::string blocked = path + ".x";
    struct Step {
        const char* name;
        bool loadOther;  // else the object is cleared and destroyed
    };
    for (const Step step : {Step{"Destructor", false}, Step{"LoadOfAnotherFile", true}}) {
        Write(path, original);
        Write(other, otherText);
        ASSERT_TRUE(std::filesystem::create_directory(blocked));
        Write(blocked + "/inside", "x");  // not empty, so a failed save cannot remove it
        {
            CIniFile ini;
            ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
            ini.SetInt("A", "k", 2);
            EXPECT_FALSE(ini.Save()) << step.name;
            if (step.loadOther) {
                ASSERT_TRUE(ini.LoadFromFile(other.c_str()));
                EXPECT_EQ(2, ini.GetInt("B", "k", 0)) << step.name;
                EXPECT_FALSE(ini.IsDirty()) << step.name;
            } else {
                ini.Clear();
                EXPECT_TRUE(ini.IsDirty()) << step.name;
                EXPECT_EQ(2, ini.GetInt("A", "k", 0)) << step.name;
            }
        }
        EXPECT_EQ(original, Read(path)) << step.name;
        EXPECT_EQ(otherText, Read(other)) << step.name;
        std::filesystem::remove_all(blocked);
    }

    // Once the way is clear again, the kept changes are what the next save writes.
    Write(path, original);
    ASSERT_TRUE(std::filesystem::create_directory(blocked));
    Write(blocked + "/inside", "x");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    ini.SetInt("A", "k", 3);
    ini.Clear();
    std::filesystem::remove_all(blocked);
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ("\r\n[A]\r\nk=3\r\n", Read(path));
}

#ifdef _WIN32
TEST_F(IniFileOnDisk, OriginalHeldOpenCannotBeMovedAndStaysWhole)
{
    const std::string original = "[A]\r\nk=1\r\n";
    Write(path, original);
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path.c_str()));
    ini.SetInt("A", "k", 2);
    // Another program holds the file open without letting it be renamed.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    BOOL saved = ini.Save();
    CloseHandle(held);
    EXPECT_FALSE(saved);
    EXPECT_EQ(original, Read(path));
    EXPECT_FALSE(Exists(path + ".x"));
}
#endif

TEST(IniFile, SaveWithoutAFileFails)
{
    CIniFile ini;
    const char text[] = "[A]\r\nk=1\r\n";
    ini.LoadFromMemory(text, strlen(text));
    EXPECT_TRUE(ini.Save());  // clean
    ini.SetString("A", "k", "2");
    EXPECT_FALSE(ini.Save());
}

}  // namespace
