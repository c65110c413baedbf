// CAsyncSocket: a WinSock socket whose events (read, write, out-of-band, accept, connect,
// close) reach its virtual notifications as window messages, through one hidden window per
// thread. AfxSocketInit starts WinSock once for the process.
// Thread: the thread that attaches a socket (Create, Attach) gets its notifications; attach,
// detach and close it on that thread. A socket that is closed or detached gets nothing more,
// not even what was already queued, and a later socket with the same handle value never gets
// an event of an earlier one.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>

#include "CObject.h"
#include "CString.h"

// Starts WinSock (version 2.2) once; data, when given, receives the start-up record
// (wVersion is the version in use). FALSE when WinSock cannot be started.
BOOL AfxSocketInit(WSADATA* data = nullptr);

class CAsyncSocket : public CObject {
public:
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    CAsyncSocket() = default;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    // Closes the socket that is still attached.
    ~CAsyncSocket() override;

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    // A new socket bound to address (dotted IPv4; NULL: any) and port (0: any), with the
    // events on. FALSE (WSAGetLastError tells why) when one is attached already or a step fails.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllEvents, LPCSTR address = nullptr);
    // Takes over an open socket and switches its events on (which makes it non-blocking).
    BOOL Attach(SOCKET socket, long events = kAllEvents);
    // Gives the socket back, its events off (it stays non-blocking); INVALID_SOCKET when none.
    SOCKET Detach();
    // Which events reach the notifications; 0 switches them all off.
    BOOL AsyncSelect(long events = kAllEvents);
    // Queues one notification of the event (FD_READ, ...) with the error, as the system queues
    // one: it comes from the thread's message loop, behind what waits there now, and only while
    // this attachment lives. FALSE without a socket or when it cannot be queued.
    BOOL PostNotification(long event, int error = 0);
    virtual void Close();

    // One send or receive call: the byte count, or SOCKET_ERROR (WSAGetLastError tells why,
    // WSAEWOULDBLOCK when nothing could be done now). Receive gives 0 when the peer closed.
    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual int Receive(void* buffer, int length, int flags = 0);

    BOOL IOCtl(long command, DWORD* argument);
    BOOL GetSockName(CString& address, UINT& port);
    BOOL GetSockName(SOCKADDR* address, int* length);
    BOOL SetSockOpt(int option, const void* value, int length, int level = SOL_SOCKET);
    static int GetLastError() { return ::WSAGetLastError(); }

    // The notifications, each with the event's error code (0 for none).
    virtual void OnReceive(int /*error*/) {}
    virtual void OnSend(int /*error*/) {}
    virtual void OnOutOfBandData(int /*error*/) {}
    virtual void OnAccept(int /*error*/) {}
    virtual void OnConnect(int /*error*/) {}
    virtual void OnClose(int /*error*/) {}

private:
    friend class CSocketNotifier;
    UINT m_eventMessage = 0;  // this attachment's message at the thread's notifier window
};
