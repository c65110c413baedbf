// The chat controls' version record: the gate of the newer calls by the located file's
// version, version texts parsed and compared, version strings, and the checks of Locate and
// ReadVersion (paths that do not fit, broken version blocks).
#include <gtest/gtest.h>

#include <cstring>

#include "CKOChat.h"
#include "CKOChatEx.h"
#include "CKOVersionInfo.h"
#include "ChatHostFixture.h"
#include "TempFolder.h"

namespace {

std::vector<int> CalledIds(const std::vector<std::string>& lines)
{
    std::vector<int> ids;
    for (const std::string& line : lines) {
        const size_t id = line.find(' ', line.find(' ') + 1) + 1;
        ids.push_back(std::atoi(line.c_str() + id));
    }
    return ids;
}

}  // namespace

class ChatVersion : public ChatHostTest {};

TEST_F(ChatVersion, NewerCallsFollowTheLocatedFilesVersion)
{
    TempFolder empty;
    struct Case {
        std::string folder;
        bool first, second;  // 2.5.1.29 and 2.5.1.30 reached
    };
    const std::vector<Case> cases = {
        {ChatFilesFolder("v2.5.1.29"), true, false},
        {ChatFilesFolder("v2.5.1.30"), true, true},
        {ChatFilesFolder("v2.5.0.99"), false, false},
        {ChatFilesFolder("none"), false, false},
        {empty.path, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        registry_.SetPath("Share", c.folder);
        CKOChatEx chatEx;
        CKOChat chat;
        ASSERT_TRUE(chatEx.CreateControl(CKOChatEx::kClassId, nullptr, 0, CRect(0, 0, 10, 10), &host_, 1));
        ASSERT_TRUE(chat.CreateControl(CKOChat::kClassId, nullptr, 0, CRect(0, 0, 10, 10), &host_, 2));
        log_.Take();
        const std::vector<BOOL> results = {chatEx.Call81(1),  chatEx.Call82("a"),  chatEx.Call83(1),
                                           chatEx.Call84(),   chatEx.Call85(TRUE), chatEx.Call86(TRUE),
                                           chat.Call70(TRUE), chat.Call71("b"),    chat.Call72(),
                                           chat.Call73(TRUE), chat.Call74(TRUE)};
        const BOOL f = c.first, s = c.second;
        EXPECT_EQ(results, (std::vector<BOOL>{f, f, f, s, s, s, f, f, s, s, s}));
        std::vector<int> expected;
        if (c.first)
            expected.insert(expected.end(), {81, 82, 83});
        if (c.second)
            expected.insert(expected.end(), {84, 85, 86});
        if (c.first)
            expected.insert(expected.end(), {70, 71});
        if (c.second)
            expected.insert(expected.end(), {72, 73, 74});
        EXPECT_EQ(CalledIds(log_.TakeCalls()), expected);
    }
}

TEST_F(ChatVersion, LocateReadsTheFileInTheSharedFolder)
{
    CKOVersionInfo info;
    ASSERT_EQ(info.Locate("KOChatEx.dll", nullptr), 1);
    EXPECT_EQ(std::string(info.m_path), ChatFilesFolder("v2.5.1.30") + "\\KOChatEx.dll");
    EXPECT_EQ(std::string(info.m_versionText), "2.5.1.30");
    EXPECT_EQ((std::vector<WORD>{info.m_major, info.m_minor, info.m_release, info.m_build}),
              (std::vector<WORD>{2, 5, 1, 30}));
    // Another subkey; a missing subkey or file fails.
    registry_.SetPath("Other", ChatFilesFolder("v2.5.1.29"));
    ASSERT_EQ(info.Locate("KOChat.dll", "Other"), 1);
    EXPECT_EQ(std::string(info.m_versionText), "2.5.1.29");
    EXPECT_EQ(info.Locate("KOChat.dll", "Missing"), 0);
    EXPECT_EQ(info.Locate("Absent.dll", ""), 0);
    EXPECT_STREQ(info.m_versionText, "");
    EXPECT_EQ(info.m_block, nullptr);
}

TEST_F(ChatVersion, PathsThatDoNotFitFail)
{
    CKOVersionInfo info;
    // Folder and name over 259 bytes: never cut into the path of another file.
    const std::string folder = "C:\\" + std::string(250, 'f');
    registry_.SetPath("Share", folder);
    EXPECT_EQ(info.Locate("KOChatEx.dll", nullptr), 0);
    // A registry text longer than the folder's buffer.
    registry_.SetPath("Share", std::string(300, 'g'));
    EXPECT_EQ(info.Locate("KOChatEx.dll", nullptr), 0);
    char out[MAX_PATH];
    EXPECT_FALSE(CKOVersionInfo::RegGamePath("Share", out));
    EXPECT_STREQ(out, "");
    registry_.SetPath("Share", "C:\\shared");
    ASSERT_TRUE(CKOVersionInfo::RegGamePath("Share", out));
    EXPECT_STREQ(out, "C:\\shared");
}

TEST_F(ChatVersion, ReadVersionRefusesABrokenFixedBlock)
{
    TempFolder folder;
    std::vector<uint8_t> bytes = ReadFileData(ChatFilesFolder("v2.5.1.30") + "\\KOChatEx.dll");
    const uint8_t signature[4] = {0xBD, 0x04, 0xEF, 0xFE};
    auto at = std::search(bytes.begin(), bytes.end(), signature, signature + 4);
    ASSERT_NE(at, bytes.end());
    at[0] = 0;
    ASSERT_TRUE(WriteFileData(folder / "KOChatEx.dll", bytes));
    CKOVersionInfo info;
    ASSERT_EQ(info.ReadVersion((folder / "KOChatEx.dll").c_str()), 0);
    EXPECT_EQ(info.m_block, nullptr);
    EXPECT_STREQ(info.m_versionText, "");
    EXPECT_STREQ(info.m_path, "");
    EXPECT_EQ(info.m_major + info.m_minor + info.m_release + info.m_build, 0);
    // The running program's own file.
    ASSERT_EQ(info.ReadVersion(nullptr), 1);
    EXPECT_STREQ(info.m_versionText, "1.0.0.4");
}

TEST(ChatVersionText, ParsesFourNumbersByPointOrComma)
{
    const std::string longText = "1.2.3." + std::string(57, '0') + "45";  // 65 characters
    struct Case {
        const char* text;
        std::vector<WORD> words;
    };
    const std::vector<Case> cases = {
        {"2.5.1.30", {2, 5, 1, 30}}, {"2,5,1,30", {2, 5, 1, 30}}, {"2.5", {2, 5, 0, 0}},
        {"", {0, 0, 0, 0}},          {nullptr, {0, 0, 0, 0}},     {"2.5,1.3", {2, 5, 3, 0}},
        {"7", {7, 0, 0, 0}},         {"1.2.3.4.5", {1, 2, 3, 4}}, {longText.c_str(), {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        WORD out[4] = {9, 9, 9, 9};
        CKOVersionInfo::ParseVersionText(c.text, out);
        EXPECT_EQ(std::vector<WORD>(out, out + 4), c.words);
    }
}

TEST(ChatVersionText, ComparesMajorFirst)
{
    struct Case {
        std::vector<WORD> record;
        const char* text;
        BOOL atLeast, equal;
    };
    const std::vector<Case> cases = {
        {{2, 5, 1, 30}, "2.5.1.30", TRUE, TRUE},  {{2, 5, 1, 30}, "2,5,1,30", TRUE, TRUE},
        {{2, 5, 1, 30}, "2.5.1.29", TRUE, FALSE}, {{2, 5, 1, 29}, "2.5.1.30", FALSE, FALSE},
        {{2, 6, 0, 0}, "2.5.1.30", TRUE, FALSE},  {{2, 5, 0, 99}, "2.5.1.30", FALSE, FALSE},
        {{3, 0, 0, 0}, "2.9.9.9", TRUE, FALSE},   {{0, 0, 0, 0}, "2.5.1.29", FALSE, FALSE},
        {{0, 0, 0, 0}, "", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKOVersionInfo info;
        info.m_major = c.record[0];
        info.m_minor = c.record[1];
        info.m_release = c.record[2];
        info.m_build = c.record[3];
        EXPECT_EQ(info.IsAtLeast(c.text), c.atLeast);
        EXPECT_EQ(info.IsEqual(c.text), c.equal);
    }
}

TEST_F(ChatVersion, VersionStringsByTranslation)
{
    struct Case {
        const char* label;
        const char* name;
        UINT language, codePage;
        const char* value;  // NULL: none
    };
    const std::vector<Case> cases = {
        {"v2.5.1.30", "InternalName", 0xFFFF, 0xFFFF, "KOChatEx"},
        {"v2.5.1.30", "InternalName", 0x0804, 0xFFFFF, "KOChatEx"},
        {"v2.5.1.30", "InternalName", 0x0804, 936, "KOChatEx"},
        {"v2.5.1.30", "InternalName", 0x0409, 1252, nullptr},
        {"v2.5.1.30", "FileDescription", 0xFFFF, 0xFFFF, nullptr},
        {"untranslated", "InternalName", 0xFFFF, 0xFFFF, nullptr},
        {"untranslated", "InternalName", 0x0804, 936, "KOChatEx"},
        {"none", "InternalName", 0xFFFF, 0xFFFF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.name + " " + std::to_string(c.language));
        CKOVersionInfo info;
        info.ReadVersion((ChatFilesFolder(c.label) + "\\KOChatEx.dll").c_str());
        const LPCSTR value = info.GetVersionString(c.name, c.language, c.codePage);
        if (c.value) {
            EXPECT_STREQ(value, c.value);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
}
