// The game socket's handler table, the message sink's pairs and forwarding to the main window,
// its two question handlers, and joining the table against the stand-in server on a thread of
// the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "EmptyLoginServer.h"
#include "GameLog.h"
#include "GameWindows.h"
#include "GameMessages.h"
#include "LaunchRecord.h"
#include "LoginMessages.h"
#include "MsgIds.h"
#include "MessageBox.h"
#include "MessagePump.h"
#include "ReadLaunchRecord.h"
#include "ServerRun.h"
#include "TempFolder.h"
#include "TestClient.h"
#include "Zuriz.h"

namespace {

struct Seen {
    UINT msg;
    WPARAM wParam;
    DWORD id;     // the message's own id
    int closing;  // the sink's closing flag then: the game's dialog refuses a close during a round without it
};
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_GAME_PEER || msg == WM_GAME_SERVER || msg == WM_CLOSE) {
        g_seen.push_back(
            {msg, wParam, msg == WM_CLOSE ? 0 : reinterpret_cast<MsgHeader*>(lParam)->id, theApp.m_sink.m_closing});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Box {
    std::string text;
    UINT type;
};
std::vector<Box> g_boxes;
int g_answer = IDOK;
// What the outermost box does while it stands (a bounded pump of the test's).
std::function<void()> g_whileBox;
int g_standing = 0;
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type)
{
    g_boxes.push_back({text ? text : "", type});
    if (++g_standing == 1 && g_whileBox)
        g_whileBox();
    --g_standing;
    return g_answer;
}

// A received message: header of the id's size, then the body.
std::vector<BYTE> Frame(DWORD id, DWORD extra, const std::vector<BYTE>& body)
{
    std::vector<BYTE> bytes(MsgHeaderSize(id) + body.size() + 4);  // room for the extra word
    auto* header = reinterpret_cast<MsgHeader*>(bytes.data());
    header->id = id;
    header->length = DWORD(body.size());
    if (id & MSG_REPLY_FLAG)
        header->extra = extra;
    std::memcpy(bytes.data() + MsgHeaderSize(id), body.data(), body.size());
    return bytes;
}

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

class Sink : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HMODULE res = LoadLibraryExA("Zuriz_Res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(res, nullptr);
        AfxSetResourceHandle(res);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZurizSinkTestMain";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        window_ = CreateWindowA("ZurizSinkTestMain", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        theApp.m_pMainWnd = CWnd::FromHandle(window_);
        theApp.m_sink.m_closing = 0;
        g_seen.clear();
        g_boxes.clear();
        g_whileBox = nullptr;
        oldBox_ = SetMessageBoxHandler(RecordBox);
        std::memset(theApp.m_seats, 0, sizeof theApp.m_seats);
        for (int i = 0; i < kSeatCount; ++i) theApp.m_seats[i].seat = BYTE(i);
        lstrcpyA(theApp.m_seats[2].name, "carol");
        theApp.m_seats[2].occupied = 1;
        theApp.m_mySeat = 1;
    }
    void TearDown() override
    {
        SetMessageBoxHandler(oldBox_);
        theApp.m_pMainWnd = nullptr;
        DestroyWindow(window_);
    }

    BOOL Deliver(CZurizSocket& socket, DWORD id, const std::vector<BYTE>& body, DWORD extra = 0)
    {
        std::vector<BYTE> bytes = Frame(id, extra, body);
        return socket.OnMessage(reinterpret_cast<MsgHeader*>(bytes.data()));
    }

    HWND window_ = nullptr;
    MessageBoxHandler oldBox_ = nullptr;
};

}  // namespace

TEST_F(Sink, RegistersItsPairsInOrderAndTheTableHoldsAHundred)
{
    const DWORD expected[kSinkPairCount] = {
        0x205,      0x206,      0x207,      0x2E007,    0x8002E007, 0x8002E008, 0x80000204, 0x2E009,    0x8002E009,
        0x2E001,    0x2E003,    0x2E004,    0x2E005,    0x2E002,    0x2E011,    0x2E012,    0x2E013,    0x8002E014,
        0x8002E015, 0x2E008,    0x8002E010, 0x8002E017, 0x8002E022, 0x8002E023, 0x2E024,    0x8002E004, 0x2E006,
        0x8002E025, 0x8002E026, 0x8002E027, 0x2E027,    0x8002E028, 0x8002E032, 0x8002E033, 0x8002E034,
    };
    CZurizSocket socket;
    theApp.m_sink.RegisterHandlers(socket);
    ASSERT_EQ(socket.m_handlerCount, kSinkPairCount);
    for (int i = 0; i < kSinkPairCount; ++i) EXPECT_EQ(socket.m_ids[i], expected[i]) << i;
    EXPECT_EQ(socket.m_target, &theApp.m_sink);
    EXPECT_NE(socket.m_onClose, nullptr);
    EXPECT_NE(socket.m_onPlayerDropped, nullptr);
    EXPECT_NE(socket.m_onPlayerBack, nullptr);
    EXPECT_EQ(socket.m_onServerQuit, nullptr);
    EXPECT_EQ(socket.m_onAutoPlayChanged, nullptr);

    for (int i = kSinkPairCount; i < CZurizSocket::kMaxHandlers; ++i)
        EXPECT_TRUE(socket.AddHandler(0x1000 + i, nullptr));
    EXPECT_FALSE(socket.AddHandler(0x9999, nullptr));
    EXPECT_EQ(socket.m_handlerCount, CZurizSocket::kMaxHandlers);
}

TEST_F(Sink, ForwardsToTheMainWindowAndDropsWhatItCannotRead)
{
    CZurizSocket socket;
    theApp.m_sink.RegisterHandlers(socket);
    struct Case {
        DWORD id;
        size_t length;
        UINT msg;  // 0: nothing reaches the window
        DWORD wParam;
    };
    const Case cases[] = {
        {GM_HEAD_POS, 4, WM_GAME_PEER, GM_HEAD_POS},
        {GM_HEAD_POS, 3, 0, 0},  // shorter than its layout
        {GM_LENGTH_DELTA, 8, WM_GAME_PEER, GM_LENGTH_DELTA},
        {GM_LENGTH_DELTA, 7, 0, 0},
        {GM_BALK_STATE, 12, WM_GAME_PEER, GM_BALK_STATE},
        {GM_BALK_STATE, 11, 0, 0},
        {GM_READY, 4, WM_GAME_PEER, GM_READY},
        {GM_READY, 3, 0, 0},
        {GM_READY | kServerForm, 0, WM_GAME_SERVER, GM_READY},  // bit 31 cleared
        {GM_MAP_INFO | kServerForm, 309, WM_GAME_SERVER, GM_MAP_INFO},
        {GM_MAP_INFO | kServerForm, 308, 0, 0},
        {GM_SETTINGS | kServerForm, 300, WM_GAME_SERVER, GM_SETTINGS},
        {GM_SETTINGS | kServerForm, 299, 0, 0},
        {GM_GAME_OVER | kServerForm, 48, WM_GAME_SERVER, GM_GAME_OVER},
        {GM_GAME_OVER | kServerForm, 47, 0, 0},
        {GM_SEAT_STATE | kServerForm, 16, WM_GAME_SERVER, GM_SEAT_STATE},
        {GM_SEAT_STATE | kServerForm, 15, 0, 0},
        {GM_SCORE_LIST | kServerForm, 8, WM_GAME_SERVER, GM_SCORE_LIST},
        {0x205, 0, 0, 0},
        {0x206, 8, 0, 0},
        {0x207, 4, 0, 0},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        EXPECT_TRUE(Deliver(socket, c.id, std::vector<BYTE>(c.length, 1))) << std::hex << c.id;
        if (!c.msg) {
            EXPECT_TRUE(g_seen.empty()) << std::hex << c.id << " length " << c.length;
            continue;
        }
        ASSERT_EQ(g_seen.size(), 1u) << std::hex << c.id;
        EXPECT_EQ(g_seen[0].msg, c.msg) << std::hex << c.id;
        EXPECT_EQ(g_seen[0].wParam, c.wParam) << std::hex << c.id;
        EXPECT_EQ(g_seen[0].id, c.id) << std::hex << c.id;
    }
    // An id in neither table is not the game's.
    EXPECT_FALSE(Deliver(socket, 0x2E0FF, {1, 2, 3, 4}));
    // Without a main window nothing is forwarded.
    theApp.m_pMainWnd = nullptr;
    g_seen.clear();
    EXPECT_TRUE(Deliver(socket, GM_HEAD_POS, {0, 1, 2, 3}));
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Sink, ALostConnectionClosesTheMainWindowWithoutAsking)
{
    theApp.m_sink.OnSocketClose(2);
    EXPECT_EQ(theApp.m_sink.m_closing, 1);
    PumpFor(100);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].msg, UINT(WM_CLOSE));
}

// A notice that closes the session ends it as the server's close notice does: with a close
// message (the server's own, since the notice has no text), and the game's main window closes
// without asking.
TEST_F(Sink, ANoticeThatClosesTheSessionEndsTheGame)
{
    ServerRun run(1);
    ASSERT_TRUE(run.opened);
    CZurizSocket socket;
    theApp.m_sink.RegisterHandlers(socket);
    ASSERT_TRUE(socket.ConnectServer("127.0.0.1", run.server.Port(), FALSE));
    const int32_t fields[] = {-1, 0, 0, -1, 1, 0, 0};  // no box, no link, the close flag
    std::vector<BYTE> notice(sizeof fields);
    std::memcpy(notice.data(), fields, sizeof fields);
    EXPECT_TRUE(Deliver(socket, MSG_NOTICE, notice));
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, std::string(Text(29934)));
    EXPECT_EQ(theApp.m_sink.m_closing, 1);
    PumpFor(100);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].msg, UINT(WM_CLOSE));
}

TEST_F(Sink, TheAnswersToTheUsersOwnQuestion)
{
    CZurizSocket socket;
    theApp.m_sink.RegisterHandlers(socket);
    const DWORD answer = GM_PEER_QUERY | kServerForm;

    Deliver(socket, answer, {0, 2, 0, 0}, 0);  // seat 2 said no
    ASSERT_EQ(g_boxes.size(), 1u);
    CString refused;
    refused.Format(Text(4004), "carol");
    EXPECT_EQ(g_boxes[0].text, std::string(refused));
    EXPECT_EQ(g_boxes[0].type, UINT(MB_OK));

    Deliver(socket, answer, {0, 255, 0, 0}, 0);  // nobody answered
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].text, std::string(Text(4005)));
    EXPECT_EQ(g_boxes[1].type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(theApp.m_sink.m_closing, 0);

    Deliver(socket, answer, {0, 2, 0, 0}, 1);  // granted: the game ends without asking
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[2].text, std::string(Text(4006)));
    EXPECT_EQ(theApp.m_sink.m_closing, 1);
    PumpFor(100);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].msg, UINT(WM_CLOSE));
}

// A granted answer reads no body: however short it is, the game ends.
TEST_F(Sink, AGrantedAnswerEndsTheGameWhateverItsBody)
{
    CZurizSocket socket;
    theApp.m_sink.RegisterHandlers(socket);
    const std::vector<BYTE> bodies[] = {{}, {0}, {0, 2}, {0, 2, 0, 0}};
    for (const std::vector<BYTE>& body : bodies) {
        SCOPED_TRACE(body.size());
        theApp.m_sink.m_closing = 0;
        g_boxes.clear();
        g_seen.clear();
        EXPECT_TRUE(Deliver(socket, GM_PEER_QUERY | kServerForm, body, 1));
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, std::string(Text(4006)));
        EXPECT_EQ(theApp.m_sink.m_closing, 1);
        PumpFor(50);
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].msg, UINT(WM_CLOSE));
    }
    // A refusal still needs its answering seat.
    theApp.m_sink.m_closing = 0;
    g_boxes.clear();
    Deliver(socket, GM_PEER_QUERY | kServerForm, {0}, 0);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(theApp.m_sink.m_closing, 0);
}

namespace {

// The sink's socket connected to the stand-in server, which records what it is sent.
class PeerQuery : public Sink {
protected:
    void SetUp() override
    {
        Sink::SetUp();
        ASSERT_TRUE(run_.opened);
        theApp.m_socket.m_showErrors = FALSE;
        ASSERT_TRUE(theApp.m_socket.ConnectServer("127.0.0.1", run_.server.Port(), FALSE));
        theApp.m_sink.RegisterHandlers(query_);
    }
    void TearDown() override
    {
        theApp.m_socket.Close();
        Sink::TearDown();
    }
    // The answer the server received: extra word and body.
    ReceivedFrame Answer()
    {
        EXPECT_TRUE(run_.server.WaitForId(GM_PEER_QUERY | kServerForm, 1, kServerWaitMs));
        for (const ReceivedFrame& f : run_.server.Received())
            if (f.id == (GM_PEER_QUERY | kServerForm))
                return f;
        return {};
    }

    ServerRun run_{1};
    CZurizSocket query_;  // only its table: the answer goes out on the application's socket
};

}  // namespace

TEST_F(PeerQuery, YesAnswersWithExtraOne)
{
    g_answer = IDYES;
    Deliver(query_, GM_PEER_QUERY, {2});
    g_answer = IDOK;
    ASSERT_EQ(g_boxes.size(), 1u);
    CString question;
    question.Format(Text(4003), "carol");
    EXPECT_EQ(g_boxes[0].text, std::string(question));
    EXPECT_EQ(g_boxes[0].type, UINT(MB_YESNO | MB_DEFBUTTON2));
    const ReceivedFrame f = Answer();
    EXPECT_EQ(f.extra, 1u);
    EXPECT_EQ(f.body, std::string("\x02\x01\x00\x00", 4));  // asking seat, my seat
}

TEST_F(PeerQuery, AnUnansweredQuestionIsAnsweredNoWhenItsBoxCloses)
{
    SetMessageBoxHandler(oldBox_);  // the real box, which closes itself after ten seconds
    CString question;
    question.Format(Text(4003), "carol");
    const std::string needle(question);
    // Another thread sees the box while it is up, and leaves it alone.
    auto seen = std::async(std::launch::async, [needle] { return WaitForDialogWith(needle, 20000) != nullptr; });
    Deliver(query_, GM_PEER_QUERY, {2});
    EXPECT_TRUE(seen.get());
    const ReceivedFrame f = Answer();
    EXPECT_EQ(f.extra, 0u);
    EXPECT_EQ(f.body.substr(0, 2), std::string("\x02\x01", 2));
}

namespace {

std::vector<int> g_closeReasons;
// The sink's close callback, and the reasons the game was told.
void RecordClose(void* target, int reason)
{
    g_closeReasons.push_back(reason);
    static_cast<CZurizMsgSink*>(target)->OnSocketClose(reason);
}

CString Formatted(UINT id, const char* text)
{
    CString s;
    s.Format(Text(id), text);
    return s;
}

std::string WithEnd(const char* text) { return std::string(text, std::strlen(text) + 1); }

}  // namespace

// A peer query holds receiving for its box's ten seconds; a close behind the round's messages
// that wait for it still ends the session while it stands. The first of them that ends the
// session ends it, with its own message and reason, and the game hears of it once, before its
// main window is asked to close, once (a server close too), so that a round that runs does not
// refuse it.
TEST_F(PeerQuery, ACloseBehindHeldMessagesEndsTheSessionWhileTheQueryStands)
{
    LaunchRecord record = {};
    SetLaunchText(record.user, "me");
    SetLaunchText(record.account, "Me");
    SetLaunchText(record.serverHost, "127.0.0.1");
    query_.m_onClose = RecordClose;
    const int32_t quits[] = {0, MB_OK, IDOK, -1, 0, 1, 100};  // its text in an OK box, the quit flag
    const std::string quitNotice = std::string(reinterpret_cast<const char*>(quits), sizeof quits) + WithEnd("gone");
    struct Case {
        const char* name;
        std::vector<ServerFrame> ending;  // behind the round's messages
        std::string text;                 // the close's box
        int reason;
    } cases[] = {
        {"nothing that ends it", {}, std::string(Text(29900)), CKOClientSocket::kCloseNone},
        {"a close notice",
         {{MSG_CLOSE_NOTICE, 0, WithEnd("bye")}},
         std::string(Formatted(29919, "bye")),
         CKOClientSocket::kCloseNotice},
        {"a refusal",
         {{MSG_REFUSED, 1, WithEnd("full")}},
         std::string(Formatted(29920, "full")),
         CKOClientSocket::kCloseRefused1},
        {"a notice that quits", {{MSG_NOTICE, 0, quitNotice}}, "gone", CKOClientSocket::kCloseServerQuit},
        {"a server close", {{MSG_SERVER_CLOSE, 0, ""}}, std::string(Text(29934)), CKOClientSocket::kCloseNone},
    };
    CString question;
    question.Format(Text(4003), "carol");
    const ConnectionEnd ends[] = {ConnectionEnd::HalfClose, ConnectionEnd::Reset};
    for (const Case& c : cases) {
        for (const ConnectionEnd end : ends) {
            SCOPED_TRACE(std::string(c.name) + (end == ConnectionEnd::HalfClose ? ", half-close" : ", reset"));
            g_boxes.clear();
            g_closeReasons.clear();
            g_seen.clear();
            theApp.m_sink.m_closing = 0;
            ServerRun run(1);  // its loop ends with the session
            ASSERT_TRUE(run.opened);
            record.serverPort = run.server.Port();
            ASSERT_TRUE(query_.Login(&record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
            query_.EnableReceive();
            std::vector<ServerFrame> behind = {{0x205, 0, "a"}, {0x206, 0, "b"}, {0x207, 0, "c"}};
            behind.insert(behind.end(), c.ending.begin(), c.ending.end());
            bool closedWhileStanding = false;
            g_whileBox = [&] {
                run.server.Push(0, behind);
                run.server.EndConnection(0, end);
                closedWhileStanding = PumpUntil([&] { return query_.m_hSocket == INVALID_SOCKET; }, 10000);
            };
            run.server.Push(0, {{GM_PEER_QUERY, 0, std::string(1, '\x02')}});
            ASSERT_TRUE(PumpUntil([&] { return query_.m_hSocket == INVALID_SOCKET; }, 10000));
            EXPECT_TRUE(closedWhileStanding);
            std::vector<std::string> texts;
            for (const Box& box : g_boxes) texts.push_back(box.text);
            EXPECT_EQ(texts, (std::vector<std::string>{std::string(question), c.text}));
            EXPECT_EQ(g_closeReasons, std::vector<int>{c.reason});  // the game is told once
            EXPECT_EQ(theApp.m_sink.m_closing, 1);
            PumpFor(50);  // the close request that the sink posted
            size_t windowCloses = 0;
            for (const Seen& seen : g_seen) {
                if (seen.msg != WM_CLOSE)
                    continue;
                ++windowCloses;
                EXPECT_EQ(seen.closing, 1);
            }
            EXPECT_EQ(windowCloses, 1u);
        }
    }
}

// What follows the box of a message that ends the session changes nothing for the game: the box
// stands alone and the game is not told meanwhile; once it is answered the game hears that
// message's reason, once, and its main window is asked to close, once, after that.
TEST_F(PeerQuery, WhatFollowsTheBoxOfAMessageThatEndsTheSessionChangesNothing)
{
    LaunchRecord record = {};
    SetLaunchText(record.user, "me");
    SetLaunchText(record.account, "Me");
    SetLaunchText(record.serverHost, "127.0.0.1");
    query_.m_onClose = RecordClose;
    const int32_t kick[] = {0, MB_OK, IDOK, -1, 1, 0, 100};  // its text in an OK box, the close flag
    const std::string kickNotice = std::string(reinterpret_cast<const char*>(kick), sizeof kick) + WithEnd("out");
    const DWORD lying[] = {0x2E001, (16u << 20) + 1};  // a length no message may have
    const std::string lyingLength(reinterpret_cast<const char*>(lying), sizeof lying);
    const ServerFrame kickFrame = {MSG_NOTICE, 0, kickNotice}, serverClose = {MSG_SERVER_CLOSE, 0, ""};
    struct Case {
        const char* name;
        const ServerFrame* ending;
        std::string text;          // its box
        std::string brokenStream;  // what follows: these bytes, or the connection's end
        int reason;
    } cases[] = {
        {"a kick, then a broken stream", &kickFrame, "out", lyingLength, CKOClientSocket::kCloseNotice},
        {"the server's close, then the connection's end", &serverClose, std::string(Text(29934)), "",
         CKOClientSocket::kCloseNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        g_closeReasons.clear();
        g_seen.clear();
        theApp.m_sink.m_closing = 0;
        ServerRun run(1);
        ASSERT_TRUE(run.opened);
        record.serverPort = run.server.Port();
        ASSERT_TRUE(query_.Login(&record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        query_.EnableReceive();
        std::vector<int> toldWhileStanding = {-1};
        g_whileBox = [&] {
            if (c.brokenStream.empty())
                run.server.EndConnection(0, ConnectionEnd::HalfClose);
            else
                run.server.PushBytes(0, c.brokenStream);
            PumpFor(1000);  // what follows arrives
            toldWhileStanding = g_closeReasons;
        };
        run.server.Push(0, {*c.ending});
        ASSERT_TRUE(PumpUntil([&] { return !g_closeReasons.empty(); }, 10000));
        EXPECT_TRUE(toldWhileStanding.empty());
        std::vector<std::string> texts;
        for (const Box& box : g_boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
        EXPECT_EQ(g_closeReasons, std::vector<int>{c.reason});
        EXPECT_EQ(query_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(theApp.m_sink.m_closing, 1);
        PumpFor(50);  // the close request that the sink posted
        std::vector<int> closingWhenAsked;
        for (const Seen& seen : g_seen)
            if (seen.msg == WM_CLOSE)
                closingWhenAsked.push_back(seen.closing);
        EXPECT_EQ(closingWhenAsked, std::vector<int>{1});
    }
}

namespace {

// JoinTable from a launch record against the stand-in server, other seats logged in by plain
// test clients.
class Join : public testing::Test {
protected:
    void SetUp() override
    {
        theApp.m_socket.m_showErrors = FALSE;
        std::memset(&theLaunchRecord, 0, sizeof theLaunchRecord);
        SetLaunchText(theLaunchRecord.serverHost, "127.0.0.1");
        SetLaunchText(theLaunchRecord.user, "me");
        SetLaunchText(theLaunchRecord.account, "Me");
    }
    void TearDown() override { theApp.m_socket.Close(); }

    // seatField: the launch record's field as the reader leaves it (the lobby's value less one).
    BOOL JoinAt(ServerRun& run, uint32_t seatField)
    {
        theLaunchRecord.seat = seatField;
        theLaunchRecord.serverPort = run.server.Port();
        return theApp.JoinTableFromRecord();
    }
};

}  // namespace

TEST_F(Join, SeatsFromTheLoginReply)
{
    struct Case {
        const char* what;
        int players;
        std::vector<uint32_t> others;  // seats of the other clients, logged in first
        uint32_t mySeat;
        const char* occupants;
        const char* positions;
        int watching, playerCount;
    };
    const Case cases[] = {
        {"alone at seat 0", 1, {}, 0, "Me---", "0123", 0, 1},
        {"seat 2, own record not first", 2, {0}, 2, "O0-Me-", "2301", 0, 2},
        {"looker-on seat 5 watches seat 1", 1, {1}, 5, "-O1--", "3012", 1, 2},
        {"four players, own seat 3", 4, {0, 1, 2}, 3, "O0O1O2Me", "1230", 0, 4},
    };
    for (const Case& c : cases) {
        ServerRun run(c.players);
        ASSERT_TRUE(run.opened);
        std::vector<std::unique_ptr<TestClient>> others;
        for (uint32_t seat : c.others) {
            others.push_back(std::make_unique<TestClient>(run.server.Port()));
            const char nick[3] = {'O', char('0' + seat), 0};
            ASSERT_TRUE(others.back()->Login("other", seat, nick)) << c.what;
        }
        ASSERT_TRUE(JoinAt(run, c.mySeat)) << c.what;
        EXPECT_EQ(theApp.m_mySeat, c.mySeat) << c.what;
        EXPECT_EQ(theLaunchRecord.seat, c.mySeat + 1) << c.what;
        std::string occupants;
        for (const SeatInfo& i : theApp.m_seats) occupants += i.occupied ? std::string(i.nickname) : std::string("-");
        EXPECT_EQ(occupants, c.occupants) << c.what;
        std::string positions;
        for (const SeatInfo& i : theApp.m_seats) positions += char('0' + i.displayPos);
        EXPECT_EQ(positions, c.positions) << c.what;
        EXPECT_EQ(theApp.m_watching, c.watching) << c.what;
        EXPECT_EQ(theApp.m_playerCount, c.playerCount) << c.what;
        EXPECT_STREQ(theApp.m_myNickname, "Me") << c.what;
        theApp.m_socket.Close();
    }
}

TEST_F(Join, AReplyWithoutPlayerRecordsIsLoggedAndCloses)
{
    const EmptyLoginServer server;
    ASSERT_NE(server.Port(), 0);
    const std::string log = ErrorLogPath();
    const size_t before = ReadFileText(log).size();
    theLaunchRecord.seat = 0;
    theLaunchRecord.serverPort = server.Port();
    EXPECT_FALSE(theApp.JoinTableFromRecord());
    EXPECT_EQ(theApp.m_socket.m_hSocket, INVALID_SOCKET);
    const std::string text = ReadFileText(log).substr(before);
    EXPECT_NE(text.find("DG_ERROR"), std::string::npos);
    EXPECT_NE(text.find("301"), std::string::npos);
    EXPECT_NE(text.find("Zuriz"), std::string::npos);
}

// Seat numbers are bytes: a reply listing more players than a byte can number is refused as a
// failed login, before any record is worked on; a full table of such seats is taken.
TEST_F(Join, AReplyListingMorePlayersThanSeatsIsRefused)
{
    for (const int count : {kMaxTablePlayers + 1, 65535, kMaxTablePlayers}) {
        SCOPED_TRACE(count);
        std::vector<LoginPlayerRecord> records(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            records[size_t(i)].seatAndCodePage = uint32_t(i % 256) | (950u << 16);
            std::snprintf(records[size_t(i)].name, sizeof records[0].name, "p%d", i);
            std::snprintf(records[size_t(i)].nick, sizeof records[0].nick, "n%d", i);
        }
        const EmptyLoginServer server(records);
        ASSERT_NE(server.Port(), 0);
        theLaunchRecord.seat = 0;
        theLaunchRecord.serverPort = server.Port();
        const bool taken = count <= kMaxTablePlayers;
        EXPECT_EQ(theApp.JoinTableFromRecord() != FALSE, taken);
        EXPECT_EQ(theApp.m_socket.m_hSocket == INVALID_SOCKET, !taken);
        if (taken) {
            EXPECT_EQ(theApp.m_playerCount, count);
        }
        theApp.m_socket.Close();
    }
}
