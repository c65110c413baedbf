// What the session socket's tests share: a registry corner for the proxy settings, recorded
// message boxes (by string id), a loopback listener standing for the game server, a client
// that records its close notifications, and a scripted fake SOCKS server on its own thread.
// Everything listens on 127.0.0.1 only, and every wait is bounded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CKOClientSocket.h"
#include "EnvFixture.h"

// --- Recorded message boxes ---------------------------------------------------------------

struct RecordedBox {
    UINT textId;  // 0 when the text is none of the network texts
    UINT style;
};

// Boxes shown through the class library's redirect while it lives, with the strings of
// Zuriz_Res.dll as the resource module (the test fails when it does not load).
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    static std::vector<RecordedBox> boxes;
    static std::vector<UINT> Ids();

private:
    MessageBoxHandler previous_;
    HINSTANCE previousResources_;
    HMODULE resources_;
};

// --- The game server's stand-in -----------------------------------------------------------

class Listener {
public:
    explicit Listener(int backlog = 8);
    ~Listener();
    int Port() const { return port_; }
    // The next connection within the time-out, or INVALID_SOCKET; the listener closes it.
    SOCKET Accept(DWORD timeoutMs = 10000);
    SOCKET Handle() const { return socket_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
    std::vector<SOCKET> accepted_;
};

// Exactly count bytes from a blocking socket within the time-out; fewer when it closed.
std::string ReadBytes(SOCKET socket, size_t count, DWORD timeoutMs = 10000);
// Everything until the peer closes, within the time-out.
std::string ReadToClose(SOCKET socket, DWORD timeoutMs = 10000);
bool SendBytes(SOCKET socket, const std::string& bytes);
// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();
// Fills the backlog of a listener made with backlog 0, so that the next connect is held:
// the filling connection (the caller closes it), or INVALID_SOCKET.
SOCKET FillBacklog(const Listener& listener);
// Fills the client's send buffer and the peer's receive buffer with raw bytes until neither
// takes more (a peer that reads nothing: give its listener the smallest receive buffer); the
// bytes that went.
size_t FillLink(SOCKET client);

// --- The client -------------------------------------------------------------------------------

class RecordingClient : public CKOClientSocket {
public:
    std::vector<int> closes;  // the close notifications' errors
    // As the game's: a close that the socket takes over goes no further.
    void OnClose(int error) override
    {
        if (TakeOverClose(error))
            return;
        closes.push_back(error);
        CKOClientSocket::OnClose(error);
    }
};

// Dispatches messages until the client's first close notification, at most ten seconds.
void PumpUntilClosed(const RecordingClient& client);

// --- A scripted SOCKS server --------------------------------------------------------------------

struct ScriptStep {
    enum Kind { Expect, Reply, Drip, Hold, Close };
    Kind kind;
    size_t count = 0;        // Expect: bytes read and recorded
    std::string bytes;       // Reply, Drip (one byte per write)
    HANDLE event = nullptr;  // Hold: waits for it
};
inline ScriptStep ExpectBytes(size_t n) { return {ScriptStep::Expect, n, {}, nullptr}; }
inline ScriptStep ReplyBytes(std::string b) { return {ScriptStep::Reply, 0, std::move(b), nullptr}; }
inline ScriptStep DripBytes(std::string b) { return {ScriptStep::Drip, 0, std::move(b), nullptr}; }
inline ScriptStep HoldUntil(HANDLE e) { return {ScriptStep::Hold, 0, {}, e}; }
inline ScriptStep CloseNow() { return {ScriptStep::Close, 0, {}, nullptr}; }

// Serves one connection by its script, then keeps it open until Finish.
class FakeSocksServer {
public:
    explicit FakeSocksServer(std::vector<ScriptStep> script);
    ~FakeSocksServer();
    int Port() const { return listener_.Port(); }
    // Ends the connection and the thread; returns what the client sent to Expect steps.
    std::string Finish();

private:
    void Serve();
    Listener listener_;
    std::vector<ScriptStep> script_;
    std::string received_;
    HANDLE stop_;
    std::thread thread_;
};

// --- The fixture --------------------------------------------------------------------------------

class SocketTest : public testing::Test {
protected:
    static void SetUpTestSuite();

    // The proxy values under <base>\Share\Proxy; an empty server writes none.
    void SetProxy(DWORD enable, const std::string& server, DWORD port, DWORD version, const char* user = nullptr,
                  const char* password = nullptr);
    void SetProxyValue(const char* name, const void* bytes, DWORD size, DWORD type = REG_BINARY);
    std::string ProxyKey() const { return registry_.Base() + "\\Share\\Proxy"; }

    EnvRegistry registry_;
    BoxRecorder boxes_;
};

// Bytes written in C-string literals with embedded zeros: Bin("\x05\x00", 2).
inline std::string Bin(const char* bytes, size_t n) { return std::string(bytes, n); }
