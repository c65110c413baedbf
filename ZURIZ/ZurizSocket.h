// CZurizSocket: the session socket with the game's overrides. After the framework's own
// dispatcher has had a received message, the game's table of up to 100 (id, handler) pairs is
// searched; the framework's close, server-quit, player and auto-play notifications go to
// callbacks on one target object (the message sink). User-interface thread only.
#pragma once
#include "CKOClientSocket.h"

using ZurizMsgHandler = void (*)(void* target, MsgHeader* message);
using ZurizCloseHandler = void (*)(void* target, int reason);
using ZurizValueHandler = void (*)(void* target, int value);

class CZurizSocket : public CKOClientSocket {
public:
    enum { kMaxHandlers = 100 };

    // FALSE once the table holds 100 pairs.
    BOOL AddHandler(DWORD id, ZurizMsgHandler handler);

    // The framework's dispatcher first; then the game's table, the handler running with
    // receiving switched off, so that handlers never nest.
    BOOL OnMessage(MsgHeader* message) override;
    // The close reason is handed to the close callback and cleared before the framework's own
    // close handling runs. A close that the socket takes over (TakeOverClose) is the own
    // leave's, which tells nothing, or that of a message that ends the session, which tells its
    // own reason once its box is answered: the callback hears of each end once.
    void OnClose(int error) override;
    void OnServerQuit(int value) override;
    void OnPlayerDropped(MsgHeader* message) override;
    void OnPlayerBack(MsgHeader* message) override;
    void OnAutoPlayChanged(MsgHeader* message) override;
    void OnAutoPlayQuit(MsgHeader* message) override;

    void* m_target = nullptr;
    int m_handlerCount = 0;
    DWORD m_ids[kMaxHandlers] = {};
    ZurizMsgHandler m_handlers[kMaxHandlers] = {};
    ZurizCloseHandler m_onClose = nullptr;
    ZurizValueHandler m_onServerQuit = nullptr;
    ZurizMsgHandler m_onPlayerDropped = nullptr;
    ZurizMsgHandler m_onPlayerBack = nullptr;
    ZurizMsgHandler m_onAutoPlayChanged = nullptr;
    ZurizMsgHandler m_onAutoPlayQuit = nullptr;
    BOOL m_alsoFrameDropped = FALSE;
    BOOL m_alsoFrameBack = FALSE;
};
