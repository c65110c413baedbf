// LangRsc.ini look-ups, the port-80 table, path macros and registry texts, over a share
// folder and registry key of the test's own.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestProgram.h"
#include "ClientEnv.h"
#include "EnvFixture.h"

namespace {

class LangRsc : public testing::Test {
protected:
    void SetUp() override
    {
        share_ = TestBinFolder() + "\\langrsc-" + std::to_string(::GetCurrentProcessId());
        std::filesystem::create_directories(share_);
        std::ofstream ini(share_ + "\\LangRsc.ini");
        ini << "[String]\n29901=notice text\n[URL]\nHome=http://home.cn\n[P80Port]\n80=8000\n"
               "[WorldPath]\nLRCmaps=D:\\maps\n";
        ini.close();
        registry_.SetPath("share", share_);       // the share folder ...
        registry_.SetPath("Share", share_);       // ... and the Share profile (same key)
        registry_.SetPath("Zuriz", "E:\\zuriz");  // the application folder
    }
    void TearDown() override { std::filesystem::remove_all(share_); }
    EnvRegistry registry_;
    std::string share_;
};

std::string Expand(const char* path, int* result)
{
    char buffer[MAX_PATH];
    lstrcpynA(buffer, path, MAX_PATH);
    *result = ExpandPathMacros(buffer);
    return buffer;
}

}  // namespace

TEST_F(LangRsc, LookUps)
{
    EXPECT_EQ(std::string(ShareFolder()), share_);
    EXPECT_EQ(std::string(LangRscString(29901)), "notice text");
    EXPECT_EQ(std::string(LangRscString(1)), "");
    EXPECT_EQ(std::string(LangRscUrl("Home")), "http://home.cn");
    // The test program's folder has no sibling Share: the share folder's file answers.
    EXPECT_EQ(LookupP80Port(80), 8000);
    EXPECT_EQ(LookupP80Port(81), 0);
}

TEST_F(LangRsc, PathMacrosTable)
{
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    struct Case {
        const char* path;
        int result;
        std::string expected;
    } cases[] = {
        {"%LRCmaps%\\x", 1, "D:\\maps\\x"},
        {"%LRCnone%\\x", 1, "\\x"},
        {"a\\%LRCmaps%\\x", 0, "a\\%LRCmaps%\\x"},
        {"%LRCmaps\\x", 0, "%LRCmaps\\x"},
        {"%ROOM%\\a;%room%\\b", 1, share_ + "\\a;" + share_ + "\\b"},
        {"%game%\\m.dat", 1, "E:\\zuriz\\m.dat"},
        {"%advert%\\1.gif", 1, share_ + "\\Advert\\1.gif"},
        {"%SYSTEM%\\x.dll", 1, std::string(system, n) + "\\x.dll"},
        {"%game%\\%room%", 1, "%game%\\" + share_},  // only the first marker of the list
        {"c:\\plain", 0, "c:\\plain"},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(Expand(c.path, &result), c.expected) << c.path;
        EXPECT_EQ(result, c.result) << c.path;
    }
}

TEST_F(LangRsc, RegistryTextWithoutTerminatorIsCutInside)
{
    // A value stored without its NUL.
    HKEY key = nullptr;
    const std::string name = registry_.Base() + "\\raw";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 3);
    RegCloseKey(key);
    EXPECT_EQ(std::string(RegReadString(name.c_str(), "Path", "d")), "abc");
    EXPECT_EQ(std::string(RegReadString(name.c_str(), "Nothing", "d")), "d");
    EXPECT_EQ(std::string(registry_.App().GetProfileString("", "Missing", "x")), "x");
    EXPECT_TRUE(registry_.App().WriteProfileInt("Opt", "N", 42));
    EXPECT_EQ(registry_.App().GetProfileInt("Opt", "N", 0), 42u);
}

namespace {

// The default value of HKEY_CLASSES_ROOT\key, empty when missing.
std::string ClassesDefault(const std::string& key)
{
    char value[512] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return "";
    return value;
}

}  // namespace

// Folders with blanks: every command keeps its program in one piece, and the document too.
TEST_F(LangRsc, FileTypeCommandsQuoteTheProgramAndTheDocument)
{
    registry_.SetPath("share", "C:\\Orvandelle Games\\share");
    registry_.SetPath("Zuriz", "E:\\zuriz game");
    const std::string suffix = "ZurizTest" + std::to_string(GetCurrentProcessId());
    const std::string progId = "Orvandelle." + suffix;
    const std::string extension = ".zzt" + std::to_string(GetCurrentProcessId());
    using Register = BOOL (*)(LPCSTR, LPCSTR, LPCSTR, LPCSTR, int, BOOL, BOOL);
    struct Case {
        const char* name;
        Register reg;
        BOOL printTo;
        std::string open, print;  // print: what the print key holds in the end
    } cases[] = {
        {"through run.exe", RegisterFileType, FALSE, "\"C:\\Orvandelle Games\\share\\run.exe\" Zuriz \"%1\"",
         "\"C:\\Orvandelle Games\\share\\run.exe\" Zuriz /p \"%1\""},
        {"through run.exe, print-to", RegisterFileType, TRUE, "\"C:\\Orvandelle Games\\share\\run.exe\" Zuriz \"%1\"",
         "\"C:\\Orvandelle Games\\share\\run.exe\" Zuriz /pt \"%1\" \"%2\" \"%3\" \"%4\""},
        {"direct", RegisterFileTypeDirect, FALSE, "\"E:\\zuriz game\\Zuriz\" \"%1\"",
         "\"E:\\zuriz game\\Zuriz\" /p \"%1\""},
        {"direct, print-to", RegisterFileTypeDirect, TRUE, "\"E:\\zuriz game\\Zuriz\" \"%1\"",
         "\"E:\\zuriz game\\Zuriz\" /pt \"%1\" \"%2\" \"%3\" \"%4\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.reg(suffix.c_str(), "Zuriz", "a zuriz file", extension.c_str(), 2, TRUE, c.printTo));
        // The key layout stays as it was.
        EXPECT_EQ(ClassesDefault(progId), "a zuriz file");
        EXPECT_EQ(ClassesDefault(progId + "\\DefaultIcon"), "E:\\zuriz game\\Zuriz_Res.Dll,2");
        EXPECT_EQ(ClassesDefault(extension), progId);
        const std::string open = ClassesDefault(progId + "\\Shell\\Open\\Command");
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(ClassesDefault(progId + "\\Shell\\Print\\Command"), c.print);
        // As the shell splits it: the program is the first piece whole, the document the last.
        int count = 0;
        const std::wstring wide(open.begin(), open.end());
        LPWSTR* pieces = CommandLineToArgvW(wide.c_str(), &count);
        ASSERT_NE(pieces, nullptr);
        ASSERT_GE(count, 2);
        const std::string program = open.substr(1, open.find('"', 1) - 1);
        EXPECT_EQ(std::wstring(pieces[0]), std::wstring(program.begin(), program.end()));
        EXPECT_EQ(std::wstring(pieces[count - 1]), L"%1");
        LocalFree(pieces);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, progId.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, extension.c_str());
    }
}
