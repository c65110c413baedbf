// CKOClientSocket: the session socket, one TCP connection to the game server, directly or
// through a SOCKS 4, 4a or 5 proxy set in the registry. Rests on the class library's CSocket,
// the client environment (registry base, port-80 table) and the message functions.
// Thread: the user-interface thread, apart from the connect worker, which shares only a
// counted ConnectAttempt block with the socket and never touches the socket object itself.
// Every wait (connect, exact receive, reply) runs WaitStep, which keeps dispatching window
// messages: handlers must expect other messages, network ones included, meanwhile.
#pragma once
#include <cstdint>

#include "CSocket.h"
#include "ClassLib.h"
#include "MsgFrame.h"
#include "MsgIds.h"

// Replace the socket's message boxes: (text or string id, style, seconds) -> button id.
using SocketTextHook = int (*)(LPCSTR text, UINT style, int seconds);
using SocketIdHook = int (*)(UINT textId, UINT style, int seconds);

struct ConnectAttempt;

class CKOClientSocket : public CSocket {
public:
    // Own error codes besides the WinSock ones.
    enum {
        kErrorCancelled = 10200,      // a wait ended by the cancel flag
        kErrorProxyUnreachable = 10201,
        kErrorProxyHandshake = 10202,
        kErrorReplyWait = 10203,      // a reply wait failed (the thread's WinSock last error)
        kErrorNone = 10300,           // no error yet: the value after a reset
    };
    enum { kConnectIdle = 0, kConnectRunning = 1, kConnectDone = 2 };
    // Wait arguments of SendMsg besides a reply address.
    enum : INT_PTR { kNoWait = 0, kWaitDispatched = 1 };

    struct ReplyWaiter {
        BOOL inUse;
        uint32_t expectedId;
        MsgHeader* reply;  // a malloc block, while the waiter owns it
        BOOL done;
        BOOL keep;         // the reply goes to the sender, not to dispatch
    };

    CKOClientSocket();
    ~CKOClientSocket() override;

    // --- Base socket operations ---------------------------------------------------
    void Close() override;
    int Receive(void* buffer, int length, int flags = 0) override;
    int Send(const void* buffer, int length, int flags = 0) override;
    void OnReceive(int error) override;
    // The close notification: from the class library when the peer closes or the connection
    // fails, and from the socket's own close paths with -1.
    void OnClose(int error) override;

    // --- The socket's own virtual operations, in their order --------------------------
    // 1 connected (and, through a proxy, the handshake done), 0 not; the failure has been
    // through OnClose with its error.
    virtual BOOL ConnectServer(LPCSTR host, int port, BOOL showErrors);
    // wait: kNoWait, kWaitDispatched, or the address of a MsgHeader* that receives the reply
    // (the caller frees it). replyId 0: the message's id with bit 31 set.
    virtual BOOL SendMsg(MsgHeader* message, INT_PTR wait = kNoWait, uint32_t replyId = 0);
    virtual BOOL OnMessage(MsgHeader* message);
    virtual void OnServerQuit(int value);
    virtual void OnPlayerDropped(MsgHeader* message);
    virtual void OnPlayerBack(MsgHeader* message);
    virtual void OnAutoPlayChanged(MsgHeader* message);
    virtual void OnAutoPlayQuit(MsgHeader* message);
    virtual void OnServerClose();
    virtual void OnSwitchRegister(MsgHeader* message);
    virtual void OnPopupNotice(MsgHeader* message);

    // --- Connection -----------------------------------------------------------------
    void ResetState();
    // Abandons a running connect worker: it finishes alone and closes what it made.
    void KillConnectThread();
    // 0 after abandoning a running connect, 1 when none ran.
    int StopConnect();
    void ReadProxySettings();
    BOOL SocksConnect4(LPCSTR host, int port);
    BOOL SocksConnect5(LPCSTR host, int port);
    // Exactly count bytes within the time-out; 0 on time-out, cancel, socket error or the
    // peer's close.
    BOOL ReceiveExact(void* buffer, int count, int flags = 0);
    // 1: go on waiting; 0: the time-out passed (last error 10060) or the cancel flag is set
    // (10200), wait aborted set.
    BOOL WaitStep(DWORD startTicks, BOOL pump);
    BOOL PumpOneMessage();
    void ShowNetError(int error);
    void GracefulClose();
    BOOL StartWinSock();

    // --- Small settings ---------------------------------------------------------------
    int SetTimeout(int seconds);
    int* SetCancelFlag(int* flag);  // clears the new flag
    int* GetCancelFlag() const { return m_cancelFlag; }
    BOOL IsWaitAborted() const { return m_waitAborted; }
    void SetPumpWhileWaiting(BOOL pump) { m_pumpWhileWaiting = pump; }
    void SetPortOverride(int port, uint32_t value);
    // <registry base>\Share value IdleSecond; 120 when missing.
    static DWORD ReadIdleSeconds();

    // --- Message hooks --------------------------------------------------------------------
    void SetMessageHooks(SocketTextHook textHook, SocketIdHook idHook);
    int ShowTextViaHook(LPCSTR text, UINT style);
    int ShowIdViaHook(UINT textId, UINT style);

    // Connect attempts whose blocks still live (each closes its socket when it goes); for
    // tests that wait for an abandoned worker to finish.
    static int LiveConnectAttempts();

    // --- Fields, in their order ---------------------------------------------------------
    SocketTextHook m_textHook = nullptr;
    SocketIdHook m_idHook = nullptr;
    BOOL m_proxyOn = FALSE;
    uint32_t m_lastHeader[3] = {};
    // Filled by the login: player count, records, second and third blocks with their lengths.
    int m_playerCount = 0;
    void* m_playerRecords = nullptr;
    int m_secondLength = 0;
    void* m_secondBlock = nullptr;
    int m_thirdLength = 0;
    void* m_thirdBlock = nullptr;
    uint32_t m_loginResult = 0;
    BOOL m_loginResultBit = FALSE;
    BOOL m_showErrors = TRUE;
    HANDLE m_connectThread = nullptr;
    SOCKET m_workerSocket = INVALID_SOCKET;
    // 0 none or other, 1-4 refusal codes, 5 server close notice, 6 server quit.
    int m_closeReason = 0;
    BOOL m_forcePrompt = FALSE;
    CWnd* m_chatControl = nullptr;
    CWnd* m_logStatic = nullptr;  // nothing attaches one
    int m_connectState = kConnectIdle;
    // The worker's target and results live in this block while an attempt runs.
    ConnectAttempt* m_attempt = nullptr;
    int m_lastError = kErrorNone;
    int m_timeout = 30;  // seconds every wait may last
    int* m_cancelFlag = nullptr;
    BOOL m_waitAborted = FALSE;
    BOOL m_receiveOn = TRUE;
    BOOL m_receivePending = FALSE;
    int m_suspendCount = 0;
    ReplyWaiter m_waiters[10] = {};
    BYTE* m_receiveBuffer = nullptr;  // a malloc block
    int m_bufferedBytes = 0;
    BOOL m_closing = FALSE;
    char m_socksServer[40] = {};
    int m_socksPort = 0;
    int m_socksVersion = 0;
    char m_socksUser[64] = {};
    char m_socksPassword[64] = {};  // never logged nor shown
    int m_waitNesting = 0;
    BOOL m_loginLock = FALSE;
    BOOL m_sendTransformOn = FALSE;
    BOOL m_receiveTransformOn = FALSE;
    uint32_t m_sendTransformState = 0;
    uint32_t m_receiveTransformState = 0;
    void* m_sendRoutine = nullptr;
    void* m_receiveRoutine = nullptr;
    BOOL m_connectBusy = FALSE;
    BOOL m_pumpWhileWaiting = TRUE;
    BOOL m_closed = TRUE;
    BOOL m_quit = FALSE;
    uint32_t m_serverValue = 0;
    BOOL m_ownExit = FALSE;
    BOOL m_switchRegistered = FALSE;
    BYTE m_playerData[44] = {};
    CWnd* m_popupDialog = nullptr;
    int m_portOverride = 0;
    uint32_t m_redirectValue = 0;
    BOOL m_popupAllowed = TRUE;
    char m_ownNameOverride[20] = {};
    // The start-up record of StartWinSock; version 0 while it has not run.
    WSADATA m_winSock = {};

private:
    BOOL RunConnect(LPCSTR host, int port);
    BOOL StartWorker(LPCSTR host, int port);
    BOOL WaitForWorker();
    BOOL SendAll(const void* bytes, int length);
    BOOL WinSockAtLeast2() const { return LOBYTE(m_winSock.wVersion) >= 2; }
};
