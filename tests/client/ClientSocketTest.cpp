// The session socket without a proxy: the proxy settings that leave it off, the direct
// connect and its failures, the port-80 replacement with its notice, the time-outs with
// their one box and the abandoned connect worker, and frames sent while a send stalls: their
// order, the queue's room, the stalled send's time-out, a frame that the peer never takes and
// the own leave that cannot go.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "SocketFixture.h"
#include "TempFolder.h"

namespace {

using ClientSocket = SocketTest;

TEST_F(ClientSocket, ProxySettingsTable)
{
    const std::string unterminated(40, 'p');  // fills the field without an end
    const std::string longUser(80, 'u');
    const std::string longestServer(39, 's');
    struct Case {
        const char* name;
        DWORD enable;
        const char* server;  // nullptr: no value
        bool rawServer;      // stored without its terminator
        DWORD port, version;
        BOOL proxyOn;
    } cases[] = {
        {"socks5", 1, "127.0.0.1", false, 1080, 5, TRUE},
        {"socks4", 1, "proxy.example", false, 1080, 4, TRUE},
        {"version6", 1, "127.0.0.1", false, 1080, 6, FALSE},
        {"no server", 1, nullptr, false, 1080, 5, FALSE},
        {"empty server", 1, "", true, 1080, 5, FALSE},
        {"disabled", 0, "127.0.0.1", false, 1080, 5, FALSE},
        {"port 0", 1, "127.0.0.1", false, 0, 5, FALSE},
        {"port past 65535", 1, "127.0.0.1", false, 65536 + 1080, 5, FALSE},
        {"unterminated server", 1, unterminated.c_str(), true, 1080, 5, FALSE},
        {"short server without end", 1, "10.0.0.9", true, 1080, 5, TRUE},
        {"39-character server", 1, longestServer.c_str(), false, 1080, 5, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, ProxyKey().c_str());
        SetProxy(c.enable, "", c.port, c.version, longUser.c_str(), "secret");
        if (c.server) {
            const DWORD size = DWORD(std::strlen(c.server) + (c.rawServer ? 0 : 1));
            SetProxyValue("SocksServer", c.server, size, REG_SZ);
        }
        RecordingClient client;
        client.ReadProxySettings();
        EXPECT_EQ(client.m_proxyOn, c.proxyOn);
        if (c.proxyOn) {
            EXPECT_EQ(std::strlen(client.m_socksServer), std::strlen(c.server));
            EXPECT_EQ(std::string(client.m_socksUser), longUser.substr(0, 63));
            EXPECT_EQ(std::string(client.m_socksPassword), "secret");
        }
    }
}

TEST_F(ClientSocket, ProxyOffConnectsDirectly)
{
    Listener server;
    SetProxy(1, "127.0.0.1", DWORD(ClosedPort()), 6);
    RecordingClient client;
    ASSERT_TRUE(client.ConnectServer("127.0.0.1", server.Port(), TRUE));
    EXPECT_FALSE(client.m_proxyOn);
    const SOCKET peer = server.Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    EXPECT_TRUE(SendBytes(peer, "hello"));
    char bytes[5] = {};
    ASSERT_TRUE(client.ReceiveExact(bytes, 5));
    EXPECT_EQ(std::string(bytes, 5), "hello");
    EXPECT_TRUE(BoxRecorder::boxes.empty());
}

TEST_F(ClientSocket, ConnectFailuresShowTheirText)
{
    struct Case {
        const char* name;
        bool proxy;
        std::string host;
        UINT text;
    } cases[] = {
        {"nothing listening", false, "127.0.0.1", 29901},
        {"proxy not listening", true, "127.0.0.1", 29904},
        {"unknown name", false, "no-such-host.invalid", 29909},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        const int closed = ClosedPort();
        if (c.proxy)
            SetProxy(1, "127.0.0.1", DWORD(closed), 5);
        else
            ::RegDeleteTreeA(HKEY_CURRENT_USER, ProxyKey().c_str());
        RecordingClient client;
        EXPECT_FALSE(client.ConnectServer(c.host.c_str(), closed, TRUE));
        EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{c.text});
        ASSERT_EQ(client.closes.size(), 1u);
        EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
        for (const RecordedBox& box : BoxRecorder::boxes) EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
}

TEST_F(ClientSocket, FailureWithoutErrorsShownShowsNothing)
{
    RecordingClient client;
    EXPECT_FALSE(client.ConnectServer("127.0.0.1", ClosedPort(), FALSE));
    EXPECT_EQ(client.closes, std::vector<int>{WSAECONNREFUSED});
    EXPECT_TRUE(BoxRecorder::boxes.empty());
    EXPECT_TRUE(client.m_showErrors);  // the flag is the call's only
}

// The id hook stands in for the boxes.
std::vector<std::pair<UINT, int>> hooked;
int RecordHook(UINT textId, UINT, int seconds)
{
    hooked.push_back({textId, seconds});
    return IDOK;
}

TEST_F(ClientSocket, MessageHookReplacesTheBox)
{
    hooked.clear();
    RecordingClient client;
    client.SetMessageHooks(nullptr, RecordHook);
    EXPECT_FALSE(client.ConnectServer("127.0.0.1", ClosedPort(), TRUE));
    EXPECT_EQ(hooked, (std::vector<std::pair<UINT, int>>{{29901, -1}}));
    EXPECT_TRUE(BoxRecorder::boxes.empty());
}

TEST_F(ClientSocket, PeerCloseAfterConnectShowsTheLostConnection)
{
    Listener server;
    RecordingClient client;
    ASSERT_TRUE(client.ConnectServer("127.0.0.1", server.Port(), TRUE));
    const SOCKET peer = server.Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    ::shutdown(peer, SD_BOTH);
    PumpUntilClosed(client);
    EXPECT_EQ(client.closes, std::vector<int>{0});
    EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29900});
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
}

// The language file's port-80 table sends the connect to the replacement port, and the
// server hears which port was asked for.
TEST_F(ClientSocket, PortEightyReplacementTable)
{
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        TempFolder share;
        Listener server;
        const int requested = listed ? 80 : server.Port();
        std::ofstream(share / "LangRsc.ini") << "[P80Port]\n80=" << server.Port() << "\n";
        registry_.SetPath("share", share.path);
        RecordingClient client;
        ASSERT_TRUE(client.ConnectServer("127.0.0.1", requested, TRUE));
        const SOCKET peer = server.Accept();
        ASSERT_NE(peer, INVALID_SOCKET);
        client.Close();
        const std::string heard = ReadToClose(peer);
        EXPECT_EQ(heard, listed ? Bin("\x63\x06\0\0\x08\0\0\0\x50\0\0\0\0\0\0\0", 16) : "");
        EXPECT_EQ(client.m_portOverride, listed ? server.Port() : 0);
    }
}

// A listener with a full backlog holds the next connect: the worker is abandoned at the
// time-out and closes its socket by itself.
TEST_F(ClientSocket, ConnectTimeOutAsksOnceAndAbandonsTheWorker)
{
    Listener server(0);
    const SOCKET filler = FillBacklog(server);
    ASSERT_NE(filler, INVALID_SOCKET);

    RecordingClient client;
    client.SetTimeout(1);
    EXPECT_FALSE(client.ConnectServer("127.0.0.1", server.Port(), TRUE));
    EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29910});
    ASSERT_FALSE(BoxRecorder::boxes.empty());
    EXPECT_EQ(BoxRecorder::boxes[0].style, UINT(MB_YESNO | MB_ICONQUESTION));  // style 36
    EXPECT_EQ(client.closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_TRUE(client.IsWaitAborted());
    EXPECT_EQ(client.m_connectThread, nullptr);
    EXPECT_EQ(client.StopConnect(), 1);  // nothing runs any more
    for (DWORD start = ::GetTickCount(); CKOClientSocket::LiveConnectAttempts() && ::GetTickCount() - start < 10000;)
        ::Sleep(10);
    EXPECT_EQ(CKOClientSocket::LiveConnectAttempts(), 0);
    ::closesocket(filler);
}

int cancelFlag = 0;
void CALLBACK SetCancel(HWND, UINT, UINT_PTR, DWORD) { cancelFlag = 1; }

TEST_F(ClientSocket, CancelFlagEndsTheWaitWithoutABox)
{
    Listener server(0);
    const SOCKET filler = FillBacklog(server);
    ASSERT_NE(filler, INVALID_SOCKET);

    RecordingClient client;
    client.SetCancelFlag(&cancelFlag);
    // Set from a timer that the wait itself dispatches.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, SetCancel);
    EXPECT_FALSE(client.ConnectServer("127.0.0.1", server.Port(), TRUE));
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(client.closes, std::vector<int>{CKOClientSocket::kErrorCancelled});
    EXPECT_TRUE(BoxRecorder::boxes.empty());
    ::closesocket(filler);
}

// With WinSock started through the socket, the graceful close hands the socket back to the
// system with its linger, and what was queued still goes out before the close.
TEST_F(ClientSocket, GracefulCloseLetsQueuedBytesGo)
{
    Listener server;
    RecordingClient client;
    ASSERT_TRUE(client.StartWinSock());
    ASSERT_TRUE(client.ConnectServer("127.0.0.1", server.Port(), TRUE));
    const SOCKET peer = server.Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    const std::string data(256 << 10, 'q');
    ASSERT_EQ(client.Send(data.data(), int(data.size())), int(data.size()));
    client.GracefulClose();
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(ReadToClose(peer).size(), data.size());
    EXPECT_TRUE(client.closes.empty());
}

TEST_F(ClientSocket, IdleSecondsFromTheShareKey)
{
    EXPECT_EQ(CKOClientSocket::ReadIdleSeconds(), 120u);
    HKEY key = nullptr;
    const std::string share = registry_.Base() + "\\Share";
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, share.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD seconds = 45;
    ::RegSetValueExA(key, "IdleSecond", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds), sizeof seconds);
    ::RegCloseKey(key);
    EXPECT_EQ(CKOClientSocket::ReadIdleSeconds(), 45u);
}

// --- Frames sent while a send stalls ----------------------------------------------------------

// A client connected to a peer that does not read yet, with a small send buffer, so that a large
// frame stalls at once (the peer's own buffer stays as it is, so that it reads fast once it
// starts).
struct StallingLink {
    Listener server;
    RecordingClient client;
    SOCKET peer = INVALID_SOCKET;

    ::testing::AssertionResult Connect()
    {
        if (!client.ConnectServer("127.0.0.1", server.Port(), TRUE))
            return ::testing::AssertionFailure() << "no connection";
        peer = server.Accept();
        if (peer == INVALID_SOCKET)
            return ::testing::AssertionFailure() << "no peer accepted";
        const int small = 4096;
        ::setsockopt(client.m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
        return ::testing::AssertionSuccess();
    }
    // Connect, with the smallest receive buffer the peer's system allows, and the link filled
    // until it takes no byte more while the peer does not read; the bytes that went in filled.
    ::testing::AssertionResult ConnectFilled()
    {
        const int tiny = 1;
        ::setsockopt(server.Handle(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&tiny), sizeof tiny);
        ::testing::AssertionResult connected = Connect();
        if (connected)
            filled = FillLink(client.m_hSocket);
        return connected;
    }
    size_t filled = 0;
};

MsgFrame Frame(DWORD id, const std::string& body) { return BuildMsgFrame(id, 0, body.data(), body.size()); }
MsgHeader* Header(MsgFrame& frame) { return reinterpret_cast<MsgHeader*>(frame.Data()); }

struct PeerFrame {
    uint32_t id;
    std::string body;
    bool operator==(const PeerFrame&) const = default;
};

// The peer's bytes cut by their 8-byte headers; a header that runs past the bytes ends the cut
// with a frame of id 0 and the bytes left.
std::vector<PeerFrame> CutFrames(const std::string& bytes)
{
    std::vector<PeerFrame> frames;
    size_t at = 0;
    while (at < bytes.size()) {
        uint32_t head[2] = {};
        if (bytes.size() - at < sizeof head)
            break;
        std::memcpy(head, bytes.data() + at, sizeof head);
        if (head[1] > bytes.size() - at - sizeof head)
            break;
        frames.push_back({head[0], bytes.substr(at + sizeof head, head[1])});
        at += sizeof head + head[1];
    }
    if (at < bytes.size())
        frames.push_back({0, bytes.substr(at)});
    return frames;
}

std::string LargeBody()
{
    std::string large(1 << 20, 0);
    for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 13 + (i >> 10));
    return large;
}

// Sends the frame while the timer runs; the peer reads everything into heard once
// peerMayRead is set, which the timer does (or this, after the send). Closes the client.
BOOL SendWhileTimerRuns(StallingLink& link, MsgFrame& frame, TIMERPROC timerProc, HANDLE peerMayRead,
                        std::string& heard)
{
    std::thread reader([&] {
        ::WaitForSingleObject(peerMayRead, 10000);
        heard = ReadToClose(link.peer, 20000);
    });
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, timerProc);
    const BOOL sent = link.client.SendMsg(Header(frame), CKOClientSocket::kNoWait, 0);
    ::KillTimer(nullptr, timer);
    ::SetEvent(peerMayRead);  // a send that never stalled still ends the reader
    link.client.Close();
    reader.join();
    return sent;
}

// The timer that keeps sending while the large frame stalls: five frames, the first of them
// after a send that wants its reply; then it lets the peer read.
struct TimerSends {
    CKOClientSocket* client = nullptr;
    int sent = 0;
    std::vector<BOOL> results;
    BOOL waitedResult = TRUE;
    HANDLE peerMayRead = nullptr;
};
TimerSends timerSends;

std::string TimerBody(int n) { return std::string(size_t(100 + n), char('a' + n)); }

void CALLBACK SendFromTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (timerSends.sent >= 5)
        return;
    const int n = timerSends.sent++;
    if (n == 0) {
        MsgFrame waited = Frame(0x2E0F0, "wants a reply");
        timerSends.waitedResult = timerSends.client->SendMsg(Header(waited), CKOClientSocket::kWaitDispatched, 0);
    }
    MsgFrame frame = Frame(0x2E001 + DWORD(n), TimerBody(n));
    timerSends.results.push_back(timerSends.client->SendMsg(Header(frame), CKOClientSocket::kNoWait, 0));
    if (timerSends.sent == 5)
        ::SetEvent(timerSends.peerMayRead);
}

TEST_F(ClientSocket, FramesSentDuringAStalledSendFollowItWhole)
{
    StallingLink link;
    ASSERT_TRUE(link.Connect());
    RecordingClient& client = link.client;
    client.SetTimeout(10);

    timerSends = TimerSends{};
    timerSends.client = &client;
    timerSends.peerMayRead = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::string heard;
    const std::string large = LargeBody();
    MsgFrame frame = Frame(0x2E0FF, large);
    const BOOL sent = SendWhileTimerRuns(link, frame, SendFromTimer, timerSends.peerMayRead, heard);
    ::CloseHandle(timerSends.peerMayRead);

    EXPECT_TRUE(sent);
    EXPECT_EQ(timerSends.results, std::vector<BOOL>(5, TRUE));
    EXPECT_FALSE(timerSends.waitedResult);
    std::vector<PeerFrame> expected = {{0x2E0FF, large}};
    for (int n = 0; n < 5; ++n) expected.push_back({0x2E001 + uint32_t(n), TimerBody(n)});
    const std::vector<PeerFrame> got = CutFrames(heard);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the peer read " << heard.size() << " bytes in " << got.size() << " pieces";
    EXPECT_TRUE(client.closes.empty());
}

// A peer that never reads: the send gives up after the socket's time-out with part of the
// frame out, and the session ends with the time-out's message.
TEST_F(ClientSocket, AStalledSendThatTimesOutEndsTheSession)
{
    StallingLink link;
    ASSERT_TRUE(link.Connect());
    RecordingClient& client = link.client;
    client.SetTimeout(1);
    MsgFrame frame = Frame(0x2E0FF, std::string(4 << 20, 'x'));
    EXPECT_FALSE(client.SendMsg(Header(frame), CKOClientSocket::kNoWait, 0));
    EXPECT_EQ(client.closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29907});
    // Nothing more goes on the broken stream.
    MsgFrame next = Frame(0x2E001, "after");
    EXPECT_FALSE(client.SendMsg(Header(next), CKOClientSocket::kNoWait, 0));
}

// Sends that a timer makes, one per tick, while the socket is inside a stalled send; once the
// last has run the peer may read (when an event is given).
using TickSend = std::function<BOOL(CKOClientSocket&)>;
struct TickSends {
    CKOClientSocket* client = nullptr;
    std::vector<TickSend> sends;
    std::vector<BOOL> results;
    HANDLE peerMayRead = nullptr;
};
TickSends tickSends;

void CALLBACK SendOnTick(HWND, UINT, UINT_PTR, DWORD)
{
    const size_t n = tickSends.results.size();
    if (n >= tickSends.sends.size())
        return;
    tickSends.results.push_back(FALSE);  // taken before the send, which may dispatch the next tick
    tickSends.results[n] = tickSends.sends[n](*tickSends.client);
    if (n + 1 == tickSends.sends.size() && tickSends.peerMayRead)
        ::SetEvent(tickSends.peerMayRead);
}

TickSend FrameSend(DWORD id, std::string body)
{
    return [id, body](CKOClientSocket& client) {
        MsgFrame frame = Frame(id, body);
        return client.SendMsg(Header(frame), CKOClientSocket::kNoWait, 0);
    };
}

TickSend KindReport(int kind, uint32_t value)
{
    return [kind, value](CKOClientSocket& client) {
        client.SendKindMessage(kind, value);
        return TRUE;
    };
}

// What reaches the peer, and what the session does, when a timer sends while a large frame
// stalls; the peer reads once the timer has made its last send.
TEST_F(ClientSocket, SendsDuringAStalledSendGoAfterItOrEndTheSession)
{
    const std::string room(400 << 10, 'r');  // three of these pass the queue's room
    struct Case {
        const char* name;
        std::vector<TickSend> sends;
        std::vector<BOOL> results;
        BOOL largeSent;
        std::vector<int> closes;
        std::vector<UINT> boxes;
        std::vector<uint32_t> heardIds;  // checked when the large frame went
    } cases[] = {
        {"a kind report follows it whole",
         {KindReport(1, 0x55), FrameSend(0x2E001, "after")},
         {TRUE, TRUE},
         TRUE,
         {},
         {},
         {0x2E0FF, MSG_KIND_REPORT, 0x2E001}},
        {"a frame past the queue's room ends the session",
         {FrameSend(0x2E001, room), FrameSend(0x2E002, room), FrameSend(0x2E003, room)},
         {TRUE, TRUE, FALSE},
         FALSE,
         {WSAENOBUFS},
         {29906},
         {}},
    };
    const std::string large = LargeBody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        StallingLink link;
        ASSERT_TRUE(link.Connect());
        RecordingClient& client = link.client;
        client.SetTimeout(10);
        tickSends = TickSends{&client, c.sends, {}, ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        std::string heard;
        MsgFrame frame = Frame(0x2E0FF, large);
        const BOOL sent = SendWhileTimerRuns(link, frame, SendOnTick, tickSends.peerMayRead, heard);
        ::CloseHandle(tickSends.peerMayRead);

        EXPECT_EQ(tickSends.results, c.results);
        EXPECT_EQ(sent, c.largeSent);
        EXPECT_EQ(client.closes, c.closes);
        EXPECT_EQ(BoxRecorder::Ids(), c.boxes);
        if (!c.largeSent)
            continue;
        std::vector<uint32_t> ids;
        for (const PeerFrame& got : CutFrames(heard)) ids.push_back(got.id);
        EXPECT_EQ(ids, c.heardIds);
    }
}

// A frame that times out with nothing sent: the frames that a timer queued meanwhile (their
// senders were told they went) may never go after a later one; the session ends with the
// time-out's message, as it does for a lone frame that the peer never takes.
TEST_F(ClientSocket, AFrameThatTimesOutUnsentEndsTheSession)
{
    struct Case {
        const char* name;
        int queued;
    } cases[] = {{"frames queued behind it", 2}, {"alone", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        StallingLink link;
        ASSERT_TRUE(link.ConnectFilled());
        RecordingClient& client = link.client;
        client.SetTimeout(1);
        tickSends = TickSends{&client, {}, {}, nullptr};
        for (int n = 0; n < c.queued; ++n) tickSends.sends.push_back(FrameSend(0x2E001 + DWORD(n), "queued"));
        MsgFrame stalled = Frame(0x2E0F0, "stalls");
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, SendOnTick);
        EXPECT_FALSE(client.SendMsg(Header(stalled), CKOClientSocket::kNoWait, 0));
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(client.LastSendCount(), 0);
        EXPECT_EQ(tickSends.results, std::vector<BOOL>(size_t(c.queued), TRUE));

        // The peer reads again, and a third frame is sent.
        std::string heard;
        std::thread reader([&] { heard = ReadToClose(link.peer, 20000); });
        MsgFrame later = Frame(0x2E003, "later");
        EXPECT_FALSE(client.SendMsg(Header(later), CKOClientSocket::kNoWait, 0));
        client.Close();
        reader.join();
        EXPECT_EQ(client.closes, std::vector<int>{WSAETIMEDOUT});
        EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29907});
        std::vector<uint32_t> after;
        if (heard.size() > link.filled)
            for (const PeerFrame& got : CutFrames(heard.substr(link.filled))) after.push_back(got.id);
        EXPECT_EQ(after, std::vector<uint32_t>{});
    }
}

SOCKET peerThatEnds = INVALID_SOCKET;
void CALLBACK PeerEndsTheConnection(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    ::shutdown(peerThatEnds, SD_SEND);
}

// The player's own leave ends the session itself: a leave that the peer never takes, one that
// the full queue behind a stalled send refuses, and one whose peer ends the connection while it
// stalls show nothing, tell no close, and leave the socket closed. The server's own close
// message goes the same way.
TEST_F(ClientSocket, TheOwnLeaveThatCannotGoEndsQuietly)
{
    using Leave = void (CKOClientSocket::*)();
    const std::string half((512 << 10) - 8, 'h');  // two fill the queue to the byte
    enum Way { kPeerTakesNothing, kQueueFull, kPeerEnds };
    struct Case {
        const char* name;
        Leave leave;
        Way way;
    } cases[] = {
        {"leave, the peer takes nothing", &CKOClientSocket::SendLeaveAndClose, kPeerTakesNothing},
        {"close message, the peer takes nothing", &CKOClientSocket::SendCloseAndClose, kPeerTakesNothing},
        {"leave, the queue full", &CKOClientSocket::SendLeaveAndClose, kQueueFull},
        {"close message, the queue full", &CKOClientSocket::SendCloseAndClose, kQueueFull},
        {"leave, the peer ends the connection meanwhile", &CKOClientSocket::SendLeaveAndClose, kPeerEnds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        StallingLink link;
        ASSERT_TRUE(link.ConnectFilled());
        RecordingClient& client = link.client;
        client.SetTimeout(c.way == kPeerEnds ? 30 : 1);
        if (c.way == kPeerEnds) {
            // The stalled send ends with the connection, not after the time-out.
            peerThatEnds = link.peer;
            ::SetTimer(nullptr, 0, 300, PeerEndsTheConnection);
            const DWORD start = ::GetTickCount();
            (client.*c.leave)();
            EXPECT_LT(::GetTickCount() - start, 15000u);
        } else if (c.way == kQueueFull) {
            // The leave comes from a timer that the stalled send dispatches, once the queue is full.
            const Leave leave = c.leave;
            tickSends = TickSends{&client, {FrameSend(0x2E001, half), FrameSend(0x2E002, half)}, {}, nullptr};
            tickSends.sends.push_back([leave](CKOClientSocket& leaving) {
                (leaving.*leave)();
                return TRUE;
            });
            MsgFrame stalled = Frame(0x2E0F0, "stalls");
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, SendOnTick);
            EXPECT_FALSE(client.SendMsg(Header(stalled), CKOClientSocket::kNoWait, 0));
            ::KillTimer(nullptr, timer);
            EXPECT_EQ(tickSends.results, std::vector<BOOL>(3, TRUE));
        } else {
            (client.*c.leave)();
        }
        EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
        EXPECT_TRUE(client.closes.empty());
        EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{});
    }
}

// A time-out below 0 lets every wait, the stalled send's included, last as long as it takes;
// one of 0 ends each at once.
TEST_F(ClientSocket, TheTimeOutBoundsTheWaitsAndAStalledSendAlike)
{
    struct Case {
        int seconds;
        BOOL waitGoesOn;
        BOOL largeSent;
        std::vector<int> closes;
    } cases[] = {{-1, TRUE, TRUE, {}}, {0, FALSE, FALSE, {WSAETIMEDOUT}}};
    const std::string large = LargeBody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        RecordingClient waiting;
        waiting.m_showErrors = FALSE;
        waiting.SetTimeout(c.seconds);
        EXPECT_EQ(waiting.WaitStep(::GetTickCount() - 60000, FALSE), c.waitGoesOn);

        StallingLink link;
        ASSERT_TRUE(link.Connect());
        RecordingClient& client = link.client;
        client.SetTimeout(c.seconds);
        // The peer reads once the stalled send has dispatched a few ticks.
        tickSends = TickSends{&client, {}, {}, nullptr};
        tickSends.peerMayRead = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        tickSends.sends.assign(3, [](CKOClientSocket&) { return TRUE; });
        std::string heard;
        MsgFrame frame = Frame(0x2E0FF, large);
        EXPECT_EQ(SendWhileTimerRuns(link, frame, SendOnTick, tickSends.peerMayRead, heard), c.largeSent);
        ::CloseHandle(tickSends.peerMayRead);
        EXPECT_EQ(client.closes, c.closes);
        if (c.largeSent) {
            EXPECT_EQ(CutFrames(heard), (std::vector<PeerFrame>{{0x2E0FF, large}}));
        }
    }
}

}  // namespace
