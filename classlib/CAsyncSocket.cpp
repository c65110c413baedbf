// CAsyncSocket and the per-thread notifier window that turns WSAAsyncSelect messages into
// its notifications. Each attachment gets a message id of its own; a closed or detached
// socket's id is forgotten at once and taken again only after a fence message posted behind
// its last event has come back, so events still queued for it are dropped, never delivered
// to a later socket that got the same handle value.
#include "CAsyncSocket.h"

#include <cstdlib>
#include <set>
#include <unordered_map>

#include "CWnd.h"

namespace {

// The events of attachment k arrive as message kFirstEventMessage + k.
constexpr UINT kFenceMessage = WM_APP + 0x0FFF;
constexpr UINT kFirstEventMessage = WM_APP + 0x1000;
constexpr UINT kLastEventMessage = 0xBFFF;  // registered messages start at 0xC000

void StopWinSock() { ::WSACleanup(); }

}  // namespace

BOOL AfxSocketInit(WSADATA* data)
{
    static bool started = false;
    static WSADATA record = {};
    if (!started) {
        if (::WSAStartup(MAKEWORD(2, 2), &record) != 0)
            return FALSE;
        started = true;
        std::atexit(StopWinSock);
    }
    if (data)
        *data = record;
    return TRUE;
}

// The thread's hidden window and the attachments it serves.
class CSocketNotifier : public CWnd {
public:
    // The thread's notifier, made on first use. It is never deleted: a socket may still be
    // closed from a destructor after the thread's other objects have gone, and the system
    // destroys the window with its thread.
    static CSocketNotifier* ForThread()
    {
        if (!current) {
            auto* made = new CSocketNotifier;
            if (!made->CreateEx(0, nullptr, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
                delete made;
                return nullptr;
            }
            current = made;
        }
        return current;
    }
    static CSocketNotifier* Existing() { return current; }

    // A fresh message id for the socket; 0 when every id is taken.
    UINT Register(CAsyncSocket* socket)
    {
        const UINT count = kLastEventMessage - kFirstEventMessage + 1;
        for (UINT tried = 0; tried < count; ++tried) {
            const UINT id = m_next;
            m_next = m_next == kLastEventMessage ? kFirstEventMessage : m_next + 1;
            if (m_live.count(id) || m_fenced.count(id))
                continue;
            m_live[id] = {socket, socket->m_hSocket};
            return id;
        }
        return 0;
    }

    // After this nothing queued for the id reaches anyone; the id is free once the fence is back.
    void Retire(UINT id)
    {
        m_live.erase(id);
        if (PostMessage(kFenceMessage, id))
            m_fenced.insert(id);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kFenceMessage) {
            m_fenced.erase(UINT(wParam));
            return 0;
        }
        if (message >= kFirstEventMessage && message <= kLastEventMessage) {
            Deliver(message, SOCKET(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    struct Attachment {
        CAsyncSocket* socket;
        SOCKET handle;
    };

    void Deliver(UINT id, SOCKET handle, int event, int error)
    {
        const auto found = m_live.find(id);
        if (found == m_live.end() || found->second.handle != handle)
            return;
        CAsyncSocket* socket = found->second.socket;
        switch (event) {
        case FD_READ: socket->OnReceive(error); break;
        case FD_WRITE: socket->OnSend(error); break;
        case FD_OOB: socket->OnOutOfBandData(error); break;
        case FD_ACCEPT: socket->OnAccept(error); break;
        case FD_CONNECT: socket->OnConnect(error); break;
        case FD_CLOSE: socket->OnClose(error); break;
        default: break;
        }
    }

    static thread_local CSocketNotifier* current;
    std::unordered_map<UINT, Attachment> m_live;
    std::set<UINT> m_fenced;
    UINT m_next = kFirstEventMessage;
};

thread_local CSocketNotifier* CSocketNotifier::current = nullptr;

CAsyncSocket::~CAsyncSocket() { CAsyncSocket::Close(); }

BOOL CAsyncSocket::Create(UINT port, int type, long events, LPCSTR address)
{
    if (m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    const SOCKET made = ::socket(AF_INET, type, 0);
    if (made == INVALID_SOCKET)
        return FALSE;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(u_short(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (address && *address && ::inet_pton(AF_INET, address, &local.sin_addr) != 1) {
        ::closesocket(made);
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (!Attach(made, events)) {
        const int error = ::WSAGetLastError();
        ::closesocket(made);
        ::WSASetLastError(error);
        return FALSE;
    }
    if (::bind(made, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        Close();
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events)
{
    if (socket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    CSocketNotifier* notifier = CSocketNotifier::ForThread();
    if (!notifier) {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    m_hSocket = socket;
    m_eventMessage = notifier->Register(this);
    if (!m_eventMessage) {
        m_hSocket = INVALID_SOCKET;
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    if (!AsyncSelect(events)) {
        const int error = ::WSAGetLastError();
        notifier->Retire(m_eventMessage);
        m_eventMessage = 0;
        m_hSocket = INVALID_SOCKET;
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

SOCKET CAsyncSocket::Detach()
{
    const SOCKET socket = m_hSocket;
    if (socket == INVALID_SOCKET)
        return socket;
    CSocketNotifier* notifier = CSocketNotifier::Existing();
    if (notifier)
        ::WSAAsyncSelect(socket, notifier->GetSafeHwnd(), 0, 0);
    if (notifier && m_eventMessage)
        notifier->Retire(m_eventMessage);
    m_eventMessage = 0;
    m_hSocket = INVALID_SOCKET;
    return socket;
}

BOOL CAsyncSocket::AsyncSelect(long events)
{
    CSocketNotifier* notifier = CSocketNotifier::Existing();
    if (m_hSocket == INVALID_SOCKET || !notifier || !m_eventMessage) {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    const UINT message = events ? m_eventMessage : 0;
    return ::WSAAsyncSelect(m_hSocket, notifier->GetSafeHwnd(), message, events) != SOCKET_ERROR;
}

BOOL CAsyncSocket::PostNotification(long event, int error)
{
    CSocketNotifier* notifier = CSocketNotifier::Existing();
    if (m_hSocket == INVALID_SOCKET || !notifier || !m_eventMessage) {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return ::PostMessageA(notifier->GetSafeHwnd(), m_eventMessage, WPARAM(m_hSocket),
                          WSAMAKESELECTREPLY(WORD(event), WORD(error)));
}

void CAsyncSocket::Close()
{
    const SOCKET socket = Detach();
    if (socket != INVALID_SOCKET)
        ::closesocket(socket);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags)
{
    return ::send(m_hSocket, static_cast<const char*>(buffer), length, flags);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    return ::recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument)
{
    return ::ioctlsocket(m_hSocket, command, reinterpret_cast<u_long*>(argument)) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* address, int* length)
{
    return ::getsockname(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port)
{
    sockaddr_in local = {};
    int length = sizeof local;
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&local), &length))
        return FALSE;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    address = text;
    port = ntohs(local.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::SetSockOpt(int option, const void* value, int length, int level)
{
    return ::setsockopt(m_hSocket, level, option, static_cast<const char*>(value), length) != SOCKET_ERROR;
}
