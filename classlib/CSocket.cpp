// CSocket: the send that waits while dispatching messages.
#include "CSocket.h"

#include "CWnd.h"

namespace {

// Dispatches the messages that are waiting; FALSE on WM_QUIT, which is posted again so
// that the loops outside end too.
bool DispatchWaiting()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (!WalkPreTranslateTree(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}

// Waits up to milliseconds for the socket to take more bytes.
void WaitWritable(SOCKET socket, int milliseconds)
{
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    timeval wait = {0, milliseconds * 1000};
    ::select(0, nullptr, &writable, nullptr, &wait);
}

}  // namespace

DWORD CSocket::SetSendTimeout(DWORD milliseconds)
{
    const DWORD old = m_sendTimeoutMs;
    m_sendTimeoutMs = milliseconds;
    return old;
}

int CSocket::Send(const void* buffer, int length, int flags)
{
    if (m_sending) {
        ::WSASetLastError(WSAEINPROGRESS);
        return SOCKET_ERROR;
    }
    m_sending = true;
    m_lastSendCount = 0;
    const int result = SendWhole(static_cast<const char*>(buffer), length, flags);
    m_sending = false;
    return result;
}

int CSocket::SendWhole(const char* bytes, int length, int flags)
{
    // A handler may close the socket meanwhile, and even attach another one to this object.
    const SOCKET handle = m_hSocket;
    DWORD lastProgress = ::GetTickCount();
    while (m_lastSendCount < length) {
        if (m_hSocket == INVALID_SOCKET || m_hSocket != handle) {
            ::WSASetLastError(WSAENOTSOCK);
            return SOCKET_ERROR;
        }
        const int n = CAsyncSocket::Send(bytes + m_lastSendCount, length - m_lastSendCount, flags);
        if (n > 0) {
            m_lastSendCount += n;
            lastProgress = ::GetTickCount();
            continue;
        }
        if (n == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK)
            return SOCKET_ERROR;
        if (m_sendTimeoutMs != INFINITE && ::GetTickCount() - lastProgress >= m_sendTimeoutMs) {
            ::WSASetLastError(WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
        WaitWritable(handle, 10);
        if (!DispatchWaiting()) {
            ::WSASetLastError(WSAEINTR);
            return SOCKET_ERROR;
        }
    }
    return m_lastSendCount;
}
