// The game's common helpers: dglog.txt records byte for byte (GBK text), the appending writer,
// the program folder and the name tables.
#include "stdafx.h"

#include "TestLog.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

const std::string kSeparator(60, '=');

// The record as the log holds it, with the labels spelt in GBK bytes.
std::string ExpectedRecord(const char* time, const char* file, const char* line, const char* function,
                           const char* description)
{
    return kSeparator + "\r\n" + "\xC8\xD5\xC6\xDA: " + time + "\r\n" + "\xCE\xC4\xBC\xFE: " + file + "\r\n" +
           "\xD0\xD0\xCA\xFD: " + line + "\r\n" + "\xBA\xAF\xCA\xFD: " + function + "\r\n" +
           "\xCB\xB5\xC3\xF7: " + description + "\r\n" + kSeparator + "\r\n\r\n";
}

TEST(ErrorLog, RecordIsTheFixedFormatInGbk)
{
    char record[kErrorLogRecordSize];
    size_t n = FormatErrorLogAt(record, {2026, 3, 7, 9, 5, 1}, "DG_ERROR", "KOZuriz", 1509, "VC.Net?");
    EXPECT_EQ(Hex(ExpectedRecord("2026-03-07 09:05:01", "KOZuriz", "1509", "VC.Net?", "DG_ERROR")),
              Hex(std::string(record, n)));

    n = FormatErrorLogAt(record, {2026, 12, 31, 23, 59, 59}, "load image error", "ZurizDlg", 7, "");
    EXPECT_EQ(ExpectedRecord("2026-12-31 23:59:59", "ZurizDlg", "7", "", "load image error"), std::string(record, n));
}

TEST(ErrorLog, LongRecordIsCutTo1023Bytes)
{
    std::string description(3000, 'd');
    char record[kErrorLogRecordSize];
    size_t n = FormatErrorLogAt(record, {2026, 1, 1, 0, 0, 0}, description.c_str(), "KOZuriz", 1, "");
    EXPECT_EQ(kErrorLogRecordSize - 1, n);
    EXPECT_EQ('\0', record[n]);
}

LogTime Now()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

TEST(ErrorLog, WriterAppendsTheRecordWithPlainCrLf)
{
    long before = ErrorLogSize();
    LogTime start = Now();
    WriteErrorLog("MapErr", "ZurizDlg", 2107, "VC.Net?");
    LogTime end = Now();
    std::string appended = ErrorLogSince(before);
    char a[kErrorLogRecordSize], b[kErrorLogRecordSize];
    size_t na = FormatErrorLogAt(a, start, "MapErr", "ZurizDlg", 2107, "VC.Net?");
    size_t nb = FormatErrorLogAt(b, end, "MapErr", "ZurizDlg", 2107, "VC.Net?");
    // Found rather than equal: another test program beside this one may append at the same time.
    EXPECT_TRUE(appended.find(std::string(a, na)) != std::string::npos ||
                appended.find(std::string(b, nb)) != std::string::npos)
        << appended;
    EXPECT_EQ(std::string::npos, appended.find("\r\r"));
}

// On Windows the log is dglog.txt in the program's folder, joined by a backslash, unless a
// folder was given (this program's scratch log).
TEST(ErrorLog, LiesInTheProgramsFolderOrTheOneGiven)
{
    SetErrorLogFolder(nullptr);
    const std::string programs = ErrorLogPath();
    SetErrorLogFolder(theScratchErrorLog.path.c_str());
    EXPECT_EQ(TestBinFolder() + "\\dglog.txt", programs);
    EXPECT_EQ(theScratchErrorLog.path + "\\dglog.txt", ErrorLogPath());
}

TEST(ExeFolder, IsTheProgramsFolderWithoutBackslash)
{
    char folder[MAX_PATH] = {};
    GetExeFolder(folder);
    EXPECT_EQ(TestBinFolder(), folder);
}

TEST(NameTables, HoldTheKeysInTheirOrder)
{
    EXPECT_STREQ("NONE", PropNameTable[0]);
    EXPECT_STREQ("WATER", PropNameTable[3]);
    EXPECT_STREQ("HEADFIRE", PropNameTable[14]);
    EXPECT_STREQ("FIRE", PropNameTable[17]);
    EXPECT_STREQ("", PropNameTable[18]);
    EXPECT_EQ("cbf9d3d0b6d4cad6b3a4b6c8bcd3d2bb", Hex(PropLabelTable[1]));
    EXPECT_STREQ("BALK_DOOR", SoundEventTable[9]);
    EXPECT_STREQ("ZURIZ_BEND", SoundEventTable[23]);
    EXPECT_STREQ("START_CLOCK", SoundEventTable[30]);
    EXPECT_STREQ("Prop", KeySettingNames[0]);
    EXPECT_STREQ("OnlyLeftRight", KeySettingNames[14]);
    EXPECT_STREQ("ShowHelp", KeySettingNames[17]);
}

}  // namespace
