// The class library's sockets on loopback connections: each event reaches its notification, so
// does one the socket posts itself, nothing reaches a closed or detached socket nor a later one
// with its handle value, and
// CSocket's receive that never blocks and send that sends every byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CSocket.h"
#include "MessagePump.h"

namespace {

// How long a socket event may take to arrive.
constexpr DWORD kEventWaitMs = 5000;

// Dispatches everything queued so far, fences included.
void DrainQueue()
{
    const UINT marker = WM_APP + 7;
    bool seen = false;
    ::PostThreadMessageA(::GetCurrentThreadId(), marker, 0, 0);
    PumpOfferingUntil(
        [&](const MSG* msg) {
            seen = msg->hwnd == nullptr && msg->message == marker;
            return seen;
        },
        [&] { return seen; }, kEventWaitMs);
}

// Waits, without dispatching, until a socket event is queued for the thread.
bool WaitQueuedEvent()
{
    MSG queued;
    for (int i = 0; i < 5000; ++i) {
        if (::PeekMessageA(&queued, nullptr, WM_APP + 0x1000, 0xBFFF, PM_NOREMOVE))
            return true;
        ::Sleep(1);
    }
    return false;
}

class WinSock : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxSocketInit()); }

    // A listener on 127.0.0.1 at a free port.
    void SetUp() override
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_NE(listener_, INVALID_SOCKET);
        sockaddr_in local = Loopback(0);
        ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        ASSERT_EQ(::listen(listener_, 8), 0);
        int length = sizeof address_;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length);
    }
    void TearDown() override
    {
        for (SOCKET s : peers_) ::closesocket(s);
        ::closesocket(listener_);
    }

    static sockaddr_in Loopback(u_short port)
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // Starts a connect of the attached socket to the listener (it is non-blocking).
    void StartConnect(SOCKET s)
    {
        const int rc = ::connect(s, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
        ASSERT_TRUE(rc == 0 || ::WSAGetLastError() == WSAEWOULDBLOCK);
    }

    // The listener's next connection, waited for at most five seconds.
    SOCKET AcceptPeer()
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener_, &readable);
        timeval wait = {5, 0};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1)
            return INVALID_SOCKET;
        const SOCKET peer = ::accept(listener_, nullptr, nullptr);
        if (peer != INVALID_SOCKET)
            peers_.push_back(peer);
        return peer;
    }

    // An attached socket connected to a peer of the listener.
    SOCKET Connect(CAsyncSocket& socket)
    {
        if (!socket.Create())
            return INVALID_SOCKET;
        StartConnect(socket.m_hSocket);
        return AcceptPeer();
    }

    SOCKET listener_ = INVALID_SOCKET;
    sockaddr_in address_ = {};
    std::vector<SOCKET> peers_;
};

struct Event {
    long kind;
    int error;
};

class RecordingSocket : public CAsyncSocket {
public:
    std::vector<Event> events;
    bool Got(long kind) const
    {
        for (const Event& e : events)
            if (e.kind == kind)
                return true;
        return false;
    }

protected:
    void OnReceive(int error) override { events.push_back({FD_READ, error}); }
    void OnSend(int error) override { events.push_back({FD_WRITE, error}); }
    void OnOutOfBandData(int error) override { events.push_back({FD_OOB, error}); }
    void OnAccept(int error) override { events.push_back({FD_ACCEPT, error}); }
    void OnConnect(int error) override { events.push_back({FD_CONNECT, error}); }
    void OnClose(int error) override { events.push_back({FD_CLOSE, error}); }
};

TEST_F(WinSock, EachEventReachesItsNotification)
{
    RecordingSocket listening, client;
    ASSERT_TRUE(listening.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1"));
    ASSERT_EQ(::listen(listening.m_hSocket, 4), 0);
    CString host;
    UINT port = 0;
    ASSERT_TRUE(listening.GetSockName(host, port));
    EXPECT_EQ(std::string(host), "127.0.0.1");
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(client.Create());

    SOCKET peer = INVALID_SOCKET;
    DWORD waiting = 0;
    struct Step {
        const char* name;
        std::function<void()> action;
        RecordingSocket* socket;
        long kind;
    } steps[] = {
        {"connect",
         [&] {
             sockaddr_in to = Loopback(u_short(port));
             ::connect(client.m_hSocket, reinterpret_cast<sockaddr*>(&to), sizeof to);
         },
         &client, FD_CONNECT},
        {"writable", [] {}, &client, FD_WRITE},
        {"accept", [] {}, &listening, FD_ACCEPT},
        {"read",
         [&] {
             peer = ::accept(listening.m_hSocket, nullptr, nullptr);
             ASSERT_NE(peer, INVALID_SOCKET);
             peers_.push_back(peer);
             ::send(peer, "abc", 3, 0);
         },
         &client, FD_READ},
        {"out-of-band", [&] { ::send(peer, "!", 1, MSG_OOB); }, &client, FD_OOB},
        {"close",
         [&] {
             // Read first: the close is told once nothing is left to read.
             EXPECT_TRUE(client.IOCtl(FIONREAD, &waiting));
             char bytes[8];
             EXPECT_EQ(client.Receive(bytes, sizeof bytes), 3);
             EXPECT_EQ(client.Receive(bytes, sizeof bytes, MSG_OOB), 1);
             ::shutdown(peer, SD_SEND);
         },
         &client, FD_CLOSE},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_TRUE(PumpUntil([&] { return step.socket->Got(step.kind); }, kEventWaitMs)) << step.name;
    }
    for (const Event& e : client.events) EXPECT_EQ(e.error, 0) << e.kind;
    EXPECT_EQ(waiting, 3u);
}

TEST_F(WinSock, RefusedConnectIsReportedWithItsError)
{
    const SOCKET closedPort = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = Loopback(0);
    ::bind(closedPort, reinterpret_cast<sockaddr*>(&local), sizeof local);
    int length = sizeof local;
    ::getsockname(closedPort, reinterpret_cast<sockaddr*>(&local), &length);
    ::closesocket(closedPort);  // nothing listens there now

    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    ::connect(client.m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ASSERT_TRUE(PumpUntil([&] { return client.Got(FD_CONNECT); }, kEventWaitMs));
    EXPECT_EQ(client.events.front().error, WSAECONNREFUSED);
}

// A notification that the socket posts itself comes from the loop, once, with its error, as the
// system's do.
TEST_F(WinSock, APostedNotificationComesFromTheLoop)
{
    RecordingSocket client;
    EXPECT_FALSE(client.PostNotification(FD_READ));  // no socket yet
    ASSERT_NE(Connect(client), INVALID_SOCKET);
    ASSERT_TRUE(PumpUntil([&] { return client.Got(FD_CONNECT) && client.Got(FD_WRITE); }, kEventWaitMs));
    DrainQueue();
    client.events.clear();
    ASSERT_TRUE(client.PostNotification(FD_READ, WSAECONNRESET));
    EXPECT_TRUE(client.events.empty());
    DrainQueue();
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events[0].kind, FD_READ);
    EXPECT_EQ(client.events[0].error, WSAECONNRESET);
}

// An event already queued for a socket that is then closed or detached: the system's, and one
// that the socket posted itself.
TEST_F(WinSock, QueuedEventsNeverReachAGoneSocketNorItsHandleSuccessor)
{
    for (const bool detach : {false, true}) {
        SCOPED_TRACE(detach ? "detached" : "closed");
        RecordingSocket first;
        const SOCKET peer = Connect(first);
        ASSERT_NE(peer, INVALID_SOCKET);
        ASSERT_TRUE(PumpUntil([&] { return first.Got(FD_CONNECT) && first.Got(FD_WRITE); }, kEventWaitMs));
        DrainQueue();
        first.events.clear();
        ::send(peer, "late", 4, 0);
        ASSERT_TRUE(WaitQueuedEvent());
        ASSERT_TRUE(first.PostNotification(FD_READ));
        const SOCKET oldHandle = first.m_hSocket;
        if (detach)
            EXPECT_EQ(first.Detach(), oldHandle);
        else
            first.Close();
        EXPECT_EQ(first.m_hSocket, INVALID_SOCKET);

        // A new socket, attached while the old event is still queued; closing hands its
        // handle value on.
        RecordingSocket second;
        const SOCKET fresh = ::socket(AF_INET, SOCK_STREAM, 0);
        if (!detach) {
            EXPECT_EQ(fresh, oldHandle);  // what makes a stale event dangerous
        }
        ASSERT_TRUE(second.Attach(fresh, FD_READ | FD_CLOSE));
        DrainQueue();
        EXPECT_TRUE(first.events.empty());
        EXPECT_TRUE(second.events.empty());
        if (detach) {
            char bytes[8] = {};
            EXPECT_EQ(::recv(oldHandle, bytes, sizeof bytes, 0), 4);  // the handle still works
            ::closesocket(oldHandle);
        }
    }
}

TEST_F(WinSock, BlockingReceiveFailsAtOnceWhenNothingIsThere)
{
    CSocket client;
    ASSERT_NE(Connect(client), INVALID_SOCKET);
    char byte;
    EXPECT_EQ(client.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
}

// Reads in its notifications: on the sender's own thread, so the send completes only when it
// dispatches messages while it waits.
class DrainingSocket : public CAsyncSocket {
public:
    std::string received;

protected:
    void OnReceive(int) override
    {
        char chunk[65536];
        int n;
        while ((n = Receive(chunk, sizeof chunk)) > 0) received.append(chunk, size_t(n));
    }
};

TEST_F(WinSock, BlockingSendSendsEveryByteWhileMessagesAreDispatched)
{
    CSocket client;
    const SOCKET peer = Connect(client);
    ASSERT_NE(peer, INVALID_SOCKET);
    peers_.pop_back();
    DrainingSocket reader;
    ASSERT_TRUE(reader.Attach(peer));

    // More than the loopback buffers hold, so the send has to wait for the reader.
    std::string data(16 << 20, 0);
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + (i >> 12));
    EXPECT_EQ(client.Send(data.data(), int(data.size())), int(data.size()));
    EXPECT_TRUE(PumpUntil([&] { return reader.received.size() == data.size(); }, kEventWaitMs));
    EXPECT_TRUE(reader.received == data);
}

TEST_F(WinSock, BlockingSendGivesUpWhenThePeerNeverReads)
{
    CSocket client;
    ASSERT_NE(Connect(client), INVALID_SOCKET);
    client.SetSendTimeout(200);
    const std::string data(64 << 20, 'x');
    EXPECT_EQ(client.Send(data.data(), int(data.size())), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAETIMEDOUT);
}

}  // namespace
