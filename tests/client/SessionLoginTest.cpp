// The login against the stand-in server: the request byte for byte, the reply held until the
// table is full, the launch-argument form's seat, and the replies a server can send, as a
// table (blocks, code pages, lying counts and lengths, refusals, silence).
#include <memory>

#include "ClientEnv.h"
#include "LoginMessages.h"
#include "ReadLaunchRecord.h"
#include "RunProgram.h"
#include "SessionFixture.h"
#include "TestClient.h"
#include "TestProgram.h"

namespace {

using SessionLogin = SessionTest;

// The field comes back at its full width with its zero bytes, so it has to be compared with padded
// text and not with a bare name.
std::string Field(const BYTE* records, size_t index, size_t offset, size_t size)
{
    const BYTE* p = records + index * sizeof(LoginPlayerRecord) + offset;
    return std::string(reinterpret_cast<const char*>(p), size);
}

// The first word of a record holds the seat in its low half and the code page in its high half, so
// with code page 0 it equals the seat.
uint32_t FirstWord(const void* records, size_t index)
{
    return LoadU32(static_cast<const BYTE*>(records) + index * sizeof(LoginPlayerRecord));
}

std::string Padded(std::string text, size_t size)
{
    text.resize(size, '\0');
    return text;
}

TEST_F(SessionLogin, RequestGoesOutByteForByteAndTheSeatRecordsComeBack)
{
    ASSERT_TRUE(StartAndLogin());
    const std::vector<ReceivedFrame> logins = ReceivedOf(MSG_LOGIN);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body, AsString(LoginRequestBytes("alice", "acct", "hello", 7, 0)));

    EXPECT_EQ(playerCount_, 1);
    ASSERT_TRUE(records_);
    EXPECT_EQ(FirstWord(records_, 0), 0u);
    EXPECT_EQ(Field(static_cast<const BYTE*>(records_), 0, 4, 20), Padded("alice", 20));
    EXPECT_EQ(Field(static_cast<const BYTE*>(records_), 0, 24, 20), Padded("acct", 20));
    EXPECT_EQ(secondLength_, 0);
    EXPECT_EQ(thirdLength_, 0);
    EXPECT_EQ(theChatListValue, 2);
    // 1 is the result that means accepted, as in the table of replies below.
    EXPECT_EQ(client_.m_loginResult, 1u);
    EXPECT_FALSE(client_.IsReceiveEnabled());
    EXPECT_TRUE(SessionRecord::shown.empty());
}

TEST_F(SessionLogin, ReplyIsHeldUntilTheSecondPlayerIsIn)
{
    // The server is set for two players, so alice's login alone does not complete the table and
    // her reply is held back.
    run_ = std::make_unique<ServerRun>(2);
    ASSERT_TRUE(run_->opened);
    CGameServer* server = &run_->server;
    // Declared outside the helper so that bob's client outlives it and stays connected during the
    // checks.
    std::shared_ptr<TestClient> bob;
    int repliesBeforeBob = -1;
    // The login below blocks this thread, so bob has to join from another one. He waits until
    // alice's request is in, which makes the count of replies at that moment meaningful.
    helpers_.push_back(std::async(std::launch::async, [&, server] {
        // Giving up here leaves the count at -1, so the check for 0 fails instead of passing by
        // accident.
        if (!server->WaitForId(MSG_LOGIN, 1, kServerWaitMs))
            return;
        repliesBeforeBob = server->RepliesSent();
        bob = std::make_shared<TestClient>(server->Port());
        bob->Login("bob", 1, "bobby");
    }));
    LaunchRecord record = Record();
    ASSERT_TRUE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    // The login may return while bob's is still finishing; the helper's results are read only
    // after it has ended.
    helpers_.back().wait();
    EXPECT_EQ(repliesBeforeBob, 0);
    ASSERT_EQ(playerCount_, 2);
    const auto* records = static_cast<const BYTE*>(records_);
    EXPECT_EQ(FirstWord(records, 0), 0u);
    EXPECT_EQ(Field(records, 0, 4, 20), Padded("alice", 20));
    EXPECT_EQ(FirstWord(records, 1), 1u);
    EXPECT_EQ(Field(records, 1, 4, 20), Padded("bob", 20));
    EXPECT_EQ(Field(records, 1, 24, 20), Padded("bobby", 20));
}

TEST_F(SessionLogin, RepliesAsATable)
{
    const std::string_view third = "abc";
    // The null pointer leaves the third block out altogether, which differs from a block with
    // length 0.
    const Bytes oneRecord = LoginReplyBody({{0, 0, "alice", "nick"}}, 3, "", nullptr);
    Bytes lyingCount = oneRecord;
    lyingCount[0] = 2;  // two records announced, one sent
    Bytes lyingSecond = LoginReplyBody({{0, 0, "alice", "nick"}}, 3, "xy", nullptr);
    // Four bytes come ahead of the records and the one record takes 48, so byte 52 is the low byte
    // of the second block's length.
    lyingSecond[4 + 48] = 3;  // m = 3, two bytes follow
    Bytes lyingThird = LoginReplyBody({{0, 0, "alice", "nick"}}, 3, "xy", &third);
    // The second block's 4-byte length and its 2 bytes come in between, which puts the third
    // length at byte 58.
    lyingThird[4 + 48 + 4 + 2] = 9;  // k = 9, three bytes follow
    // A box id of 0 marks a login that succeeds, and only then are the count, blocks, words and
    // nicks compared. With the library bound, a code page 950 nick goes from A4 A4 to D6 D0 and
    // its word ends as the bare seat, 1. Page 936 also leaves the word, but the text stays as it
    // was. Without the library nothing changes and the word stays (950 << 16) | 1.
    struct Case {
        const char* name;
        DWORD result;
        Bytes body;
        bool codePages;  // codecvt.dll bound
        UINT box;        // 0: logged in
        int count;
        std::string second, third;
        std::vector<uint32_t> firstWords;
        std::vector<std::string> nicks;
    } cases[] = {
        {"no players, no third block", 1, LoginReplyBody({}, 5, "", nullptr), false, 0, 0, "", "", {}, {}},
        {"both blocks",
         1,
         LoginReplyBody({{2, 0, "alice", "a"}, {3, 0, "bob", "b"}}, 5, "xy", &third),
         false,
         0,
         2,
         "xy",
         "abc",
         {2, 3},
         {"a", "b"}},
        {"code page 950 converted",
         1,
         LoginReplyBody({{1, 950, "alice", "\xA4\xA4"}}, 5, "", nullptr),
         true,
         0,
         1,
         "",
         "",
         {1},
         {"\xD6\xD0"}},
        {"code pages 0 and 936 kept",
         1,
         LoginReplyBody({{1, 0, "alice", "\xA4\xA4"}, {2, 936, "bob", "\xD6\xD0"}}, 5, "", nullptr),
         true,
         0,
         2,
         "",
         "",
         {1, 2},
         {"\xA4\xA4", "\xD6\xD0"}},
        {"code page kept without the library",
         1,
         LoginReplyBody({{1, 950, "alice", "n"}}, 5, "", nullptr),
         false,
         0,
         1,
         "",
         "",
         {(950u << 16) | 1},
         {"n"}},
        {"lying count", 1, lyingCount, false, 29914, 0, "", "", {}, {}},
        {"lying second length", 1, lyingSecond, false, 29914, 0, "", "", {}, {}},
        {"lying third length", 1, lyingThird, false, 29914, 0, "", "", {}, {}},
        {"seat taken", 4, {}, false, 29915, 0, "", "", {}, {}},
        {"other refusal", 2, {}, false, 29914, 0, "", "", {}, {}},
        {"accepted without a body", 1, {}, false, 29914, 0, "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        // The helpers use the server of the row before, so they must end before that run is
        // replaced.
        for (auto& helper : helpers_) helper.wait();
        helpers_.clear();
        if (c.codePages) {
            ASSERT_TRUE(LoadCodePageLibrary());
        }
        run_ = std::make_unique<ServerRun>(1);
        ASSERT_TRUE(run_->opened);
        // The server must not answer by itself, or its own reply would compete with the scripted
        // one.
        run_->server.SetSilent(true);
        // The result code travels in the reply's extra value, not in its body.
        PushWhenReceived(MSG_LOGIN, 1, {{MSG_LOGIN_REPLY, c.result, AsString(c.body)}});
        LaunchRecord record = Record();
        const BOOL ok =
            client_.Login(&record, &playerCount_, &records_, &secondLength_, &second_, &thirdLength_, &third_);
        // Unloaded before any check can leave the test, so that the rows that expect no conversion
        // start without the library.
        UnloadCodePageLibrary();
        if (c.box) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(SessionRecord::Ids(), std::vector<UINT>{c.box});
            EXPECT_EQ(SessionRecord::shown[0].style, UINT(MB_ICONSTOP));
            // A refused login must not leave a half-open session behind.
            EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_TRUE(SessionRecord::shown.empty());
        EXPECT_EQ(theChatListValue, 5);
        ASSERT_EQ(playerCount_, c.count);
        EXPECT_EQ(std::string(static_cast<const char*>(second_), size_t(secondLength_)), c.second);
        EXPECT_EQ(thirdLength_, int(c.third.size()));
        // A reply without a third block gives length 0, and the pointer is then not read.
        if (thirdLength_) {
            EXPECT_EQ(std::string(static_cast<const char*>(third_), size_t(thirdLength_)), c.third);
        }
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(FirstWord(records_, size_t(i)), c.firstWords[size_t(i)]);
            EXPECT_EQ(Field(static_cast<const BYTE*>(records_), size_t(i), 24, 20), Padded(c.nicks[size_t(i)], 20));
        }
        // A refused row has closed its socket already; an accepted one is closed here so that the
        // next login starts from none.
        client_.Close();
    }
}

TEST_F(SessionLogin, SilentServerTimesOut)
{
    run_ = std::make_unique<ServerRun>(1);
    ASSERT_TRUE(run_->opened);
    run_->server.SetSilent(true);
    client_.SetTimeout(1);
    LaunchRecord record = Record();
    EXPECT_FALSE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    // One box for the time-out itself, with no login refusal shown after it.
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29910});
    EXPECT_EQ(client_.closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_FALSE(client_.m_loginLock);
}

TEST_F(SessionLogin, SeatTakenOnTheServer)
{
    // With two places and only carol in, the table is not yet full, so the server is still taking
    // logins when the client asks for her seat.
    run_ = std::make_unique<ServerRun>(2);
    ASSERT_TRUE(run_->opened);
    TestClient other(run_->server.Port());
    ASSERT_TRUE(other.Login("carol", 0));
    // Without this wait the client's request could arrive first and get seat 0 itself.
    ASSERT_TRUE(run_->server.WaitForId(MSG_LOGIN, 1, kServerWaitMs));
    LaunchRecord record = Record(0);
    EXPECT_FALSE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29915});
}

TEST_F(SessionLogin, NoServerShowsTheConnectText)
{
    LaunchRecord record = Record();
    record.serverPort = uint16_t(ClosedPort());
    EXPECT_FALSE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29901});
}

TEST_F(SessionLogin, LaunchRecordFormSendsTheSeatLessOneAndKeepsIt)
{
    run_ = std::make_unique<ServerRun>(1);
    ASSERT_TRUE(run_->opened);
    theLaunchRecord = Record(2);
    CKOChatEx chat;  // no control: the panel's calls give 0 (the chat hosting tests see them)
    ASSERT_TRUE(client_.LoginAndInitChat(&chat, 29923, 29924, "extra"));
    // The subtraction is made for the request only: the shared record keeps 2, while the request
    // and the returned record carry 1.
    EXPECT_EQ(theLaunchRecord.seat, 2u);
    const std::vector<ReceivedFrame> logins = ReceivedOf(MSG_LOGIN);
    ASSERT_EQ(logins.size(), 1u);
    // The seat is a 16-bit value at byte 102 of the request body.
    EXPECT_EQ(LoadU16(reinterpret_cast<const BYTE*>(logins[0].body.data()) + 102), 1u);
    EXPECT_EQ(client_.m_playerCount, 1);
    ASSERT_TRUE(client_.m_playerRecords);
    EXPECT_EQ(FirstWord(client_.m_playerRecords, 0), 1u);
    EXPECT_EQ(client_.m_chatControl, &chat);
    // The control is a local of this test and goes away before the fixture's client does, so the
    // client must not keep its address.
    client_.m_chatControl = nullptr;
}

// The argument form: a child run of this test program gets the thirteen launch values as
// its arguments and logs in to the server of the parent run.
TEST_F(SessionLogin, ArgumentFormReadsTheRecordAgain)
{
    // This branch runs in the child process, told apart by its argument count. It must return
    // before the parent's part, or it would start a server and a child of its own.
    if (__argc == kLaunchArgCountShort) {
        ASSERT_TRUE(client_.LoginFromLaunchArgs());
        EXPECT_EQ(theLaunchRecord.seat, 3u);
        EXPECT_EQ(std::string(LaunchText(theLaunchRecord.user)), "dave");
        EXPECT_EQ(client_.m_playerCount, 1);
        return;
    }
    run_ = std::make_unique<ServerRun>(1);
    ASSERT_TRUE(run_->opened);
    const std::vector<std::string> values = {
        "3",     "dave", "dnick", "ticket", "9", "dacct", "127.0.0.1", std::to_string(run_->server.Port()),
        "spare", "chat", "1",     "extra",  "0"};
    ::SetEnvironmentVariableA("GTEST_FILTER", "SessionLogin.ArgumentFormReadsTheRecordAgain");
    // All the child's arguments are launch values, so the test filter reaches it through the
    // environment, which it inherits. It is removed afterwards so that it does not stay set in
    // this process.
    const int code = RunCommandLine(QuotedCommandLine(TestProgramPath(), values));
    ::SetEnvironmentVariableA("GTEST_FILTER", nullptr);
    // The child's checks are visible here only through its exit code.
    EXPECT_EQ(code, 0);
    const std::vector<ReceivedFrame> logins = ReceivedOf(MSG_LOGIN);
    ASSERT_EQ(logins.size(), 1u);
    // Seat 3 in the arguments goes out as 2, the same step down as in the record form.
    EXPECT_EQ(logins[0].body, AsString(LoginRequestBytes("dave", "dacct", "ticket", 9, 2)));
}

}  // namespace
