// CSocket: the blocking socket over CAsyncSocket. Receive never blocks: with nothing there
// it fails at once with WSAEWOULDBLOCK. Send sends every byte, dispatching the thread's
// window messages while the socket would block, for at most the send time-out without
// progress. Thread: as CAsyncSocket, the thread that attached it.
#pragma once
#include "CAsyncSocket.h"

class CSocket : public CAsyncSocket {
public:
    static constexpr DWORD kDefaultSendTimeoutMs = 30000;

    // length bytes sent: length. SOCKET_ERROR when the socket fails, goes or is replaced
    // meanwhile (WSAENOTSOCK), when no byte went out for the send time-out (WSAETIMEDOUT), or
    // when the thread is told to quit (WSAEINTR; the quit message is posted again). A Send
    // called by a handler while another Send of this socket is unfinished sends nothing and
    // fails with WSAEINPROGRESS: no byte may land inside the bytes of the unfinished one.
    int Send(const void* buffer, int length, int flags = 0) override;
    // Milliseconds without progress after which Send gives up (INFINITE: never); returns the
    // old value.
    DWORD SetSendTimeout(DWORD milliseconds);
    // The bytes that the last Send got out, also when it failed afterwards.
    int LastSendCount() const { return m_lastSendCount; }

private:
    int SendWhole(const char* bytes, int length, int flags);

    DWORD m_sendTimeoutMs = kDefaultSendTimeoutMs;
    bool m_sending = false;
    int m_lastSendCount = 0;
};
