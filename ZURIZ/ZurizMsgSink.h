// CZurizMsgSink: fills the game socket's handler table and owns the handlers. Nearly every
// game message goes on to the main window as WM_GAME_PEER (plain ids) or WM_GAME_SERVER
// (server ids, bit 31 cleared), so that the game's work happens in the dialog; the sink
// itself answers another seat's question and reports the answer to the user's own.
// User-interface thread only, inside the socket's receive notification.
#pragma once
#include <windows.h>

#include "MsgFrame.h"

class CZurizSocket;

constexpr UINT WM_GAME_PEER = 0x500;    // wParam: plain id; lParam: the MsgHeader*
constexpr UINT WM_GAME_SERVER = 0x501;  // wParam: id without bit 31; lParam: the MsgHeader*

class CZurizMsgSink {
public:
    CZurizMsgSink() = default;
    virtual ~CZurizMsgSink() = default;
    CZurizMsgSink(const CZurizMsgSink&) = delete;
    CZurizMsgSink& operator=(const CZurizMsgSink&) = delete;

    // Points the socket's callbacks at this sink and registers the game's 35 pairs in order.
    void RegisterHandlers(CZurizSocket& socket);
    void RegisterHandlers();  // on the application's socket

    void OnSocketClose(int reason);
    void ForwardPeerMsg(DWORD id, MsgHeader* message);
    void ForwardServerMsg(DWORD id, MsgHeader* message);
    void OnPeerQuery(MsgHeader* message);
    void OnQueryAnswer(MsgHeader* message);

    // 1 once the connection is gone or the server let the user go: the main window then
    // closes without asking.
    int m_closing = 0;
};

// The number of pairs RegisterHandlers adds, and the id of each in order.
constexpr int kSinkPairCount = 35;
DWORD SinkPairId(int index);

// The body of a received or built message: behind the header of its id's size.
inline BYTE* GameMsgBody(MsgHeader* message) { return reinterpret_cast<BYTE*>(message) + MsgHeaderSize(message->id); }
