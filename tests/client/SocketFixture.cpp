// The session socket tests' shared pieces: box recorder, listener, fake SOCKS server, registry.
#include "SocketFixture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "ClassLib.h"
#include "MessagePump.h"

namespace {

// The network texts by id, as Zuriz_Res.dll words them.
std::map<std::string, UINT>& NetworkTexts()
{
    // Built on the first call and shared by the BoxRecorder constructor, which fills it, and
    // RecordNetworkBox, which searches it. Entries outlive the recorder; the next one writes the
    // same keys again.
    static std::map<std::string, UINT> texts;
    return texts;
}

// Stands in for the real box: nothing is shown, and IDOK comes back at once, so a test never waits
// for a click. A text missing from the table is recorded with id 0.
int RecordNetworkBox(HWND, LPCSTR text, LPCSTR, UINT type)
{
    const auto found = NetworkTexts().find(text ? text : "");
    BoxRecorder::boxes.push_back({found == NetworkTexts().end() ? 0u : found->second, type});
    return IDOK;
}

// Waits until the socket can be read, at most until the deadline (tick count).
bool WaitReadable(SOCKET socket, DWORD deadline)
{
    const DWORD now = ::GetTickCount();
    // The signed difference survives the tick counter's wrap: with now at 0xFFFFFFF0 and the
    // deadline at 0x10 it is 32 ms, while a plain comparison would call the deadline past.
    if (int(deadline - now) <= 0)
        return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    const DWORD left = deadline - now;
    // The remainder goes into microseconds: 1500 ms left gives 1 s and 500000 us.
    timeval wait = {long(left / 1000), long(left % 1000) * 1000};
    // A pending connection on a listening socket and a close by the peer count as readable too,
    // which Accept and the read loops rely on. A select error reads as false, like a time-out.
    return ::select(0, &readable, nullptr, nullptr, &wait) == 1;
}

}  // namespace

std::vector<RecordedBox> BoxRecorder::boxes;

BoxRecorder::BoxRecorder()
{
    resources_ = ::LoadLibraryA("Zuriz_Res.dll");
    // Taken directly after the load, before another call can replace the thread's last error.
    const DWORD loadError = ::GetLastError();
    previousResources_ = AfxGetResourceHandle();
    // Without it every network text reads empty, and boxes of different texts look alike.
    if (resources_)
        AfxSetResourceHandle(resources_);
    else
        ADD_FAILURE() << "Zuriz_Res.dll did not load (error " << loadError << ")";
    // Must follow the switch of the resource handle, since LoadString searches that module. If two
    // ids had the same wording, the higher one would win.
    for (UINT id = 29900; id <= 29910; ++id) {
        CString text;
        if (text.LoadString(id))
            NetworkTexts()[std::string(text)] = id;
    }
    // The list is static, so boxes of an earlier test would otherwise still be in it.
    boxes.clear();
    previous_ = SetMessageBoxHandler(RecordNetworkBox);
}

// The resource handle goes back before the library is freed, so it never names an unloaded module.
BoxRecorder::~BoxRecorder()
{
    SetMessageBoxHandler(previous_);
    AfxSetResourceHandle(previousResources_);
    if (resources_)
        ::FreeLibrary(resources_);
}

std::vector<UINT> BoxRecorder::Ids()
{
    std::vector<UINT> ids;
    for (const RecordedBox& box : boxes) ids.push_back(box.textId);
    return ids;
}

Listener::Listener(int backlog)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system pick a free port; getsockname then reads back which one, so listeners
    // can exist side by side.
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    ::listen(socket_, backlog);
    int length = sizeof local;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
}

Listener::~Listener()
{
    for (SOCKET s : accepted_) ::closesocket(s);
    ::closesocket(socket_);
}

SOCKET Listener::Accept(DWORD timeoutMs)
{
    // Waits first because accept on a blocking socket has no time limit of its own.
    if (!WaitReadable(socket_, ::GetTickCount() + timeoutMs))
        return INVALID_SOCKET;
    const SOCKET accepted = ::accept(socket_, nullptr, nullptr);
    // Kept for the destructor, which closes it; a caller that closed it too would close the handle
    // twice.
    if (accepted != INVALID_SOCKET)
        accepted_.push_back(accepted);
    return accepted;
}

std::string ReadBytes(SOCKET socket, size_t count, DWORD timeoutMs)
{
    // One deadline covers the whole read, so slowly arriving pieces don't extend it.
    const DWORD deadline = ::GetTickCount() + timeoutMs;
    std::string bytes;
    while (bytes.size() < count && WaitReadable(socket, deadline)) {
        char chunk[512];
        // Never asks for more than is still missing, so later bytes stay in the socket for the
        // next read. A count of 600 is read as at most 512 and then 88.
        const int want = int(std::min(sizeof chunk, count - bytes.size()));
        const int n = ::recv(socket, chunk, want, 0);
        if (n <= 0)
            break;
        bytes.append(chunk, size_t(n));
    }
    return bytes;
}

std::string ReadToClose(SOCKET socket, DWORD timeoutMs)
{
    // The result doesn't tell a close from a time-out: both return what has arrived so far.
    const DWORD deadline = ::GetTickCount() + timeoutMs;
    std::string bytes;
    while (WaitReadable(socket, deadline)) {
        char chunk[512];
        const int n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        bytes.append(chunk, size_t(n));
    }
    return bytes;
}

bool SendBytes(SOCKET socket, const std::string& bytes)
{
    return ::send(socket, bytes.data(), int(bytes.size()), 0) == int(bytes.size());
}

int ClosedPort()
{
    // Bound to learn a free port but never set to listen, so a connect to it finds no listener.
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
    int length = sizeof local;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    ::closesocket(s);
    return ntohs(local.sin_port);
}

SOCKET FillBacklog(const Listener& listener)
{
    const SOCKET filler = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(u_short(listener.Port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(filler, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return filler;
    ::closesocket(filler);
    return INVALID_SOCKET;
}

size_t FillLink(SOCKET client)
{
    const std::string chunk(4096, 'f');
    size_t filled = 0;
    // Expects a non-blocking client, whose send fails at once when the buffer is full. Five
    // failures in a row, 20 ms apart, count as full; the 64 MB bound ends the loop if the peer
    // keeps reading.
    for (int refused = 0; refused < 5 && filled < (64u << 20);) {
        const int n = ::send(client, chunk.data(), int(chunk.size()), 0);
        if (n > 0) {
            filled += size_t(n);
            // Progress restarts the count, as the peer's side had still taken bytes.
            refused = 0;
            continue;
        }
        ++refused;
        ::Sleep(20);  // lets the loopback move what the send buffer held to the peer
    }
    return filled;
}

void PumpUntilClosed(const RecordingClient& client)
{
    PumpUntil([&] { return !client.closes.empty(); }, 10000);
}

// The thread starts inside the initialiser list and uses the other members, so thread_ has to stay
// the last one declared. The event is manual-reset: once set, it releases every later hold and the
// final wait.
FakeSocksServer::FakeSocksServer(std::vector<ScriptStep> script)
    : script_(std::move(script)), stop_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Serve(); })
{
}

FakeSocksServer::~FakeSocksServer()
{
    // Joins the thread before the event it may be waiting on is closed.
    Finish();
    ::CloseHandle(stop_);
}

std::string FakeSocksServer::Finish()
{
    ::SetEvent(stop_);
    // received_ has no lock; joining first makes it complete and readable here. The check lets the
    // destructor call Finish again.
    if (thread_.joinable())
        thread_.join();
    return received_;
}

void FakeSocksServer::Serve()
{
    SOCKET client = listener_.Accept(20000);
    if (client == INVALID_SOCKET)
        return;
    // Finish may come while the last bytes are still on their way, so every step runs; only
    // the holds and the final wait end early on it. A read still ends when the client closes.
    for (const ScriptStep& step : script_) {
        switch (step.kind) {
        // A short read is still recorded and the script goes on, so missing bytes show up when a
        // test compares Finish's result.
        case ScriptStep::Expect: received_ += ReadBytes(client, step.count, 15000); break;
        case ScriptStep::Reply: SendBytes(client, step.bytes); break;
        case ScriptStep::Drip:
            for (char byte : step.bytes) {
                SendBytes(client, std::string(1, byte));
                ::Sleep(15);  // separate arrivals, so the client reads the reply in pieces
            }
            break;
        case ScriptStep::Hold: {
            const HANDLE events[2] = {step.event, stop_};
            ::WaitForMultipleObjects(2, events, FALSE, 20000);
            break;
        }
        // Only shuts the connection down; the handle stays valid because listener_ closes it
        // later.
        case ScriptStep::Close: ::shutdown(client, SD_BOTH); break;
        }
    }
    ::WaitForSingleObject(stop_, 60000);
}

void SocketTest::SetUpTestSuite() { ASSERT_TRUE(AfxSocketInit()); }

void SocketTest::SetProxyValue(const char* name, const void* bytes, DWORD size, DWORD type)
{
    HKEY key = nullptr;
    // A failed assertion leaves only this function; SetProxy would go on with its next value.
    ASSERT_EQ(
        ::RegCreateKeyExA(HKEY_CURRENT_USER, ProxyKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(bytes), size);
    ::RegCloseKey(key);
}

void SocketTest::SetProxy(DWORD enable, const std::string& server, DWORD port, DWORD version, const char* user,
                          const char* password)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ProxyKey().c_str());
    // Written after the whole key is deleted, so a login or server from an earlier table row can't
    // leak into this one.
    SetProxyValue("ProxyEnable", &enable, sizeof enable, REG_DWORD);
    if (!server.empty())
        SetProxyValue("SocksServer", server.c_str(), DWORD(server.size() + 1), REG_SZ);
    SetProxyValue("SocksPort", &port, sizeof port, REG_DWORD);
    SetProxyValue("SocksVersion", &version, sizeof version, REG_DWORD);
    if (user)
        SetProxyValue("UserName", user, DWORD(std::strlen(user) + 1), REG_SZ);
    if (password)
        SetProxyValue("Password", password, DWORD(std::strlen(password) + 1), REG_SZ);
}
