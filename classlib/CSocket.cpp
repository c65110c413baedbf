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
    const char* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    DWORD lastProgress = ::GetTickCount();
    while (sent < length) {
        if (m_hSocket == INVALID_SOCKET) {
            ::WSASetLastError(WSAENOTSOCK);
            return SOCKET_ERROR;
        }
        const int n = CAsyncSocket::Send(bytes + sent, length - sent, flags);
        if (n > 0) {
            sent += n;
            lastProgress = ::GetTickCount();
            continue;
        }
        if (n == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK) return SOCKET_ERROR;
        if (::GetTickCount() - lastProgress >= m_sendTimeoutMs) {
            ::WSASetLastError(WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
        WaitWritable(m_hSocket, 10);
        if (!DispatchWaiting()) {
            ::WSASetLastError(WSAEINTR);
            return SOCKET_ERROR;
        }
    }
    return sent;
}
