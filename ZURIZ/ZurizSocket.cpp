// The game's session socket: its handler table and notification callbacks.
#include "ZurizSocket.h"

BOOL CZurizSocket::AddHandler(DWORD id, ZurizMsgHandler handler)
{
    if (m_handlerCount >= kMaxHandlers)
        return FALSE;
    m_ids[m_handlerCount] = id;
    m_handlers[m_handlerCount] = handler;
    ++m_handlerCount;
    return TRUE;
}

BOOL CZurizSocket::OnMessage(MsgHeader* message)
{
    if (CKOClientSocket::OnMessage(message))
        return TRUE;
    for (int i = 0; i < m_handlerCount; ++i) {
        if (m_ids[i] != message->id)
            continue;
        DisableReceive();
        if (m_handlers[i])
            m_handlers[i](m_target, message);
        EnableReceive();
        return TRUE;
    }
    return FALSE;
}

void CZurizSocket::OnClose(int error)
{
    // A close that the session's end takes over (during the own leave, behind the box of a
    // message that ends the session, or one that a message behind it ends the session for) has
    // had its notification, or has none.
    if (TakeOverClose(error))
        return;
    const int reason = m_closeReason;
    m_closeReason = 0;
    CKOClientSocket::OnClose(error);
    if (m_onClose)
        m_onClose(m_target, reason);
}

void CZurizSocket::OnServerQuit(int value)
{
    if (m_onServerQuit)
        m_onServerQuit(m_target, value);
    else
        CKOClientSocket::OnServerQuit(value);
}

void CZurizSocket::OnPlayerDropped(MsgHeader* message)
{
    if (!m_onPlayerDropped || m_alsoFrameDropped)
        CKOClientSocket::OnPlayerDropped(message);
    if (m_onPlayerDropped)
        m_onPlayerDropped(m_target, message);
}

void CZurizSocket::OnPlayerBack(MsgHeader* message)
{
    if (!m_onPlayerBack || m_alsoFrameBack)
        CKOClientSocket::OnPlayerBack(message);
    if (m_onPlayerBack)
        m_onPlayerBack(m_target, message);
}

void CZurizSocket::OnAutoPlayChanged(MsgHeader* message)
{
    if (m_onAutoPlayChanged)
        m_onAutoPlayChanged(m_target, message);
}

void CZurizSocket::OnAutoPlayQuit(MsgHeader* message)
{
    if (m_onAutoPlayQuit)
        m_onAutoPlayQuit(m_target, message);
}
