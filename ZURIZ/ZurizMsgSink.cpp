// The message sink: the game's 35 (id, handler) pairs, the forwarding to the main window and
// the two question handlers.
#include "ZurizMsgSink.h"

#include "GameMessages.h"
#include "MessageFunctions.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// Routes socket messages by a table. Registration walks kPairs, turns each kind into a free
// function and stores the sink as the socket's target; an arriving message reaches that function,
// which casts the target back and calls a member. Most pairs end in a SendMessageA to the main
// window, whose handler does the work before the socket regains control. The question pair instead
// opens a box and sends a reply, and a granted answer sets m_closing and posts WM_CLOSE.
enum class PairKind { kSwallow, kPeer, kServer, kInvalidate, kPeerQuery, kQueryAnswer };

struct Pair {
    DWORD id;
    PairKind kind;
};

constexpr DWORD S = kServerForm;
// The bound and the list must change together: with too few entries the array still compiles, and
// the spare ones become id 0 with kSwallow, the enumerator of value 0.
constexpr Pair kPairs[kSinkPairCount] = {
    {0x205, PairKind::kSwallow},
    {0x206, PairKind::kSwallow},
    {0x207, PairKind::kSwallow},
    {GM_READY, PairKind::kPeer},
    {GM_READY | S, PairKind::kServer},
    {GM_ZURIZ_DEAD | S, PairKind::kServer},
    {0x80000204, PairKind::kInvalidate},
    {GM_PEER_QUERY, PairKind::kPeerQuery},
    {GM_PEER_QUERY | S, PairKind::kQueryAnswer},
    {GM_HEAD_POS, PairKind::kPeer},
    {GM_ITEM_TAKEN, PairKind::kPeer},
    {GM_USE_ITEM, PairKind::kPeer},
    {GM_SPEED, PairKind::kPeer},
    {GM_LENGTH_DELTA, PairKind::kPeer},
    {GM_BEAN_PLACED, PairKind::kPeer},
    {GM_BEAN_EATEN, PairKind::kPeer},
    {GM_FLAGS, PairKind::kPeer},
    {GM_MAP_INFO | S, PairKind::kServer},
    {GM_MAP_DATA | S, PairKind::kServer},
    {GM_ZURIZ_DEAD, PairKind::kPeer},
    {GM_TEAM | S, PairKind::kServer},
    {GM_GAME_OVER | S, PairKind::kServer},
    {GM_SEAT_STATE | S, PairKind::kServer},
    {GM_SETTINGS | S, PairKind::kServer},
    {GM_BALK_STATE, PairKind::kPeer},
    {GM_USE_ITEM | S, PairKind::kServer},
    {GM_EFFECT_END, PairKind::kPeer},
    {GM_SALVAGE | S, PairKind::kServer},
    {GM_SET_BURNING | S, PairKind::kServer},
    {GM_UNNAMED_27 | S, PairKind::kServer},
    {GM_UNNAMED_27, PairKind::kPeer},
    {GM_SEAT_NOTICE | S, PairKind::kServer},
    {GM_TEXT_NOTICE | S, PairKind::kServer},
    {GM_UNNAMED_33 | S, PairKind::kServer},
    {GM_SCORE_LIST | S, PairKind::kServer},
};

// The cast back is valid only because RegisterHandlers stores a CZurizMsgSink pointer as the
// target.
CZurizMsgSink* Sink(void* target) { return static_cast<CZurizMsgSink*>(target); }

void Swallow(void*, MsgHeader*) {}
void Peer(void* target, MsgHeader* m) { Sink(target)->ForwardPeerMsg(m->id, m); }
// Clears bit 31 in the passed id only, so 0x80000204 would go on as 0x204. The header keeps its
// full id, which BodyFits and GameMsgBody need to choose the right layout.
void Server(void* target, MsgHeader* m) { Sink(target)->ForwardServerMsg(m->id & ~kServerForm, m); }
void PeerQuery(void* target, MsgHeader* m) { Sink(target)->OnPeerQuery(m); }
void QueryAnswer(void* target, MsgHeader* m) { Sink(target)->OnQueryAnswer(m); }
void Invalidate(void*, MsgHeader*)
{
    // The handle is tested because InvalidateRect with a null window redraws every window on the
    // screen.
    if (theApp.IsPlayingOnline() && theApp.m_mainDlg && theApp.m_mainDlg->GetSafeHwnd())
        ::InvalidateRect(theApp.m_mainDlg->GetSafeHwnd(), nullptr, TRUE);
}
void SocketClosed(void* target, int reason) { Sink(target)->OnSocketClose(reason); }
void Ignore(void*, MsgHeader*) {}

ZurizMsgHandler HandlerOf(PairKind kind)
{
    switch (kind) {
    case PairKind::kPeer: return Peer;
    case PairKind::kServer: return Server;
    case PairKind::kInvalidate: return Invalidate;
    case PairKind::kPeerQuery: return PeerQuery;
    case PairKind::kQueryAnswer: return QueryAnswer;
    case PairKind::kSwallow: break;
    }
    return Swallow;
}

// A body shorter than its id's layout is dropped rather than read past its end.
bool BodyFits(const MsgHeader* message) { return message->length >= MinGameBodyLength(message->id); }

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

CString SeatName(BYTE seat)
{
    const SeatInfo* info = theApp.FindSeat(seat);
    return info ? CString(info->name) : CString();
}

}  // namespace

DWORD SinkPairId(int index) { return index >= 0 && index < kSinkPairCount ? kPairs[index].id : 0; }

void CZurizMsgSink::RegisterHandlers() { RegisterHandlers(theApp.m_socket); }

void CZurizMsgSink::RegisterHandlers(CZurizSocket& socket)
{
    socket.m_target = this;
    socket.m_alsoFrameDropped = FALSE;
    socket.m_alsoFrameBack = FALSE;
    socket.m_onClose = SocketClosed;
    socket.m_onPlayerDropped = Ignore;
    socket.m_onPlayerBack = Ignore;
    for (const Pair& pair : kPairs) socket.AddHandler(pair.id, HandlerOf(pair.kind));
}

void CZurizMsgSink::OnSocketClose(int)
{
    // Set before the close is posted, so the window finds it when WM_CLOSE arrives. Posting lets
    // this socket callback return before the window begins to close.
    m_closing = 1;
    if (const HWND main = MainWindow())
        ::PostMessageA(main, WM_CLOSE, 0, 0);
}

// SendMessageA returns after the window has handled the message, so the pointer in lParam is used
// while the caller's message still exists; a posted one could outlive it. Without a main window
// the message is dropped.
void CZurizMsgSink::ForwardPeerMsg(DWORD id, MsgHeader* message)
{
    const HWND main = MainWindow();
    if (main && BodyFits(message))
        ::SendMessageA(main, WM_GAME_PEER, id, LPARAM(message));
}

void CZurizMsgSink::ForwardServerMsg(DWORD id, MsgHeader* message)
{
    const HWND main = MainWindow();
    if (main && BodyFits(message))
        ::SendMessageA(main, WM_GAME_SERVER, id, LPARAM(message));
}

void CZurizMsgSink::OnPeerQuery(MsgHeader* message)
{
    if (!MainWindow() || !BodyFits(message))
        return;
    // The seat is copied out first, so nothing reads the message after the box, during which other
    // messages can arrive.
    const BYTE asking = reinterpret_cast<const GmPeerQuery*>(GameMsgBody(message))->askingSeat;
    const int answer = SafeTextMessage(FormatResourceText(4003, SeatName(asking)), MB_YESNO | MB_DEFBUTTON2, 10);
    GameServerMsg<GmPeerQueryAnswer> reply = {};
    // The length counts the body without the header. Only IDYES gives 1, the value OnQueryAnswer
    // takes as granted; No, the default button, and any other result give 0.
    reply.head = {GM_PEER_QUERY | kServerForm, sizeof reply.body, answer == IDYES ? 1u : 0u};
    reply.body.askingSeat = asking;
    reply.body.answeringSeat = theApp.m_mySeat;
    theApp.m_socket.SendMsg(reinterpret_cast<MsgHeader*>(&reply), CKOClientSocket::kNoWait, 0);
}

void CZurizMsgSink::OnQueryAnswer(MsgHeader* message)
{
    if (!MainWindow())
        return;
    // A granted answer reads nothing of its body, so no length can keep the game from ending.
    if (message->extra == 1) {
        // Let go before the box: a close request that waited (the player pressed exit just
        // before) comes inside it, and a round that runs is then no reason to refuse it.
        m_closing = 1;
        SafeIdMessage(4006, MB_OK, 5);
        // Looked up again, since the window may have gone while the box was open.
        if (const HWND main = MainWindow())
            ::PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
    if (!BodyFits(message))
        return;
    const BYTE answering = reinterpret_cast<const GmPeerQueryAnswer*>(GameMsgBody(message))->answeringSeat;
    // Tested before SeatName, so 255 is never looked up as a seat and gets a text without a name.
    if (answering == 255) {
        SafeIdMessage(4005, MB_OKCANCEL | MB_ICONEXCLAMATION, 5);
        return;
    }
    SafeTextMessage(FormatResourceText(4004, SeatName(answering)), MB_OK, 5);
}
