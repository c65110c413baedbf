// CKOClientSocket: how a session ends. Rests on the framing (receiving held, the look behind a
// close) and the message functions.
//
// The first thing that ends the session decides what the player reads, and the close reason
// that the game hears with the close notification once that box is answered:
//
//   what ends it                          the player reads                              reason
//   the server's close message            29934 (information); then the main window is  0
//                                         asked to close, once the game heard the close
//   a close notice                        29919 with the server's text                  5
//   a refusal                             its text                                      1-4, 0
//   a notice that closes                  its own box; when that said nothing, 29919    5
//                                         with its text, or 29934 without one
//   a notice that quits                   its own box                                   6
//   the player's own leave                nothing, and no close is told                 -
//   the connection's end or an error      its message (29900, 29906, 29907, ...)        0
//
// Boxes that the session's messages opened before end first (a kick waits for no box), so that
// the ending box stands alone, and it stays until it is answered: while it stands receiving is
// held, and what comes meanwhile changes nothing. The connection's end and errors only stop the
// connection, messages behind it go with the close, and the own leave sends nothing. A close of
// the connection behind messages that have not been handled yet is ended by the first of them
// that ends the session.
// Thread: the user-interface thread.
#include <utility>

#include "CKOClientSocket.h"
#include "ClientEnv.h"
#include "FrameworkBodies.h"
#include "MessageFunctions.h"

// --- The ways a message ends the session ---------------------------------------------------------

void CKOClientSocket::EndSession(const SessionEnding& ending)
{
    if (!DecideEnd(SessionEnd::kEnding))
        return;  // something ended the session before: this changes nothing
    const SOCKET handle = m_hSocket;
    EndOtherBoxes();
    // The close ends the hold.
    SuspendReceive();
    switch (ending.way) {
    case SessionEnding::kServerClose:
        m_closed = TRUE;
        m_quit = TRUE;
        m_closeReason = kCloseNone;
        ShowEndingId(29934, MB_ICONINFORMATION);
        // Told before the main window is asked to close, so that a round that runs does not
        // refuse: the connection is gone.
        Close();
        OnClose(-1);
        CloseMainWindow();
        break;
    case SessionEnding::kCloseNotice:
        Close();
        m_closeReason = kCloseNotice;
        ShowEndingText(FormatResourceText(29919, ending.text), MB_ICONSTOP);
        OnClose(-1);
        break;
    case SessionEnding::kRefusal:
        m_closeReason = ending.reason;
        Close();
        ShowEndingText(ending.text, MB_ICONSTOP);
        OnClose(-1);
        break;
    case SessionEnding::kNotice: {
        const NoticeBody& notice = *ending.notice;
        OpenNoticeLink(notice, ShowNoticeBox(notice, ending.text));
        if (notice.closeFlag) {
            Close();
            m_closeReason = kCloseNotice;
            // One box says why: the notice's own when it showed its text, else the close message
            // with the text, or the server's close message when there is none.
            const BOOL said = notice.textId != -1 && !ending.text.IsEmpty();
            if (!said && ending.text.IsEmpty())
                ShowEndingId(29934, MB_ICONINFORMATION);
            else if (!said)
                ShowEndingText(FormatResourceText(29919, ending.text), MB_ICONSTOP);
            OnClose(-1);
        }
        if (notice.quitFlag) {
            m_closed = TRUE;
            m_quit = TRUE;
            OnServerQuit(0);  // after a close, the framework's own finds no socket
        }
        break;
    }
    }
    // A way that left the session open (a host that takes the quit itself) still ends it,
    // without a further box.
    if (m_hSocket != INVALID_SOCKET && m_hSocket == handle) {
        Close();
        OnClose(-1);
    }
    m_sessionEnd = SessionEnd::kGoingOn;
}

BOOL CKOClientSocket::DecideEnd(SessionEnd step)
{
    if (m_sessionEnd != SessionEnd::kGoingOn)
        return FALSE;
    m_sessionEnd = step;
    return TRUE;
}

// What the session's messages opened before the message that ends it (a shown message, a
// question, a notice's box, the game's own) ends, so that the ending box stands alone and a
// notice does not wait behind a box that has ended.
void CKOClientSocket::EndOtherBoxes()
{
    if (m_dispatchDepth > 0)
        EndBoxesOpenedSince(m_windowsBeforeDispatch);
}

void CKOClientSocket::ShowEndingText(LPCSTR text, UINT style)
{
    if (m_showErrors)
        ShowTextViaHook(text, style);
}

void CKOClientSocket::ShowEndingId(UINT textId, UINT style)
{
    if (m_showErrors)
        ShowHookedId(textId, style, 0);
}

// --- A close of the connection ---------------------------------------------------------------

BOOL CKOClientSocket::TakeOverClose(int error)
{
    if (error == -1 || m_closing || m_hSocket == INVALID_SOCKET)
        return FALSE;
    switch (m_sessionEnd) {
    case SessionEnd::kLeaving:
        // The own leave ends quietly, whatever fails on its way: the socket closes now, so that a
        // send that stalls returns.
        Close();
        return TRUE;
    case SessionEnd::kEnding: StopConnection(); return TRUE;
    case SessionEnd::kClosing:
        return FALSE;  // this close again: the game's override asks, and then the framework's own
    case SessionEnd::kGoingOn: break;
    }
    MsgFrame ending = TakeEndingMessage(error);
    if (ending.Empty()) {
        m_sessionEnd = SessionEnd::kClosing;
        return FALSE;
    }
    const SOCKET handle = m_hSocket;
    HandleComplete(std::move(ending));
    // One that a reply waiter took leaves the socket open: the session still ends, without a
    // further box, since the connection is gone.
    if (m_hSocket != INVALID_SOCKET && m_hSocket == handle)
        OnClose(-1);
    return TRUE;
}

// The connection ended or broke while the message that ends the session shows its box: nothing
// more is read or sent on it, and the message closes the socket once its box is answered.
void CKOClientSocket::StopConnection()
{
    AsyncSelect(0);
    ::shutdown(m_hSocket, SD_BOTH);
}

void CKOClientSocket::OnClose(int error)
{
    if (TakeOverClose(error))
        return;
    if (m_switchRegistered)
        RegisterSwitch(ProgramFileName(), ::GetCurrentProcessId(), FALSE);
    m_closed = TRUE;
    m_lastError = error;
    if (!m_closing) {
        CSocket::OnClose(error);
        // The reset clears the aborted flag; a wait that ended by time-out or cancel has shown
        // what it had to, so the closing box must still see it.
        const BOOL aborted = m_waitAborted;
        Close();
        m_waitAborted = aborted;
        ShowNetError(error);
    }
    if (m_sessionEnd == SessionEnd::kClosing)
        m_sessionEnd = SessionEnd::kGoingOn;
}

// --- The player's own leave --------------------------------------------------------------------

void CKOClientSocket::SendLeaveAndClose() { LeaveAndClose(MSG_LEAVE); }
void CKOClientSocket::SendCloseAndClose() { LeaveAndClose(0x203); }

// The player's own leave ends the session itself: a close on its way (its send finds no room in
// the queue, the peer takes nothing for the time-out or ends the connection meanwhile) opens no
// box and tells no close (TakeOverClose), and the socket closes all the same. After another end
// of the session it sends nothing: that end closes the socket and tells the close.
void CKOClientSocket::LeaveAndClose(DWORD id)
{
    if (m_hSocket == INVALID_SOCKET || !DecideEnd(SessionEnd::kLeaving))
        return;
    SendEmpty(id);
    if (m_hSocket != INVALID_SOCKET)  // not closed on its way
        GracefulClose();
    Close();
    m_sessionEnd = SessionEnd::kGoingOn;
}
