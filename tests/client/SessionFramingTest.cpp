// The session socket's framing and reply waits against the stand-in server: frames in every
// form dispatched once each, compressed bodies with KOZip.dll present, absent or lacking an
// export, lying lengths, the three wait forms, nested waits, ten busy waiters, the login lock
// and the receive switch.
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "LoginMessages.h"
#include "SessionFixture.h"

namespace {

using SessionFraming = SessionTest;

std::string Fill(size_t n, char c) { return std::string(n, c); }

TEST_F(SessionFraming, FramesInEveryFormAreDispatchedOnceEach)
{
    ASSERT_TRUE(StartAndLogin());
    // A login leaves receiving switched off, so nothing pushed would be dispatched without this
    // call.
    client_.EnableReceive();
    // The last pair in each row is the push form: bytes per write, then whether the bodies go
    // compressed. Ids with bit 31 set travel with the 12-byte header, which has room for the extra
    // value, and the others with the 8-byte one.
    struct Case {
        const char* name;
        std::vector<ServerFrame> frames;
        PushForm form;
    } cases[] = {
        {"one byte per write", {{0x8002E014, 1, "abcdefgh"}}, {1, false}},
        {"two frames in one write", {{0x8002E001, 2, "first"}, {0x2E002, 0, "second"}}, {}},
        {"12-byte header, empty body", {{0x8002E010, 5, ""}}, {}},
        {"8-byte header, empty body", {{0x2E003, 0, ""}}, {}},
        {"compressed", {{0x8002E020, 9, Fill(400, 'A')}}, {0, true}},
        {"compressed, split and joined", {{0x8002E021, 3, Fill(300, 'B')}, {0x8002E022, 4, Fill(20, 'C')}}, {3, true}},
        {"long body in pieces", {{0x2E004, 0, Fill(100000, 'D')}}, {4096, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one session and its dispatch list keeps growing, so each row counts and
        // indexes from here.
        const size_t before = client_.dispatched.size();
        ASSERT_TRUE(Deliver(c.frames, c.form));
        ASSERT_EQ(client_.dispatched.size(), before + c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const SessionClient::Dispatched& got = client_.dispatched[before + i];
            EXPECT_EQ(got.id, c.frames[i].id);
            // The short header carries no extra value, so the client must report 0: 0x8002E001
            // arrives with its 2, while 0x2E002 arrives with 0.
            EXPECT_EQ(got.extra, (c.frames[i].id & MSG_REPLY_FLAG) ? c.frames[i].extra : 0u);
            EXPECT_EQ(got.body, c.frames[i].body);
            EXPECT_FALSE(got.handled);  // none of the framework's ids
        }
    }
    // Nothing more arrives, and the socket stays open.
    ASSERT_TRUE(Deliver({{0x2E005, 0, "last"}}));
    EXPECT_EQ(client_.dispatched.back().body, "last");
    EXPECT_TRUE(client_.closes.empty());
    // The last header read keeps the id first and the body length second, here the 4 bytes of
    // "last".
    EXPECT_EQ(client_.m_lastHeader[0], 0x2E005u);
    EXPECT_EQ(client_.m_lastHeader[1], 4u);
}

TEST_F(SessionFraming, LyingLengthsCloseBeforeAnythingIsRead)
{
    // The leading word announces a plain length of 20, which is within the limit, so this body can
    // only be refused when decompressing it fails.
    const std::string compressedNote = AsString(Words({20})) + "not zlib data at all";
    // Each row fails at a different point. The first announces 16777217 bytes and sends none, so
    // the header alone must be enough. The second has 3 bytes, too few for the 4-byte plain length
    // that opens a compressed body. The third has that word, but it is one over the limit. The
    // last gets past all the length checks.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"body over 16 MiB", RawMessage(0x2E001, 0, {}, (16u << 20) + 1)},
        {"compressed body under 4 bytes", RawMessage(0x4002E001, 0, {1, 2, 3}, 3)},
        {"plain length over 16 MiB", WireMessage(0x4002E001, 0, Concat(Words({(16u << 20) + 1}), Bytes(16, 0)))},
        {"compressed data that is not",
         WireMessage(0x4002E001, 0, Bytes(compressedNote.begin(), compressedNote.end()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before ended with a closed socket, so each one needs a session of its own.
        ASSERT_TRUE(StartAndLogin());
        client_.EnableReceive();
        SessionRecord::Clear();
        const size_t before = client_.dispatched.size();
        run_->server.PushBytes(0, AsString(c.bytes));
        // No dispatch will come to wait for, so the close is the sign that the client has judged
        // the bytes.
        ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
        EXPECT_EQ(client_.closes.back(), int(CKOClientSocket::kErrorBrokenStream));
        EXPECT_EQ(client_.dispatched.size(), before);
        // Exactly one box: closing must not bring up a second one on top of the first.
        EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29906});
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        // An entry left here could satisfy the next row's wait before its bytes were looked at.
        client_.closes.clear();
    }
}

TEST_F(SessionFraming, CompressedNeedsKOZipAndIsReadOnceItIsBack)
{
    // The working library comes last on purpose: it shows that two failed loads are not remembered
    // once the name is set back.
    struct Case {
        const char* name;
        const char* library;  // nullptr: KOZip.dll beside the program
        bool read;
    } cases[] = {
        {"library absent", "no-such-folder\\KOZip.dll", false},
        {"library lacking its exports", "KOCompress.dll", false},
        {"library back", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKOClientSocket::SetZipLibraryName(c.library);
        ASSERT_TRUE(StartAndLogin());
        client_.EnableReceive();
        const size_t before = client_.dispatched.size();
        // This must hold in the refused rows too, so it says nothing about whether the body was
        // read; the checks below tell the two outcomes apart.
        ASSERT_TRUE(Deliver({{0x8002E020, 1, Fill(200, 'z')}}, {0, true}));
        if (c.read) {
            ASSERT_EQ(client_.dispatched.size(), before + 1);
            EXPECT_EQ(client_.dispatched.back().body, Fill(200, 'z'));
            EXPECT_TRUE(client_.closes.empty());
        } else {
            EXPECT_EQ(client_.dispatched.size(), before);
            ASSERT_EQ(client_.closes.size(), 1u);
            EXPECT_EQ(client_.closes[0], int(CKOClientSocket::kErrorBrokenStream));
            client_.closes.clear();
        }
    }
    // The name belongs to the class and not to one client, so it would carry over into later
    // tests.
    CKOClientSocket::SetZipLibraryName(nullptr);
}

TEST_F(SessionFraming, CompressAndDecompressMessages)
{
    const MsgFrame plain = BuildMsgFrame(0x8002E030, 6, Fill(500, 'q').data(), 500);
    // This points into the frame's own storage, so the frame has to outlive every use of the
    // header.
    const auto* header = reinterpret_cast<const MsgHeader*>(plain.Data());
    MsgHeader* packed = client_.CompressMsg(header);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->id, 0x8002E030u | MSG_COMPRESSED_FLAG);
    EXPECT_LT(packed->length, 500u);
    // Decompressing makes a new block and clears the compressed flag from the id; the packed
    // message stays valid and is freed separately below.
    MsgHeader* back = client_.DecompressMsg(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 0x8002E030u);
    EXPECT_EQ(back->extra, 6u);
    ASSERT_EQ(back->length, 500u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgBody(back)), 500), Fill(500, 'q'));
    EXPECT_EQ(client_.DecompressMsg(back), nullptr);  // not compressed
    // Both calls return blocks that the caller owns and releases with free. The null result above
    // took nothing over, so the message passed in is still ours to free.
    std::free(back);
    std::free(packed);
    // Null is an ordinary answer for a message that gets no packed form, as with this 5-byte body,
    // so callers must be ready for it.
    const MsgFrame small = BuildMsgFrame(0x2E001, 0, "short", 5);
    EXPECT_EQ(client_.CompressMsg(reinterpret_cast<const MsgHeader*>(small.Data())), nullptr);
}

TEST_F(SessionFraming, SendWithoutWaitingAndTheTwoWaits)
{
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    MsgHeader ping{0x2E010, 0, 0};
    EXPECT_TRUE(client_.SendMsg(&ping, CKOClientSocket::kNoWait, 0));
    // A send without waiting returns before the server has the message, so the arrival has to be
    // awaited on the server's side.
    ASSERT_TRUE(run_->server.WaitForId(0x2E010, 1, kServerWaitMs));
    EXPECT_EQ(client_.GetWaitNesting(), 0);

    struct Case {
        const char* name;
        bool address;  // the reply is handed over, not dispatched
        bool compress;
    } cases[] = {
        {"wait until dispatched", false, false},
        {"reply handed over", true, false},
        {"compressed reply handed over plain", true, true},
        {"compressed reply dispatched plain", false, true},
    };
    // The number goes up with each row, so a scripted reply is set off by its own request and not
    // by one that an earlier row sent.
    DWORD request = 0x2E011;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first row this gives 0x8005C031, which differs from the default reply id
        // 0x8002E011, so the wait can only end if SendMsg uses the id passed to it.
        const DWORD replyId = 0x8002E020 + request;  // a reply id of the caller's choosing
        // SendMsg keeps this thread until the reply is in, so the answer must be arranged before
        // the request goes out.
        PushWhenReceived(request, 1, {{replyId, 42, Fill(150, 'r')}}, {0, c.compress});
        const size_t before = client_.dispatched.size();
        MsgHeader ask{request, 0, 0};
        MsgHeader* reply = nullptr;
        // One argument carries both forms: either a small constant, or the address of a pointer
        // that SendMsg fills with the reply.
        const INT_PTR wait = c.address ? reinterpret_cast<INT_PTR>(&reply) : CKOClientSocket::kWaitDispatched;
        ASSERT_TRUE(client_.SendMsg(&ask, wait, replyId));
        if (c.address) {
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->id, replyId);
            EXPECT_EQ(reply->extra, 42u);
            ASSERT_EQ(reply->length, 150u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgBody(reply)), 150), Fill(150, 'r'));
            // A reply is either handed over or dispatched, not both; a handler must not see a
            // message that the caller is going to free.
            EXPECT_EQ(client_.dispatched.size(), before);
            std::free(reply);
        } else {
            ASSERT_EQ(client_.dispatched.size(), before + 1);
            EXPECT_EQ(client_.dispatched.back().id, replyId);
            EXPECT_EQ(client_.dispatched.back().body, Fill(150, 'r'));
        }
        EXPECT_EQ(client_.GetWaitNesting(), 0);
        ++request;
    }
    // A reply id of 0 waits for the request's id with bit 31.
    PushWhenReceived(0x2E019, 1, {{0x8002E019, 0, "ok"}});
    MsgHeader plain{0x2E019, 0, 0};
    EXPECT_TRUE(client_.SendMsg(&plain, CKOClientSocket::kWaitDispatched, 0));
    EXPECT_EQ(client_.dispatched.back().id, 0x8002E019u);
    EXPECT_TRUE(client_.closes.empty());
}

TEST_F(SessionFraming, NestedWaitsEachEndOnTheirOwnReply)
{
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    // The outer request brings a message whose handler waits for a second reply; the outer
    // reply comes first, while the inner wait still runs.
    PushWhenReceived(0x2E001, 1, {{0x8002E030, 0, "start inner"}});
    // The inner wait meets the outer reply first. It must store that for the outer waiter and go
    // on until 0x8002E032 arrives; ending on the wrong one would mix up the two results.
    PushWhenReceived(0x2E002, 1, {{0x8002E031, 0, "outer reply"}, {0x8002E032, 0, "inner reply"}});
    BOOL innerResult = FALSE;
    int innerNesting = 0;
    std::string innerReply;
    // This runs inside the outer SendMsg, which cannot return until the handler does, even though
    // its reply is already in.
    client_.onDispatch = [&](MsgHeader* message) {
        if (message->id != 0x8002E030)
            return;
        MsgHeader inner{0x2E002, 0, 0};
        MsgHeader* reply = nullptr;
        // Read before the inner send, so it counts the outer wait alone.
        innerNesting = client_.GetWaitNesting();
        innerResult = client_.SendMsg(&inner, reinterpret_cast<INT_PTR>(&reply), 0x8002E032);
        if (reply)
            innerReply.assign(reinterpret_cast<const char*>(MsgBody(reply)), reply->length);
        // Freeing null is harmless, so a failed inner wait needs no branch of its own.
        std::free(reply);
    };
    MsgHeader outer{0x2E001, 0, 0};
    MsgHeader* reply = nullptr;
    ASSERT_TRUE(client_.SendMsg(&outer, reinterpret_cast<INT_PTR>(&reply), 0x8002E031));
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(MsgBody(reply)), reply->length), "outer reply");
    std::free(reply);
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(innerNesting, 1);
    EXPECT_EQ(innerReply, "inner reply");
    EXPECT_EQ(client_.GetWaitNesting(), 0);
}

TEST_F(SessionFraming, TenBusyWaitersCloseTheConnection)
{
    ASSERT_TRUE(StartAndLogin());
    // With every slot marked as taken, the next send that wants a reply finds no waiter and must
    // fail at once instead of waiting.
    for (CKOClientSocket::ReplyWaiter& waiter : client_.m_waiters) waiter.inUse = TRUE;
    MsgHeader ask{0x2E001, 0, 0};
    MsgHeader* reply = nullptr;
    EXPECT_FALSE(client_.SendMsg(&ask, reinterpret_cast<INT_PTR>(&reply), 0));
    // The caller's pointer must stay null on failure, or a caller that frees it would free
    // garbage.
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(client_.closes.size(), 1u);
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_FALSE(client_.m_waiters[0].inUse);  // the reset freed them
}

TEST_F(SessionFraming, LoginLockRefusesOtherSendsUntilTheLoginEnds)
{
    run_ = std::make_unique<ServerRun>(1);
    ASSERT_TRUE(run_->opened);
    // The server is set up by hand here because it must be silent before the login reaches it;
    // otherwise the reply could end the wait before the handler has tried to send.
    run_->server.SetSilent(true);
    // While the login waits, a message arrives whose handler tries to send.
    PushWhenReceived(MSG_LOGIN, 1, {{0x8002E040, 0, "during login"}});
    // A list and not a flag, so that the comparison below also proves that the handler ran exactly
    // once.
    std::vector<BOOL> sentDuringLogin;
    client_.onDispatch = [&](MsgHeader* message) {
        if (message->id != 0x8002E040)
            return;
        MsgHeader keepAlive{0x2E041, 0, 0};
        sentDuringLogin.push_back(client_.SendMsg(&keepAlive, CKOClientSocket::kNoWait, 0));
        // The handler runs within the login's own wait. Without this line the server would stay
        // silent and the login would time out.
        run_->server.SetSilent(false);  // now the login is answered
    };
    LaunchRecord record = Record();
    ASSERT_TRUE(client_.Login(&record, &playerCount_, &records_, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(sentDuringLogin, std::vector<BOOL>{FALSE});
    EXPECT_FALSE(client_.m_loginLock);
    MsgHeader after{0x2E042, 0, 0};
    EXPECT_TRUE(client_.SendMsg(&after, CKOClientSocket::kNoWait, 0));
    // The stream keeps its order, so once 0x2E042 is in, a keep-alive that had slipped out earlier
    // would be in as well. Only then does its absence prove anything.
    ASSERT_TRUE(run_->server.WaitForId(0x2E042, 1, kServerWaitMs));
    EXPECT_TRUE(ReceivedOf(0x2E041).empty());
}

TEST_F(SessionFraming, LoginLockEndsWithAWaitThatTimesOut)
{
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    client_.SetTimeout(1);
    // A second login goes unanswered: the wait of form 1 times out and the socket stays open.
    LaunchRecord record = Record();
    // The login message is built by hand and sent through SendMsg, so it uses the open session and
    // the wait form can be chosen.
    const LoginRequestBody body = MakeLoginRequestBody(record);
    MsgFrame login = BuildMsgFrame(MSG_LOGIN, 0, &body, sizeof body);
    EXPECT_FALSE(client_.SendMsg(reinterpret_cast<MsgHeader*>(login.Data()), CKOClientSocket::kWaitDispatched, 0));
    // The error code is kept per thread and later socket calls can overwrite it, so it is read
    // straight after the failed send.
    EXPECT_EQ(::WSAGetLastError(), int(CKOClientSocket::kErrorReplyWait));
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29910});
    // This is where the two wait forms part: the same time-out with a reply address closes the
    // connection, as the next test shows.
    EXPECT_TRUE(client_.closes.empty());
    EXPECT_FALSE(client_.m_loginLock);
    // A lock left behind by the unanswered login would refuse this send.
    MsgHeader after{0x2E043, 0, 0};
    EXPECT_TRUE(client_.SendMsg(&after, CKOClientSocket::kNoWait, 0));
    EXPECT_TRUE(run_->server.WaitForId(0x2E043, 1, kServerWaitMs));
}

TEST_F(SessionFraming, ReplyTimeOutWithAnAddressCloses)
{
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    client_.SetTimeout(1);
    MsgHeader ask{0x2E044, 0, 0};
    MsgHeader* reply = nullptr;
    // With a reply id of 0 the client waits for 0x8002E044, which the server does not send.
    EXPECT_FALSE(client_.SendMsg(&ask, reinterpret_cast<INT_PTR>(&reply), 0));
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29910});  // and no second box
    EXPECT_EQ(client_.closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_EQ(client_.GetWaitNesting(), 0);
}

TEST_F(SessionFraming, SendFailsWithoutASocketOrAMessageAndOnASocketError)
{
    MsgHeader ask{0x2E001, 0, 0};
    // No session has been started yet, so this is the case without a socket.
    EXPECT_FALSE(client_.SendMsg(&ask, CKOClientSocket::kNoWait, 0));
    ASSERT_TRUE(StartAndLogin());
    EXPECT_FALSE(client_.SendMsg(nullptr, CKOClientSocket::kWaitDispatched, 0));
    // The send refused before the connection was made must not have been kept and sent once there
    // was one.
    EXPECT_TRUE(ReceivedOf(0x2E001).empty());
    // A socket error is not a send.
    ASSERT_EQ(::shutdown(client_.m_hSocket, SD_SEND), 0);
    EXPECT_FALSE(client_.SendMsg(&ask, CKOClientSocket::kNoWait, 0));
    EXPECT_TRUE(SessionRecord::shown.empty());
}

TEST_F(SessionFraming, MessagesWaitWhileReceivingIsOff)
{
    ASSERT_TRUE(StartAndLogin());
    EXPECT_FALSE(client_.IsReceiveEnabled());  // the login turned it off
    run_->server.Push(0, {{0x8002E050, 0, "held"}, {0x2E051, 0, "held too"}});
    // The two messages take 16 bytes each, 12 + 4 and 8 + 8. Waiting for all 32 shows that the
    // empty dispatch list below comes from the switch and not from late arrival.
    ASSERT_TRUE(PumpUntil([&] { return client_.BytesAvailable() >= 12 + 4 + 8 + 8; }));
    EXPECT_TRUE(client_.dispatched.empty());
    // The switch and the suspend count work separately: messages are read only when the switch is
    // on and the count is back at zero.
    client_.SuspendReceive();
    client_.EnableReceive();
    EXPECT_TRUE(client_.dispatched.empty());  // still held by the count
    // The server sends nothing more, so resuming must itself get the waiting bytes read instead of
    // relying on a new arrival.
    client_.ResumeReceive();
    ASSERT_TRUE(PumpUntil([&] { return client_.dispatched.size() == 2; }));
    EXPECT_EQ(client_.dispatched[0].body, "held");
    EXPECT_EQ(client_.dispatched[1].body, "held too");
}

// The game's handlers switch receiving off and on around each message: a long queue of held
// messages is then read in order without the reads nesting one inside the other.
TEST_F(SessionFraming, HandlersThatSwitchReceivingDoNotNestTheQueue)
{
    ASSERT_TRUE(StartAndLogin());
    constexpr size_t kHeld = 3000;
    std::vector<ServerFrame> frames;
    // The ids cycle through 0x2E001 to 0x2E030, so message 48 has the id of message 0 again and a
    // swap of neighbours shows up in the order check.
    for (size_t i = 0; i < kHeld; ++i) frames.push_back({0x2E001 + DWORD(i % 0x30), 0, ""});
    run_->server.Push(0, frames);
    // The whole queue, 8 bytes a message, has to be waiting before receiving goes on, or the
    // handler would seldom find a next message to nest on.
    ASSERT_TRUE(PumpUntil([&] { return client_.BytesAvailable() >= int(kHeld * 8); }));
    // The depth counts the handler calls on the stack at one moment, and the deepest value is kept
    // for the check.
    int deepest = 0, depth = 0;
    client_.onDispatch = [&](MsgHeader*) {
        deepest = std::max(deepest, ++depth);
        client_.DisableReceive();
        // Switching on inside a handler may start the next read before this call returns. One such
        // level is allowed; if each handler started another, 3000 messages would pile up on the
        // stack.
        client_.EnableReceive();
        --depth;
    };
    client_.EnableReceive();
    ASSERT_TRUE(PumpUntil([&] { return client_.dispatched.size() == kHeld; }));
    EXPECT_LE(deepest, 2);
    for (size_t i = 0; i < kHeld; ++i) ASSERT_EQ(client_.dispatched[i].id, 0x2E001 + DWORD(i % 0x30)) << i;
    EXPECT_TRUE(client_.closes.empty());
}

// A handler that holds receiving reads on meanwhile, but only up to the held messages' bound:
// what comes after it waits in the socket, and everything is dispatched in order afterwards.
TEST_F(SessionFraming, HeldMessagesAreReadUpToTheirBound)
{
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    // A third of the bound, rounded down, plus one: two bodies stay within it and the third goes
    // over. Reading stops after that one, so the fourth stays in the socket.
    const size_t body = CKOClientSocket::kMaxHeldBytes / 3 + 1;  // three pass the bound
    std::vector<ServerFrame> frames = {{0x2E001, 0, "hold"}};
    for (char c : {'a', 'b', 'c', 'd'}) frames.push_back({0x2E002, 0, Fill(body, c)});
    size_t heldAtTheBound = 0;
    client_.onDispatch = [&](MsgHeader* message) {
        // Only the first message holds receiving; the four large ones pass through when they are
        // finally dispatched.
        if (message->id != 0x2E001)
            return;
        client_.DisableReceive();
        // Past the bound the next arrival is only noted, not read.
        EXPECT_TRUE(PumpUntil([&] { return client_.m_receivePending != FALSE; }, 20000));
        // Taken while receiving is still off, since switching it on lets the held messages go out.
        heldAtTheBound = client_.m_heldMessages.size();
        // The pump above has read messages but must not have dispatched them: the one counted is
        // the message being handled now.
        EXPECT_EQ(client_.dispatched.size(), 1u);
        client_.EnableReceive();
    };
    run_->server.Push(0, frames);
    ASSERT_TRUE(PumpUntil([&] { return client_.dispatched.size() == frames.size(); }, 20000));
    EXPECT_EQ(heldAtTheBound, 3u);
    // The order must hold across both places, first the three held in memory and then the one left
    // in the socket.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(client_.dispatched[i].body, frames[i].body) << i;
    EXPECT_TRUE(client_.m_heldMessages.empty());
    EXPECT_TRUE(client_.closes.empty());
}

}  // namespace
