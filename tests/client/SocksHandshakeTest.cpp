// The SOCKS handshakes against a scripted server: the requests byte for byte (and a name
// too long for the SOCKS 5 request, refused before it goes out), each kind of reply with its
// result, replies that arrive a byte at a time, and the waits: a silent proxy's time-out and
// a second connect while one runs.
#include "SocketFixture.h"

namespace {

using Socks = SocketTest;

// The SOCKS 4 requests expected below carry this name as their user field, whatever UserName the
// registry holds.
std::string WindowsUser()
{
    char name[256] = {};
    DWORD size = sizeof name;
    return ::GetUserNameA(name, &size) ? std::string(name) : std::string();
}

// Version 5 and two methods: 0 for no login, 2 for user name and password. Both are offered even
// when no login is set.
const std::string kGreeting = Bin("\x05\x02\x00\x02", 4);
const std::string kChooseNone = Bin("\x05\x00", 2);
// Version, code 0 for granted, a reserved byte, type 1 for IPv4, then four address and two port
// bytes: ten in all.
const std::string kGranted5 = Bin("\x05\x00\x00\x01\0\0\0\0\0\0", 10);
// Code 0x5A means granted; the other six bytes are port and address, left zero here.
const std::string kGranted4 = Bin("\x00\x5A\0\0\0\0\0\0", 8);
// 10.1.2.3, port 4000.
const std::string kAddress = Bin("\x0A\x01\x02\x03", 4);
// High byte first: 0x0F * 256 + 0xA0 = 4000.
const std::string kPort4000 = Bin("\x0F\xA0", 2);
// Built at start-up from the two constants above it, which must stay defined before it.
const std::string kConnect5 = Bin("\x05\x01\x00\x01", 4) + kAddress + kPort4000;

// One row of the request table: the proxy settings, the target host, the server's script and the
// outcome. A portOverride of 0 means that none is set.
struct Handshake {
    const char* name;
    DWORD version;
    std::string host;
    const char* user;
    const char* password;
    int portOverride;
    std::vector<ScriptStep> script;
    std::string expected;   // what the server reads, in order
    BOOL connected = TRUE;  // FALSE: the handshake fails (29905)
};

TEST_F(Socks, RequestsByteForByte)
{
    const std::string user = WindowsUser();
    const std::string name = "game.example";
    const std::string longName(39, 'n');
    const std::string longestName(255, 'm');  // the most the SOCKS 5 length byte carries
    const std::string tooLongName(256, 'w');
    // Bin("", 1) takes the literal's own terminator, giving the single 0 byte that ends the user
    // name. The request is 8 fixed bytes, the name and that 0.
    const std::string request4 = Bin("\x04\x01", 2) + kPort4000 + kAddress + user + Bin("", 1);
    const std::string request4a =
        Bin("\x04\x01", 2) + kPort4000 + Bin("\0\0\0\x01", 4) + user + Bin("", 1) + name + Bin("", 1);
    // The login has its own version byte, 1, and a length before each string: 5 for zuriz, 4 for
    // pw12.
    const std::string login = Bin("\x01\x05", 2) + "zuriz" + Bin("\x04", 1) + "pw12";
    // Address type 3 puts a length byte before the name: 0x0C is 12, the length of game.example.
    // The next two use 0x27 for 39 and 0xFF for 255.
    const std::string connectName = Bin("\x05\x01\x00\x03\x0C", 5) + name + kPort4000;
    const std::string connectLong = Bin("\x05\x01\x00\x03\x27", 5) + longName + kPort4000;
    const std::string connectLongest = Bin("\x05\x01\x00\x03\xFF", 5) + longestName + kPort4000;
    // What a request for the 256-byte name would be, its length wrapped to 0: a proxy would read
    // an empty name and take the name's bytes for the port and the session.
    const size_t connectWrapped = 5 + tooLongName.size() + 2;
    // SOCKS 4a ends the name with a 0 and has no length to wrap.
    const std::string request4aLong =
        Bin("\x04\x01", 2) + kPort4000 + Bin("\0\0\0\x01", 4) + user + Bin("", 1) + tooLongName + Bin("", 1);
    // 0x15B3 is 5555, so the proxy is asked for the override port and not for the 4000 passed to
    // ConnectServer.
    const std::string connectOverride = Bin("\x05\x01\x00\x01", 4) + kAddress + Bin("\x15\xB3", 2);
    // Sent through the tunnel after the grant. Its third 32-bit word is 4000 with the low byte
    // first, the port originally asked for; the last is the 7 given to SetPortOverride.
    const std::string notice = Bin("\x63\x06\0\0\x08\0\0\0\xA0\x0F\0\0\x07\0\0\0", 16);
    // In the refused row the server tries to read 5 + 256 + 2 = 263 bytes after its method choice.
    // Any part of a wrongly sent request would thus be recorded behind the greeting and break the
    // comparison.
    const Handshake cases[] = {
        {"socks4 address",
         4,
         "10.1.2.3",
         nullptr,
         nullptr,
         0,
         {ExpectBytes(request4.size()), ReplyBytes(kGranted4)},
         request4},
        {"socks4a name",
         4,
         name,
         nullptr,
         nullptr,
         0,
         {ExpectBytes(request4a.size()), ReplyBytes(kGranted4)},
         request4a},
        {"socks5 without login",
         5,
         "10.1.2.3",
         nullptr,
         nullptr,
         0,
         {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(10), ReplyBytes(kGranted5)},
         kGreeting + kConnect5},
        {"socks5 login and name",
         5,
         name,
         "zuriz",
         "pw12",
         0,
         {ExpectBytes(4), ReplyBytes(Bin("\x05\x02", 2)), ExpectBytes(login.size()), ReplyBytes(Bin("\x01\x00", 2)),
          ExpectBytes(connectName.size()), ReplyBytes(kGranted5)},
         kGreeting + login + connectName},
        {"socks5 39-character name",
         5,
         longName,
         nullptr,
         nullptr,
         0,
         {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(connectLong.size()), ReplyBytes(kGranted5)},
         kGreeting + connectLong},
        {"socks5 255-byte name",
         5,
         longestName,
         nullptr,
         nullptr,
         0,
         {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(connectLongest.size()), ReplyBytes(kGranted5)},
         kGreeting + connectLongest},
        {"socks5 256-byte name refused, no request sent",
         5,
         tooLongName,
         nullptr,
         nullptr,
         0,
         {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(connectWrapped), CloseNow()},
         kGreeting,
         FALSE},
        {"socks4a 256-byte name",
         4,
         tooLongName,
         nullptr,
         nullptr,
         0,
         {ExpectBytes(request4aLong.size()), ReplyBytes(kGranted4)},
         request4aLong},
        {"port override and its notice",
         5,
         "10.1.2.3",
         nullptr,
         nullptr,
         5555,
         {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(10), ReplyBytes(kGranted5), ExpectBytes(16)},
         kGreeting + connectOverride + notice},
    };
    for (const Handshake& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        // Already listening once constructed, so its port can go into the registry before the
        // client connects.
        FakeSocksServer server(c.script);
        SetProxy(1, "127.0.0.1", DWORD(server.Port()), c.version, c.user, c.password);
        RecordingClient client;
        client.SetTimeout(10);
        if (c.portOverride)
            client.SetPortOverride(c.portOverride, 7);
        EXPECT_EQ(client.ConnectServer(c.host.c_str(), 4000, TRUE), c.connected);
        // Finish joins the server's thread, so bytes sent just before ConnectServer returned, such
        // as the notice, are in the result as well.
        EXPECT_EQ(server.Finish(), c.expected);
        if (c.connected) {
            EXPECT_TRUE(client.m_proxyOn);
            EXPECT_TRUE(BoxRecorder::boxes.empty());
        } else {
            // Comparing whole vectors also checks the number: one box and one close notification,
            // both there when ConnectServer returns, with no message pumping in between.
            EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29905});
            EXPECT_EQ(client.closes, std::vector<int>{CKOClientSocket::kErrorProxyHandshake});
        }
    }
}

// One row of the reply table. next is null for the rows that fail, where it is not read.
struct Reply {
    const char* name;
    DWORD version;
    std::vector<ScriptStep> script;
    BOOL connected;
    const char* next;  // bytes the session reads after the handshake
};

TEST_F(Socks, RepliesTable)
{
    // Eight fixed bytes, the Windows user name and its closing 0.
    const size_t request4 = 8 + WindowsUser().size() + 1;
    // Type 3 with length 9 for bound.net, then two port bytes: the reply ends after 16 bytes and
    // the session's data follows in the same stream. The IPv6 reply ends after 4 + 16 + 2 = 22.
    const std::string domainReply = Bin("\x05\x00\x00\x03\x09", 5) + "bound.net" + Bin("\x12\x34", 2) + "NEXT";
    const std::string ipv6Reply = Bin("\x05\x00\x00\x04", 4) + std::string(16, '\x01') + Bin("\x12\x34", 2) + "NEXT";
    // Puts the greeting, the choice of no login and the ten-byte IPv4 connect request before a
    // row's own steps, so those rows differ only in the last reply.
    const auto greeted = [](std::vector<ScriptStep> rest) {
        std::vector<ScriptStep> script = {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(10)};
        script.insert(script.end(), rest.begin(), rest.end());
        return script;
    };
    const Reply cases[] = {
        {"socks4 refused", 4, {ExpectBytes(request4), ReplyBytes(Bin("\x00\x5B\0\0\0\0\0\0", 8))}, FALSE, nullptr},
        {"socks4 reply dripped", 4, {ExpectBytes(request4), DripBytes(kGranted4 + "NEXT")}, TRUE, "NEXT"},
        {"no acceptable method", 5, {ExpectBytes(4), ReplyBytes(Bin("\x05\xFF", 2))}, FALSE, nullptr},
        {"login refused",
         5,
         {ExpectBytes(4), ReplyBytes(Bin("\x05\x02", 2)), ExpectBytes(11), ReplyBytes(Bin("\x01\x01", 2))},
         FALSE,
         nullptr},
        {"connect refused (code 5)", 5, greeted({ReplyBytes(Bin("\x05\x05\x00\x01\0\0\0\0\0\0", 10))}), FALSE, nullptr},
        {"unknown address type", 5, greeted({ReplyBytes(Bin("\x05\x00\x00\x07\0\0\0\0\0\0", 10))}), FALSE, nullptr},
        {"truncated reply", 5, greeted({ReplyBytes(Bin("\x05\x00\x00", 3)), CloseNow()}), FALSE, nullptr},
        {"closed mid-way", 5, {ExpectBytes(4), CloseNow()}, FALSE, nullptr},
        {"domain reply dripped", 5, greeted({DripBytes(domainReply)}), TRUE, "NEXT"},
        {"IPv6 reply dripped", 5, greeted({DripBytes(ipv6Reply)}), TRUE, "NEXT"},
    };
    for (const Reply& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder::boxes.clear();
        FakeSocksServer server(c.script);
        // A login is set for each row, though only the login row's server chooses it: its 11 bytes
        // are 1 + 1 + 4 + 1 + 4 for user and pass.
        SetProxy(1, "127.0.0.1", DWORD(server.Port()), c.version, "user", "pass");
        RecordingClient client;
        client.SetTimeout(10);  // a failure that waited for it would show 29910
        EXPECT_EQ(client.ConnectServer("10.1.2.3", 4000, TRUE), c.connected);
        EXPECT_FALSE(client.IsWaitAborted());
        if (c.connected) {
            EXPECT_TRUE(BoxRecorder::boxes.empty());
            char next[4] = {};
            // Shows that the handshake consumed exactly its reply: reading too little would leave
            // address or port bytes in front of NEXT, reading too much would swallow part of it.
            ASSERT_TRUE(client.ReceiveExact(next, 4));
            EXPECT_EQ(std::string(next, 4), c.next);
        } else {
            EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29905});
            EXPECT_EQ(client.closes, std::vector<int>{CKOClientSocket::kErrorProxyHandshake});
        }
    }
}

// The close notification is held during the handshake and comes once it is done.
TEST_F(Socks, ProxyClosingRightAfterTheHandshakeEndsTheSession)
{
    // The close follows the grant at once, so it may reach the client before ConnectServer has
    // returned.
    FakeSocksServer server(
        {ExpectBytes(4), ReplyBytes(kChooseNone), ExpectBytes(10), ReplyBytes(kGranted5), CloseNow()});
    SetProxy(1, "127.0.0.1", DWORD(server.Port()), 5);
    RecordingClient client;
    ASSERT_TRUE(client.ConnectServer("10.1.2.3", 4000, TRUE));
    // The notification is delivered through messages, so it needs the pump. The wait is bounded
    // and reports nothing; the checks below tell whether the close came.
    PumpUntilClosed(client);
    EXPECT_EQ(client.closes, std::vector<int>{0});
    EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29900});
}

TEST_F(Socks, SilentProxyTimesOutWithOneBox)
{
    // With its script done the server keeps the connection open, so the client meets silence and
    // not a close.
    FakeSocksServer server({ExpectBytes(4)});  // then says nothing
    SetProxy(1, "127.0.0.1", DWORD(server.Port()), 5);
    RecordingClient client;
    client.SetTimeout(1);
    EXPECT_FALSE(client.ConnectServer("10.1.2.3", 4000, TRUE));
    // 29910 is the time-out's box; a handshake that the proxy refuses shows 29905.
    EXPECT_EQ(BoxRecorder::Ids(), std::vector<UINT>{29910});
    EXPECT_EQ(client.closes, std::vector<int>{WSAETIMEDOUT});
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
}

// A second connect, started from a timer that the first one's wait dispatches.
RecordingClient* busyClient = nullptr;
// Set once the second connect has returned; the server holds back its method choice until then.
HANDLE secondDone = nullptr;
// -1 means that the timer hasn't run yet, which neither TRUE nor FALSE could express.
BOOL secondResult = -1;
void CALLBACK ConnectAgain(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    // KillTimer doesn't remove a timer message already in the queue, so a late one must not
    // connect again.
    if (secondResult != -1)
        return;
    secondResult = busyClient->ConnectServer("10.1.2.3", 4000, TRUE);
    ::SetEvent(secondDone);
}

TEST_F(Socks, SecondConnectWhileOneRunsLeavesItAlone)
{
    secondDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The hold keeps the first handshake unfinished while the second connect runs; without it the
    // first could be done before the timer fires.
    FakeSocksServer server({ExpectBytes(4), HoldUntil(secondDone), ReplyBytes(kChooseNone), ExpectBytes(10),
                            ReplyBytes(kGranted5 + "NEXT")});
    SetProxy(1, "127.0.0.1", DWORD(server.Port()), 5);
    RecordingClient client;
    busyClient = &client;
    // Reset here because the variable outlives the test and a repeated run would find the old
    // result.
    secondResult = -1;
    // Without a window the system chooses the id, so the returned value is the one to kill.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ConnectAgain);
    EXPECT_TRUE(client.ConnectServer("10.1.2.3", 4000, TRUE));
    ::KillTimer(nullptr, timer);
    // Also proves that the second connect took place, since the value would otherwise still be -1.
    EXPECT_EQ(secondResult, FALSE);
    char next[4] = {};
    ASSERT_TRUE(client.ReceiveExact(next, 4));
    EXPECT_EQ(std::string(next, 4), "NEXT");
    EXPECT_TRUE(client.closes.empty());
    EXPECT_TRUE(BoxRecorder::boxes.empty());
    // Ends the server's thread before the event its hold step waits on is closed.
    server.Finish();
    ::CloseHandle(secondDone);
}

}  // namespace
