// CKOClientSocket: state and closing, the connect with its worker thread, the wait step, the
// error messages and the small settings. The proxy handshakes are in CKOClientSocketSocks.cpp.
#include "CKOClientSocket.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClientEnv.h"
#include "MessageFunctions.h"
#include "CKOTipsDlg.h"

// What a connect worker works on and reports, shared by the worker and the socket. Each
// holds one reference; an abandoned worker keeps the block alive alone and writes only here.
// The worker writes socket and error before state (release); the socket reads them only
// after it has seen state change (acquire).
struct ConnectAttempt {
    ConnectAttempt(LPCSTR targetHost, int targetPort, bool proxy);
    ~ConnectAttempt();

    std::atomic<int> references{2};
    const std::string host;
    const int port;
    const bool proxyOn;
    std::atomic<bool> abandoned{false};
    SOCKET socket = INVALID_SOCKET;  // connected; closed with the block unless the socket takes it
    bool errorSet = false;           // a failure before the socket existed keeps the last error
    int error = 0;
    std::atomic<int> state{CKOClientSocket::kConnectRunning};
};

namespace {

std::atomic<int> liveAttempts{0};

constexpr DWORD kWorkerPollMs = 50;  // how soon an abandoned worker stops connecting

void Release(ConnectAttempt* attempt)
{
    if (attempt && attempt->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete attempt;
}

// The WinSock error of the pending connect, once it ended; 0 connected, -1 still running.
int PollConnect(SOCKET socket, DWORD milliseconds)
{
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval wait = {0, long(milliseconds) * 1000};
    const int n = ::select(0, nullptr, &writable, &failed, &wait);
    if (n == SOCKET_ERROR)
        return ::WSAGetLastError();
    if (n == 0)
        return -1;
    if (FD_ISSET(socket, &writable))
        return 0;
    int error = 0;
    int length = sizeof error;
    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
    return error ? error : WSAECONNREFUSED;
}

// The target's IPv4 address: dotted, else the first address of the name. 0 or the error.
int ResolveTarget(const std::string& host, in_addr* address)
{
    if (::inet_pton(AF_INET, host.c_str(), address) == 1)
        return 0;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found)
        return rc ? rc : WSAHOST_NOT_FOUND;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return 0;
}

constexpr int kAbandoned = -2;

// Binds, resolves and connects; 0 connected, kAbandoned, or the WinSock error.
int Dial(SOCKET socket, const ConnectAttempt& attempt)
{
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR)
        return ::WSAGetLastError();
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(u_short(attempt.port));
    if (const int error = ResolveTarget(attempt.host, &target.sin_addr))
        return error;
    if (attempt.abandoned.load(std::memory_order_acquire))
        return kAbandoned;  // a slow look-up
    // Non-blocking, so that an abandoned worker stops instead of waiting out the system's
    // own connect time-out.
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    int error = 0;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == SOCKET_ERROR)
        error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
        do {
            if (attempt.abandoned.load(std::memory_order_acquire))
                return kAbandoned;
            error = PollConnect(socket, kWorkerPollMs);
        } while (error == -1);
    }
    if (error && attempt.proxyOn)
        return CKOClientSocket::kErrorProxyUnreachable;
    return error;
}

// The worker's body: writes only into the attempt.
void ConnectWorker(ConnectAttempt& attempt)
{
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        attempt.state.store(CKOClientSocket::kConnectIdle, std::memory_order_release);
        return;
    }
    const int error = Dial(socket, attempt);
    if (error == 0) {
        attempt.socket = socket;
        attempt.state.store(CKOClientSocket::kConnectDone, std::memory_order_release);
        return;
    }
    ::closesocket(socket);
    if (error != kAbandoned) {
        attempt.errorSet = true;
        attempt.error = error;
    }
    attempt.state.store(CKOClientSocket::kConnectIdle, std::memory_order_release);
}

DWORD WINAPI ConnectThreadProc(LPVOID param)
{
    auto* attempt = static_cast<ConnectAttempt*>(param);
    ConnectWorker(*attempt);
    Release(attempt);
    return 0;
}

UINT NetErrorText(int error)
{
    switch (error) {
    case 0:
    case WSAECONNRESET: return 29900;
    case WSAECONNREFUSED: return 29901;
    case WSAENETRESET: return 29902;
    case WSAECONNABORTED: return 29903;
    case CKOClientSocket::kErrorProxyUnreachable: return 29904;
    case CKOClientSocket::kErrorProxyHandshake: return 29905;
    case WSAETIMEDOUT: return 29907;
    case WSAHOST_NOT_FOUND: return 29909;
    case -1:
    case CKOClientSocket::kErrorCancelled: return 0;
    default: return 29906;
    }
}

}  // namespace

ConnectAttempt::ConnectAttempt(LPCSTR targetHost, int targetPort, bool proxy)
    : host(targetHost ? targetHost : ""), port(targetPort), proxyOn(proxy)
{
    liveAttempts.fetch_add(1);
}

ConnectAttempt::~ConnectAttempt()
{
    if (socket != INVALID_SOCKET)
        ::closesocket(socket);
    liveAttempts.fetch_sub(1);
}

int CKOClientSocket::LiveConnectAttempts() { return liveAttempts.load(); }

// --- State and closing ----------------------------------------------------------------

CKOClientSocket::CKOClientSocket() { ResetState(); }

CKOClientSocket::~CKOClientSocket() { Close(); }

void CKOClientSocket::ResetState()
{
    m_hSocket = INVALID_SOCKET;
    m_connectState = kConnectIdle;
    m_lastError = kErrorNone;
    m_waitAborted = FALSE;
    for (ReplyWaiter& waiter : m_waiters) {
        if (waiter.inUse && waiter.keep)
            std::free(waiter.reply);
        waiter = ReplyWaiter{};
    }
    m_reassembler.Reset();
    m_sendQueue.clear();
    m_queuedBytes = 0;
    m_waitingBoxMessages.clear();
    m_receiveOn = TRUE;
    m_receivePending = FALSE;
    m_suspendCount = 0;
    DropHeld();
    m_heldReadPosted = FALSE;
    m_proxyOn = FALSE;
    m_waitNesting = 0;
    m_loginLock = FALSE;
    m_sendTransformOn = FALSE;
    m_receiveTransformOn = FALSE;
    std::free(m_sendRoutine);
    std::free(m_receiveRoutine);
    m_sendRoutine = nullptr;
    m_receiveRoutine = nullptr;
}

void CKOClientSocket::Close()
{
    m_closed = TRUE;
    m_closing = TRUE;
    // Boxes that the server's messages opened end with the session they belong to, however
    // many stand, so that its close message comes next and the program can end; the box of a
    // message that ends the session has ended them already, and stays until it is answered.
    if (m_dispatchDepth > 0 && m_sessionEnd != SessionEnd::kEnding)
        EndBoxesOpenedSince(m_windowsBeforeDispatch);
    KillConnectThread();
    CSocket::Close();
    ResetState();
    m_closing = FALSE;
    if (m_popupDialog) {
        delete m_popupDialog;
        m_popupDialog = nullptr;
    }
}

void CKOClientSocket::KillConnectThread()
{
    if (m_connectThread) {
        if (m_attempt)
            m_attempt->abandoned.store(true, std::memory_order_release);
        ::CloseHandle(m_connectThread);
        m_connectThread = nullptr;
        m_connectState = kConnectIdle;
    }
    Release(m_attempt);
    m_attempt = nullptr;
}

int CKOClientSocket::StopConnect()
{
    if (!m_connectThread)
        return 1;
    KillConnectThread();
    return 0;
}

void CKOClientSocket::GracefulClose()
{
    if (!WinSockAtLeast2()) {
        ::Sleep(2000);
        return;
    }
    AsyncSelect(0);
    const SOCKET socket = Detach();
    if (socket == INVALID_SOCKET)
        return;
    u_long blocking = 0;
    ::ioctlsocket(socket, FIONBIO, &blocking);
    ::closesocket(socket);
}

BOOL CKOClientSocket::StartWinSock() { return AfxSocketInit(&m_winSock); }

// --- Connect ----------------------------------------------------------------------------

BOOL CKOClientSocket::ConnectServer(LPCSTR host, int port, BOOL showErrors)
{
    if (m_connectBusy)
        return FALSE;
    Close();
    m_connectBusy = TRUE;
    m_closeReason = 0;
    ReadProxySettings();
    if (m_portOverride == 0)
        m_portOverride = LookupP80Port(port);
    const BOOL savedShowErrors = m_showErrors;
    m_showErrors = showErrors;
    const BOOL connected = RunConnect(host, port);
    if (!connected)
        OnClose(m_lastError);
    m_showErrors = savedShowErrors;
    m_connectBusy = FALSE;
    return connected;
}

BOOL CKOClientSocket::RunConnect(LPCSTR host, int port)
{
    if (m_proxyOn) {
        if (!StartWorker(m_socksServer, m_socksPort))
            return FALSE;
    } else if (!StartWorker(host, m_portOverride > 0 ? m_portOverride : port)) {
        return FALSE;
    }
    if (!WaitForWorker())
        return FALSE;
    if (WinSockAtLeast2()) {
        const linger lingerOn = {1, 5};
        ::setsockopt(m_workerSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lingerOn), sizeof lingerOn);
    }
    // Through a proxy the close notification waits for the end of the handshake: a proxy
    // that ends the connection meanwhile is the handshake's failure, reported once.
    const long events = m_proxyOn ? (kAllEvents & ~FD_CLOSE) : kAllEvents;
    if (!Attach(m_workerSocket, events)) {
        ::closesocket(m_workerSocket);
        m_workerSocket = INVALID_SOCKET;
        return FALSE;
    }
    if (m_proxyOn) {
        const BOOL shaken = m_socksVersion == 4 ? SocksConnect4(host, port) : SocksConnect5(host, port);
        if (!shaken || m_hSocket == INVALID_SOCKET || !AsyncSelect(kAllEvents)) {
            if (!m_waitAborted)
                m_lastError = kErrorProxyHandshake;
            return FALSE;
        }
    }
    if (m_portOverride > 0) {
#pragma pack(push, 1)
        struct {
            uint32_t id, length, requestedPort, value;
        } notice = {MSG_PORT_NOTICE, 8, uint32_t(port), m_redirectValue};
#pragma pack(pop)
        SendMsg(reinterpret_cast<MsgHeader*>(&notice), kNoWait, 0);
    }
    return TRUE;
}

BOOL CKOClientSocket::StartWorker(LPCSTR host, int port)
{
    m_connectState = kConnectRunning;
    m_attempt = new ConnectAttempt(host, port, m_proxyOn != FALSE);
    m_connectThread = ::CreateThread(nullptr, 0, ConnectThreadProc, m_attempt, 0, nullptr);
    if (m_connectThread)
        return TRUE;
    m_attempt->references.fetch_sub(1);  // the worker's, never taken
    Release(m_attempt);
    m_attempt = nullptr;
    m_connectState = kConnectIdle;
    return FALSE;
}

BOOL CKOClientSocket::WaitForWorker()
{
    const DWORD start = ::GetTickCount();
    while (m_attempt && m_attempt->state.load(std::memory_order_acquire) == kConnectRunning) {
        if (!WaitStep(start, m_pumpWhileWaiting)) {
            KillConnectThread();
            return FALSE;
        }
    }
    if (!m_attempt)
        return FALSE;  // closed while waiting
    ::CloseHandle(m_connectThread);
    m_connectThread = nullptr;
    m_connectState = m_attempt->state.load(std::memory_order_acquire);
    if (m_attempt->errorSet)
        m_lastError = m_attempt->error;
    m_workerSocket = m_attempt->socket;
    m_attempt->socket = INVALID_SOCKET;
    Release(m_attempt);
    m_attempt = nullptr;
    return m_connectState == kConnectDone;
}

// --- Waiting ----------------------------------------------------------------------------

BOOL CKOClientSocket::WaitStep(DWORD startTicks, BOOL pump)
{
    const DWORD elapsedSeconds = (::GetTickCount() - startTicks) / 1000;
    if (elapsedSeconds >= DWORD(m_timeout)) {
        // A Yes/No question whose answer changes nothing: the wait ends either way.
        if (m_showErrors || m_forcePrompt)
            ShowIdViaHook(29910, MB_YESNO | MB_ICONQUESTION);
        if (m_cancelFlag)
            *m_cancelFlag = 1;
        m_waitAborted = TRUE;
        m_lastError = WSAETIMEDOUT;
        return FALSE;
    }
    if (m_cancelFlag && *m_cancelFlag) {
        m_waitAborted = TRUE;
        m_lastError = kErrorCancelled;
        return FALSE;
    }
    if (pump)
        PumpOneMessage();
    else
        ::Sleep(10);
    return TRUE;
}

BOOL CKOClientSocket::PumpOneMessage()
{
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::Sleep(1);
        return TRUE;
    }
    if (msg.message == WM_QUIT) {
        ::PostQuitMessage(int(msg.wParam));  // for the loop outside the wait
        ::Sleep(1);
        return TRUE;
    }
    if (!WalkPreTranslateTree(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

// --- Messages -----------------------------------------------------------------------------

void CKOClientSocket::ShowNetError(int error)
{
    const UINT text = NetErrorText(error);
    if (m_showErrors && !m_waitAborted && text)
        ShowIdViaHook(text, MB_OK | MB_ICONEXCLAMATION);
}

void CKOClientSocket::SetMessageHooks(SocketTextHook textHook, SocketIdHook idHook)
{
    m_textHook = textHook;
    m_idHook = idHook;
}

int CKOClientSocket::ShowTextViaHook(LPCSTR text, UINT style)
{
    return m_textHook ? m_textHook(text, style, 0) : ShowTextMessage(text, style, 0);
}

int CKOClientSocket::ShowIdViaHook(UINT textId, UINT style)
{
    return m_idHook ? m_idHook(textId, style, -1) : ShowIdMessage(textId, style, 0);
}

// --- Small settings -----------------------------------------------------------------------

int CKOClientSocket::SetTimeout(int seconds)
{
    const int old = m_timeout;
    m_timeout = seconds;
    // A stalled send is one of the socket's waits, with WaitStep's meaning of the value: below 0
    // no limit (the unsigned comparison never ends it), 0 at once.
    const uint64_t milliseconds = uint64_t(seconds) * 1000;
    SetSendTimeout(seconds < 0 || milliseconds >= INFINITE ? INFINITE : DWORD(milliseconds));
    return old;
}

int* CKOClientSocket::SetCancelFlag(int* flag)
{
    int* old = m_cancelFlag;
    m_cancelFlag = flag;
    if (flag)
        *flag = 0;
    return old;
}

void CKOClientSocket::SetPortOverride(int port, uint32_t value)
{
    m_portOverride = port;
    m_redirectValue = value;
}

DWORD CKOClientSocket::ReadIdleSeconds()
{
    CString subkey;
    subkey.Format("%s\\Share", ClientRegistryBase());
    DWORD seconds = 120;
    DWORD size = sizeof seconds;
    if (::RegGetValueA(HKEY_CURRENT_USER, subkey, "IdleSecond", RRF_RT_REG_DWORD, nullptr, &seconds, &size) !=
        ERROR_SUCCESS)
        seconds = 120;
    return seconds;
}
