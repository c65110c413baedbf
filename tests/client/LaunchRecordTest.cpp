// The launch record's layout and its readers, driven in this process: the argument form
// and the shared-memory block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReadLaunchRecord.h"
#include "TempFolder.h"

namespace {

// The thirteen values of the argument form, in their order.
std::vector<std::string> ThirteenValues()
{
    return {"3",    "alice", "Alice", "login-text", "513",   "account-1", "10.1.2.3",
            "7000", "spare", "chat",  "66000",      "extra", "-5"};
}

BOOL ReadFromArgs(LaunchRecord& record, std::vector<std::string> values)
{
    std::vector<const char*> argv{"Zuriz.exe"};
    for (const std::string& v : values) argv.push_back(v.c_str());
    return ReadLaunchRecordFrom(record, static_cast<int>(argv.size()), argv.data());
}

LaunchRecord Filled(uint8_t byte)
{
    LaunchRecord r;
    std::memset(&r, byte, sizeof r);
    return r;
}

}  // namespace

TEST(LaunchRecordArgs, ThirteenValuesFillTheFieldsInOrder)
{
    LaunchRecord r = Filled(0xCC);
    ASSERT_TRUE(ReadFromArgs(r, ThirteenValues()));
    EXPECT_EQ(r.seat, 2u);  // the lobby's 3, held less one
    EXPECT_EQ(LaunchText(r.user), "alice");
    EXPECT_EQ(LaunchText(r.nick), "Alice");
    EXPECT_EQ(LaunchText(r.loginText), "login-text");
    EXPECT_EQ(r.loginWord, 513);
    EXPECT_EQ(LaunchText(r.account), "account-1");
    EXPECT_EQ(LaunchText(r.serverHost), "10.1.2.3");
    EXPECT_EQ(r.serverPort, 7000);
    EXPECT_EQ(LaunchText(r.spareText), "spare");
    EXPECT_EQ(LaunchText(r.chatText), "chat");
    EXPECT_EQ(r.chatWord, static_cast<uint16_t>(66000));  // stored in the field's width
    EXPECT_EQ(LaunchText(r.extraText), "extra");
    EXPECT_EQ(r.extraNumber, static_cast<uint32_t>(-5));
    EXPECT_EQ(r.lastArg, 0u);
    // Texts are zero-padded; padding and reserved bytes keep what they held.
    EXPECT_EQ(r.user[19], 0);
    EXPECT_EQ(r.padding[0], 0xCC);
    EXPECT_EQ(r.padding[1], 0xCC);
    EXPECT_EQ(r.reserved[0], 0xCC);
    EXPECT_EQ(r.reserved[3], 0xCC);
}

TEST(LaunchRecordArgs, FourteenthValueIsTheLastArgument)
{
    std::vector<std::string> values = ThirteenValues();
    values.push_back("123456");
    LaunchRecord r{};
    ASSERT_TRUE(ReadFromArgs(r, values));
    EXPECT_EQ(r.lastArg, 123456u);
}

TEST(LaunchRecordArgs, LongTextsAreCutToTheFieldLessOne)
{
    std::vector<std::string> values = ThirteenValues();
    values[1] = std::string(30, 'u');
    values[8] = std::string(300, 's');
    values[11] = "0123456789abcdefXYZ";
    LaunchRecord r = Filled(0xCC);
    ASSERT_TRUE(ReadFromArgs(r, values));
    EXPECT_EQ(LaunchText(r.user), std::string(19, 'u'));
    EXPECT_EQ(LaunchText(r.spareText), std::string(255, 's'));
    EXPECT_EQ(LaunchText(r.extraText), "0123456789abcde");
}

TEST(LaunchRecordArgs, NumbersReadLikeTheRuntime)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"42", 42},
                          {"  -7", -7},
                          {"+8", 8},
                          {"12abc", 12},
                          {"abc", 0},
                          {"", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(ParseLaunchNumber(c.text), c.value) << c.text;
    std::vector<std::string> values = ThirteenValues();
    values[0] = "x";  // seat 0 less one
    LaunchRecord r{};
    ASSERT_TRUE(ReadFromArgs(r, values));
    EXPECT_EQ(r.seat, 0xFFFFFFFFu);
}

TEST(LaunchRecordArgs, OtherCountsFailAndLeaveTheRecord)
{
    for (size_t count : {0u, 2u, 3u, 12u, 15u}) {
        std::vector<std::string> values = ThirteenValues();
        values.resize(count, "1");
        LaunchRecord r = Filled(0x5A);
        EXPECT_FALSE(ReadFromArgs(r, values)) << count;
        const LaunchRecord untouched = Filled(0x5A);
        EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0) << count;
    }
}

TEST(LaunchRecordText, AFieldWithoutTerminatorEndsAtTheFieldSize)
{
    LaunchRecord r = Filled('n');
    EXPECT_EQ(LaunchText(r.user).size(), sizeof r.user);
    EXPECT_EQ(LaunchText(r.spareText).size(), sizeof r.spareText);
    SetLaunchText(r.nick, "");
    EXPECT_EQ(LaunchText(r.nick), "");
}

namespace {

// A named block of the given size holding the start of a record, as the lobby makes it:
// in a temporary file, since Wine rounds a page-file block up to a whole page.
struct Block {
    const TempFolder folder;  // outlives the handles
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE h = nullptr;
    Block(const char* name, DWORD size, const LaunchRecord& record)
    {
        file = CreateFileA((folder / "block").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        h = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, size, name);
        if (!h)
            return;
        if (void* p = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, size)) {
            std::memcpy(p, &record, size < sizeof record ? size : sizeof record);
            UnmapViewOfFile(p);
        }
    }
    ~Block()
    {
        if (h)
            CloseHandle(h);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

LaunchRecord SampleRecord()
{
    LaunchRecord r = Filled(0);
    r.seat = 3;
    SetLaunchText(r.user, "bob");
    SetLaunchText(r.serverHost, "127.0.0.1");
    r.serverPort = 7001;
    r.reserved[2] = 0x77;
    std::memset(r.nick, 'k', sizeof r.nick);  // filled to the end, no terminator
    return r;
}

}  // namespace

TEST(LaunchRecordSharedMemory, AWholeBlockIsCopiedAndTheSeatHeldLessOne)
{
    const LaunchRecord sample = SampleRecord();
    const Block block("ZurizTestWholeBlock", sizeof sample, sample);
    ASSERT_TRUE(block.h);
    LaunchRecord r = Filled(0x11);
    const char* argv[] = {"Zuriz.exe", "ZurizTestWholeBlock"};
    ASSERT_TRUE(ReadLaunchRecordFrom(r, 2, argv));
    EXPECT_EQ(r.seat, 2u);
    LaunchRecord expected = sample;
    expected.seat = 2;
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
    EXPECT_EQ(LaunchText(r.nick), std::string(20, 'k'));
}

TEST(LaunchRecordSharedMemory, AShortOrMissingBlockFailsAndLeavesTheRecord)
{
    const Block shortBlock("ZurizTestShortBlock", 100, SampleRecord());
    ASSERT_TRUE(shortBlock.h);
    for (const char* name : {"ZurizTestShortBlock", "ZurizTestNoSuchBlock", ""}) {
        LaunchRecord r = Filled(0x22);
        EXPECT_FALSE(ReadLaunchRecordFromSharedMemory(r, name)) << name;
        const LaunchRecord untouched = Filled(0x22);
        EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0) << name;
    }
}
