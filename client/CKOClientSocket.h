// CKOClientSocket: the session socket, one TCP connection to the game server, directly or
// through a SOCKS 4, 4a or 5 proxy set in the registry. Rests on the class library's CSocket,
// the client environment (registry base, port-80 table) and the message functions.
// Thread: the user-interface thread, apart from the connect worker, which shares only a
// counted ConnectAttempt block with the socket and never touches the socket object itself.
// Every wait (connect, exact receive, reply) runs WaitStep, which keeps dispatching window
// messages: handlers must expect other messages, network ones included, meanwhile.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "CFloatTextStatic.h"
#include "CSocket.h"
#include "ClassLib.h"
#include "LaunchRecord.h"
#include "MsgFrame.h"
#include "MsgIds.h"
#include "MsgReassembler.h"

// Replace the socket's message boxes: (text or string id, style, seconds) -> button id.
using SocketTextHook = int (*)(LPCSTR text, UINT style, int seconds);
using SocketIdHook = int (*)(UINT textId, UINT style, int seconds);
// Replaces the question box of OnQuestion (AskMessage's form); tests answer through it.
using SocketAskHook = int (*)(LPCSTR text, UINT style, int seconds, CString* outAnswer);

// The chat list value of the last login, for the chat panel: 2 before any login.
extern int theChatListValue;

// The body of a whole message (header and body in one block).
inline BYTE* MsgBody(MsgHeader* message) { return reinterpret_cast<BYTE*>(message) + MsgHeaderSize(message->id); }
inline const BYTE* MsgBody(const MsgHeader* message)
{
    return reinterpret_cast<const BYTE*>(message) + MsgHeaderSize(message->id);
}

struct ConnectAttempt;

class CKOChatBase;
class CKOTipsDlg;
struct NoticeBody;

class CKOClientSocket : public CSocket {
public:
    // Own error codes besides the WinSock ones.
    enum {
        kErrorCancelled = 10200,  // a wait ended by the cancel flag
        kErrorProxyUnreachable = 10201,
        kErrorProxyHandshake = 10202,
        kErrorReplyWait = 10203,     // a reply wait failed (the thread's WinSock last error)
        kErrorBrokenStream = 10204,  // the server sent what cannot be read: a lying length,
                                     // an unreadable compressed body, transform code
        kErrorOutOfMemory = 10205,   // memory ran out for a message being read
        kErrorNone = 10300,          // no error yet: the value after a reset
    };
    // Close reasons (m_closeReason): why the server ended the session.
    enum {
        kCloseNone = 0,        // none, or a refusal of an unknown code
        kCloseRefused1 = 1,    // refusal code 1
        kCloseRefused2 = 2,    // refusal code 2
        kCloseRefused4 = 3,    // refusal code 4 (removed from the table)
        kCloseRefused8 = 4,    // refusal code 8
        kCloseNotice = 5,      // the server's close notice
        kCloseServerQuit = 6,  // the server quit (a notice with its quit flag)
    };
    // The exit code of a process whose message dispatch raised an exception.
    static constexpr UINT kDispatchFailureExitCode = 3;
    enum { kConnectIdle = 0, kConnectRunning = 1, kConnectDone = 2 };
    // Wait arguments of SendMsg besides a reply address.
    enum : INT_PTR { kNoWait = 0, kWaitDispatched = 1 };

    struct ReplyWaiter {
        BOOL inUse;
        uint32_t expectedId;
        MsgHeader* reply;  // a malloc block, while the waiter owns it
        BOOL done;
        BOOL keep;  // the reply goes to the sender, not to dispatch
    };

    CKOClientSocket();
    ~CKOClientSocket() override;

    // --- Base socket operations ---------------------------------------------------
    void Close() override;
    int Receive(void* buffer, int length, int flags = 0) override;
    int Send(const void* buffer, int length, int flags = 0) override;
    void OnReceive(int error) override;
    // The close notification: from the class library when the peer closes or the connection
    // fails, and from the socket's own close paths with -1. A close that the socket takes over
    // (TakeOverClose) goes no further; one that it does not is the session's end by the
    // connection: the socket closes and the error's message shows.
    void OnClose(int error) override;

    // --- The socket's own virtual operations, in their order --------------------------
    // 1 connected (and, through a proxy, the handshake done), 0 not; the failure has been
    // through OnClose with its error.
    virtual BOOL ConnectServer(LPCSTR host, int port, BOOL showErrors);
    // wait: kNoWait, kWaitDispatched, or the address of a MsgHeader* that receives the reply
    // (the caller frees it). replyId 0: the message's id with bit 31 set. Called while another
    // frame is still going out (from a handler that the stalled send dispatched), the frame
    // is queued to go whole after it, and a send that wants a reply is refused (0). A frame
    // that went out only in part, failed with frames queued behind it, met a peer that took
    // nothing for the time-out or found the queue full ends the session through OnClose with
    // the send's error; not while the player's own leave goes, which closes the socket itself.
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

    // --- Framing, waiting and receiving ------------------------------------------------------
    // SendMsg (message, 1, replyId), then 1 when that failed, else 0.
    BOOL SendAndWaitFailed(MsgHeader* message, uint32_t replyId);
    // The on/off switch of message processing: messages that arrive while it is off wait
    // and are handled, in order, at once when it is switched on. Inside a handler (its box
    // standing) they are read meanwhile and wait in the client, so that a close is still
    // seen; elsewhere they wait in the socket.
    void EnableReceive();
    void DisableReceive();
    // A close of the connection or an error (anything but -1, the close notification with which a
    // session's end tells the game) that the session's end takes over: during the player's own
    // leave it closes the socket quietly; while a message that ends the session shows its box it
    // only stops the connection, the message telling its own close when its box is answered; and
    // when a message that came before the close and has not been handled yet ends the session
    // (held behind a handler's box, or still in the socket: one that ends the session never waits
    // for a notice's box, it ends the session as it comes), that message ends it in place of the
    // close. TRUE when it took the close over: the close notification that asked has nothing more
    // to do. An override of OnClose asks first (CKOClientSocketEnd.cpp).
    BOOL TakeOverClose(int error);
    // A counted hold on top of the switch.
    void SuspendReceive();
    void ResumeReceive();
    BOOL IsReceiveEnabled() const { return m_receiveOn; }
    // Bytes waiting in the socket (0 without a socket or when the query fails).
    int BytesAvailable();
    // TRUE once the header of the message being received is complete (fullSize = header and
    // body), else FALSE with fullSize 0.
    BOOL GetReceiveProgress(int* buffered, int* fullSize) const;
    int GetWaitNesting() const { return m_waitNesting; }
    // Binds KOZip.dll's compress and uncompress; 1 bound, 0 not (tried again next time).
    BOOL LoadZipLibrary();
    // The library's file name or path; tests point it elsewhere. NULL: "KOZip.dll".
    static void SetZipLibraryName(LPCSTR name);
    // The plain form of a compressed message (bit 30), a new malloc block the caller frees;
    // NULL when it is not compressed, the library is missing or the data is bad.
    MsgHeader* DecompressMsg(const MsgHeader* message);
    // The compressed form (a new malloc block), NULL when the library is missing, the body is
    // under 100 bytes or would not shrink. The client sends nothing compressed.
    MsgHeader* CompressMsg(const MsgHeader* message);
    // The handler of MSG_TRANSFORMS: the server's stream transforms are machine code, which
    // the client never runs; the session ends as broken.
    void InstallTransforms(MsgHeader* message);

    // --- Login -----------------------------------------------------------------------------------
    // Logs in with theLaunchRecord (the argument form read again), the seat held less one
    // during the login; the outputs go to the login fields below. 1/0.
    BOOL LoginFromLaunchArgs();
    // Connects to the record's server and logs in; on success the outputs (each may be NULL)
    // point into the login reply, which stays allocated for the program's run. 1/0; every
    // failure has shown its message (when errors are shown) and closed the connection.
    BOOL Login(LaunchRecord* record, int* outPlayerCount, void** outRecords, int* outSecondLength, void** outSecond,
               int* outThirdLength, void** outThird);
    // LoginFromLaunchArgs, then on success the chat control is kept and its panel set up.
    BOOL LoginAndInitChat(CKOChatBase* chatControl, UINT titleId3, UINT titleId4, LPCSTR extraText);

    // --- Senders (nothing without a socket) -------------------------------------------------------
    void SendKeepAlive();
    // The leave (and the close message, 0x203), then the socket closed: the player's own end of
    // the session, which shows no box and tells no close, whatever becomes of the send.
    void SendLeaveAndClose();
    void SendCloseAndClose();
    void SendMsg208();
    void SendKindMessage(int kind, uint32_t value);
    // Asks the server to end the own auto-play and handles its answer (or a local refusal).
    void QuitAutoPlay();

    // --- Show helpers: CancelModes, then the hook or the message function; the button ---------
    int ShowHookedText(LPCSTR text, UINT style, int seconds);
    int ShowHookedId(UINT textId, UINT style, int seconds);
    // A one-line notice floated by the log static, when one is attached.
    void AddLogLine(LPCSTR line);
    // Attaches the floating-text static that shows the log lines (NULL: none; the game
    // attaches none). The static must outlive the attachment.
    void AttachLogStatic(CFloatTextStatic* logStatic) { m_logStatic = logStatic; }

    // --- Handlers of the server's framework messages ----------------------------------------------
    void OnNotice(MsgHeader* message);
    void OnQuestion(MsgHeader* message);
    void OnAddressQuery(MsgHeader* message);
    void OnShowMessage(MsgHeader* message);
    void OnPlayerData(MsgHeader* message);
    void OnAutoPlayState(MsgHeader* message);
    void OnAutoPlayQuitMsg(MsgHeader* message);
    void OnPlayerRecords(MsgHeader* message);
    // HKCU <registry base>\Share\Settings\MPID: on sets the program's value to the process id,
    // off deletes it; then tells the "switch window", when one exists.
    static void RegisterSwitch(LPCSTR programName, DWORD processId, BOOL on);
    void SetAskHook(SocketAskHook hook) { m_askHook = hook; }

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
    // Seconds that every wait may last, the stalled send's included (below 0: no limit; 0: each
    // ends at once); returns the old value.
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
    CKOChatBase* m_chatControl = nullptr;  // the game's chat: the player records set its users' values
    CFloatTextStatic* m_logStatic = nullptr;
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
    CMsgReassembler m_reassembler;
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
    CKOTipsDlg* m_popupDialog = nullptr;  // the tips window of pop-up notices, owned
    int m_portOverride = 0;
    uint32_t m_redirectValue = 0;
    BOOL m_popupAllowed = TRUE;
    char m_ownNameOverride[20] = {};
    // The start-up record of StartWinSock; version 0 while it has not run.
    WSADATA m_winSock = {};
    // The last login's reply, a malloc block that the login outputs point into; kept for the
    // program's run.
    MsgHeader* m_loginReply = nullptr;
    SocketAskHook m_askHook = nullptr;
    // The most player records a login reply or a player-records message may list (0: any
    // number); a login reply with more is refused as a failed login, a records message with
    // more is dropped unread. The game sets what its table can seat.
    int m_maxPlayers = 0;
    // Frames sent while another frame is still going out wait here, whole, and go right
    // after it; a reset drops them with the connection they were for.
    static constexpr size_t kMaxQueuedSendBytes = 1 << 20;
    BOOL m_sendBusy = FALSE;
    std::deque<std::string> m_sendQueue;
    size_t m_queuedBytes = 0;
    // Dispatches in progress, and the thread's windows before the outermost one began.
    int m_dispatchDepth = 0;
    std::vector<HWND> m_windowsBeforeDispatch;
    // A notice or question box stands; the notices and questions that come meanwhile wait
    // (at most kMaxWaitingBoxMessages, the oldest giving way) and are shown after it, in turn.
    static constexpr size_t kMaxWaitingBoxMessages = 8;
    BOOL m_boxMessageOpen = FALSE;
    std::deque<MsgFrame> m_waitingBoxMessages;
    BOOL m_resumeReading = FALSE;   // a read begun by ResumeNotifications runs
    BOOL m_resumeAgain = FALSE;     // receiving was switched on again meanwhile
    BOOL m_heldReadPosted = FALSE;  // a read notification for the held messages is queued
    // Whole messages read while a handler held receiving, in their order, for when it is on
    // again. Past kMaxHeldBytes (as much as one message may hold) nothing more is read, and
    // the rest waits in the socket.
    static constexpr size_t kMaxHeldBytes = kMaxMsgBodyLength;
    std::deque<MsgFrame> m_heldMessages;
    size_t m_heldBytes = 0;
    // How far the session's end has come: decided once, by the first thing that ends it.
    enum class SessionEnd {
        kGoingOn,  // nothing has ended the session
        kLeaving,  // the player's own leave goes out; a close on its way closes quietly
        kEnding,   // a message ends it: its box stands with receiving held, and what comes
                   // meanwhile (the connection's end, errors, messages) changes nothing
        kClosing,  // the connection ended or broke with nothing behind it that ends the session:
                   // the socket closes and the error's message shows
    };
    SessionEnd m_sessionEnd = SessionEnd::kGoingOn;
    // Something other than the player's own leave is ending the session, and its box stands: a
    // message's, whose close notification follows once it is answered, or the connection's end's,
    // which the close notification shows before it tells the game.
    BOOL IsSessionEnding() const { return m_sessionEnd == SessionEnd::kEnding || m_sessionEnd == SessionEnd::kClosing; }
    // The own auto-play box stands: a further own state opens none.
    BOOL m_ownAutoPlayBoxOpen = FALSE;

private:
    BOOL RunConnect(LPCSTR host, int port);
    BOOL StartWorker(LPCSTR host, int port);
    BOOL WaitForWorker();
    BOOL SendAll(const void* bytes, int length);
    BOOL SendOrQueue(const MsgHeader* message);
    BOOL SendFrames(const void* first, int length);
    BOOL SendFrame(const void* bytes, int length, BOOL mustGo);
    BOOL QueueFrame(const MsgHeader* message, int length);
    BOOL WaitForReply(ReplyWaiter& waiter, INT_PTR wait, BOOL lockSet);
    void ResumeNotifications();
    long HeldEvents() const;
    BOOL IsReceiveHeld() const;
    BOOL ReadsWhileHeld() const;
    void HoldMessage(MsgFrame frame);
    BOOL DispatchHeld();
    void DropHeld();
    // A message that ends the session and what it shows (EndSession).
    struct SessionEnding {
        enum Way { kServerClose, kCloseNotice, kRefusal, kNotice };
        explicit SessionEnding(Way how, LPCSTR message = "", int refusal = kCloseNone, const NoticeBody* body = nullptr)
            : way(how), text(message), reason(refusal), notice(body)
        {
        }
        Way way;
        CString text;              // the close notice's, the refusal's or the notice's
        int reason;                // a refusal's
        const NoticeBody* notice;  // a notice's body
    };
    void EndSession(const SessionEnding& ending);
    BOOL DecideEnd(SessionEnd step);
    void EndOtherBoxes();
    void ShowEndingText(LPCSTR text, UINT style);
    void ShowEndingId(UINT textId, UINT style);
    void StopConnection();
    MsgFrame TakeEndingMessage(int error);
    void RunBoxMessage(MsgHeader* message);
    void KeepBoxMessage(const MsgHeader* message);
    void ShowNotice(MsgHeader* message);
    // The notice's own box; TRUE when its link may open (it has no box, or its link's button was
    // pressed).
    BOOL ShowNoticeBox(const NoticeBody& notice, LPCSTR text);
    void OpenNoticeLink(const NoticeBody& notice, BOOL proceed);
    void AskQuestion(MsgHeader* message);
    void AnswerUnasked(const MsgHeader* question);
    void ReadOnce();
    void HandleComplete(MsgFrame frame);
    // The plain form of a compressed frame; Damaged too when KOZip.dll does not bind.
    MsgInflated InflateFrame(const MsgFrame& frame);
    void Dispatch(MsgFrame& frame);
    BOOL SendEmpty(DWORD id);
    void LeaveAndClose(DWORD id);
    void OnRefused(MsgHeader* message);
    void OnCloseNotice(MsgHeader* message);
    void ConvertNicknames(BYTE* records, int count);
    BOOL IsOwnName(std::string_view name, bool useOverride) const;
    // More player records than m_maxPlayers (when set) allows.
    BOOL ListsMoreThanSeats(size_t count) const { return m_maxPlayers > 0 && count > size_t(m_maxPlayers); }
    int ShowInfoText(LPCSTR text, UINT style, int seconds);
    BOOL WinSockAtLeast2() const { return LOBYTE(m_winSock.wVersion) >= 2; }
};
