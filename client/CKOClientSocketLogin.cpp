// CKOClientSocket: the login, the dispatcher of the framework's messages, the messages that
// end a session (refusal, close notice, server close), the notification operations' own
// behaviour, the small senders and the show helpers. Rests on the framing
// (CKOClientSocketFraming.cpp), the login and body cores, the code pages and the status and
// wait dialogs.
// Thread: the user-interface thread.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CKOClientSocket.h"
#include "CKOWaitDlg.h"
#include "CStatusDlg.h"
#include "ClientEnv.h"
#include "FrameworkBodies.h"
#include "LoginMessages.h"
#include "MessageFunctions.h"
#include "ChatPanel.h"
#include "ReadLaunchRecord.h"
#include "StringHelpers.h"

namespace {

// The wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(previous_); }

private:
    HCURSOR previous_;
};

// A string of the resource library formatted with one text; the text is an argument, never
// a format.
CString FormatWithText(UINT formatId, std::string_view text)
{
    return FormatResourceText(formatId, std::string(text).c_str());
}

std::string BodyText(const MsgHeader* message) { return std::string(ReadBodyText(MsgBody(message), message->length)); }

}  // namespace

// --- Login -----------------------------------------------------------------------------------

BOOL CKOClientSocket::LoginFromLaunchArgs()
{
    if (__argc == kLaunchArgCountShort || __argc == kLaunchArgCountLong) {
        if (!ReadLaunchRecord()) {
            if (m_showErrors)
                ShowIdViaHook(29912, MB_ICONSTOP);
            return FALSE;
        }
    } else {
        theLaunchRecord.seat -= 1;
    }
    const BOOL result = Login(&theLaunchRecord, &m_playerCount, &m_playerRecords, &m_secondLength, &m_secondBlock,
                              &m_thirdLength, &m_thirdBlock);
    theLaunchRecord.seat += 1;
    return result;
}

BOOL CKOClientSocket::LoginAndInitChat(CKOChatBase* chatControl, UINT titleId3, UINT titleId4, LPCSTR extraText)
{
    if (!LoginFromLaunchArgs())
        return FALSE;
    m_chatControl = chatControl;
    InitChatPanel(chatControl, titleId3, titleId4, extraText);
    return TRUE;
}

BOOL CKOClientSocket::Login(LaunchRecord* record, int* outPlayerCount, void** outRecords, int* outSecondLength,
                            void** outSecond, int* outThirdLength, void** outThird)
{
    if (!record)
        return FALSE;
    WaitCursor cursor;
    const std::string host(LaunchText(record->serverHost));
    // The skinned look's wait box stays until the login returns; the plain status window
    // closes once connected.
    std::unique_ptr<CKOWaitDlg> wait;
    if (SkinFlag()) {
        wait = std::make_unique<CKOWaitDlg>(LPCSTR(nullptr), FALSE, nullptr);
        wait->Show(29908u, FALSE, FALSE);
        if (!ConnectServer(host.c_str(), record->serverPort, TRUE))
            return FALSE;
        wait->Show(29913u, FALSE, FALSE);
    } else {
        CStatusDlg status(29908u, FALSE, nullptr);
        if (!ConnectServer(host.c_str(), record->serverPort, TRUE))
            return FALSE;
        status.ShowTextById(29913, FALSE);
        status.DestroyWindow();
    }

    const LoginRequestBody body = MakeLoginRequestBody(*record);
    MsgFrame request = BuildMsgFrame(MSG_LOGIN, 0, &body, sizeof body);
    MsgHeader* reply = nullptr;
    if (request.Empty() || !SendMsg(reinterpret_cast<MsgHeader*>(request.Data()), reinterpret_cast<INT_PTR>(&reply), 0))
        return FALSE;
    DisableReceive();

    const DWORD result = (reply->id & MSG_REPLY_FLAG) ? reply->extra : 0;
    LoginReply read = ReadLoginReply(result, MsgBody(reply), reply->length);
    // More records than the game can seat are refused before any of them is worked on.
    if (read.status == LoginReplyStatus::Accepted && ListsMoreThanSeats(read.playerCount))
        read.status = LoginReplyStatus::Refused;
    if (read.status != LoginReplyStatus::Accepted) {
        std::free(reply);
        Close();
        if (m_showErrors)
            ShowIdViaHook(read.status == LoginReplyStatus::SeatTaken ? 29915 : 29914, MB_ICONSTOP);
        return FALSE;
    }
    // The outputs point into the reply, so it stays; an earlier login's reply stays as well,
    // since outputs handed out then may still be read.
    m_loginReply = reply;

    theChatListValue = read.chatValue;
    if (outPlayerCount)
        *outPlayerCount = read.playerCount;
    if (outRecords)
        *outRecords = const_cast<BYTE*>(read.records);
    ConvertNicknames(const_cast<BYTE*>(read.records), read.playerCount);
    if (outSecondLength && outSecond) {
        *outSecondLength = int(read.secondLength);
        *outSecond = const_cast<BYTE*>(read.second);
        if (outThirdLength && outThird) {
            *outThirdLength = read.hasThird ? int(read.thirdLength) : 0;
            *outThird = read.hasThird ? const_cast<BYTE*>(read.third) : nullptr;
        }
    } else if (outThirdLength) {
        *outThirdLength = 0;
    }
    m_loginResult = result;
    m_loginResultBit = (result & 0x80000000u) ? TRUE : FALSE;
    return TRUE;
}

// Nicknames in another code page than the client's are converted in place; afterwards every
// record's first word is the bare seat. Without the code-page library nothing changes.
void CKOClientSocket::ConvertNicknames(BYTE* records, int count)
{
    if (!IsCodePageLibraryBound())
        return;
    for (int i = 0; i < count; ++i) {
        auto* player = reinterpret_cast<LoginPlayerRecord*>(records + size_t(i) * sizeof(LoginPlayerRecord));
        const UINT codePage = player->seatAndCodePage >> 16;
        if (codePage != 0 && codePage != ClientCodePage()) {
            const std::string nick(LaunchText(player->nick));
            char converted[sizeof player->nick] = {};
            ConvertText(converted, sizeof converted, nick.c_str(), ClientCodePage(), codePage);
            SetLaunchText(player->nick, converted);
        }
        player->seatAndCodePage &= 0xFFFFu;
    }
}

// --- The dispatcher --------------------------------------------------------------------------

BOOL CKOClientSocket::OnMessage(MsgHeader* message)
{
    if (!message)
        return FALSE;
    switch (message->id) {
    case MSG_TRANSFORMS: InstallTransforms(message); return TRUE;
    case MSG_SWITCH_REGISTER: OnSwitchRegister(message); return TRUE;
    case MSG_NOTICE: OnNotice(message); return TRUE;
    case MSG_PLAYER_DROPPED:
    case MSG_PLAYER_BACK: {
        const bool dropped = message->id == MSG_PLAYER_DROPPED;
        CString line;
        line.Format(dropped ? "[%s] 断线了..." : "[%s] 断线后回来了", BodyText(message).c_str());
        AddLogLine(line);
        if (dropped)
            OnPlayerDropped(message);
        else
            OnPlayerBack(message);
        return TRUE;
    }
    case MSG_SET_CLOSED: {
        const SetClosedBody closed = ReadSetClosedBody(MsgBody(message), message->length);
        if (closed.ok)
            m_closed = BOOL(closed.value);
        return TRUE;
    }
    case MSG_QUESTION: OnQuestion(message); return TRUE;
    case MSG_ADDRESS_QUERY: OnAddressQuery(message); return TRUE;
    case MSG_SHOW_MESSAGE: OnShowMessage(message); return TRUE;
    case MSG_PLAYER_DATA: OnPlayerData(message); return TRUE;
    case MSG_POPUP:
        if (!m_popupAllowed)
            return FALSE;
        OnPopupNotice(message);
        return TRUE;
    case MSG_CLOSE_NOTICE: OnCloseNotice(message); return FALSE;
    case MSG_SERVER_CLOSE: OnServerClose(); return TRUE;
    case MSG_AUTOPLAY_QUIT: OnAutoPlayQuitMsg(message); return TRUE;
    case MSG_AUTOPLAY_STATE: OnAutoPlayState(message); return TRUE;
    case MSG_SERVER_VALUE: m_serverValue = message->extra; return TRUE;
    case MSG_PLAYER_RECORDS: OnPlayerRecords(message); return TRUE;
    case MSG_REFUSED: OnRefused(message); return FALSE;
    default: return FALSE;
    }
}

void CKOClientSocket::OnRefused(MsgHeader* message)
{
    const std::string text = BodyText(message);
    SessionEnding refusal(SessionEnding::kRefusal);
    switch (message->extra) {
    case 1:
        refusal.reason = kCloseRefused1;
        refusal.text = FormatWithText(29920, text);
        break;
    case 2:
        refusal.reason = kCloseRefused2;
        refusal.text.LoadString(29917);
        break;
    case 4:
        refusal.reason = kCloseRefused4;
        if (text == LaunchText(theLaunchRecord.user))
            refusal.text.LoadString(29918);
        else
            refusal.text = FormatWithText(29935, text);
        break;
    case 8:
        refusal.reason = kCloseRefused8;
        refusal.text = FormatWithText(29921, text);
        break;
    default:
        refusal.reason = kCloseNone;
        refusal.text.LoadString(29922);
        break;
    }
    EndSession(refusal);
}

void CKOClientSocket::OnCloseNotice(MsgHeader* message)
{
    EndSession(SessionEnding(SessionEnding::kCloseNotice, BodyText(message).c_str()));
}

// --- Notification operations: the framework's own behaviour ------------------------------------

void CKOClientSocket::OnServerQuit(int /*value*/)
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    m_closeReason = kCloseServerQuit;
    OnClose(-1);
}

void CKOClientSocket::OnPlayerDropped(MsgHeader* message)
{
    DisableReceive();
    ShowHookedText(FormatWithText(29929, BodyText(message)), 0, 5);
    EnableReceive();
}

void CKOClientSocket::OnPlayerBack(MsgHeader* message)
{
    DisableReceive();
    ShowHookedText(FormatWithText(29930, BodyText(message)), 0, 5);
    EnableReceive();
}

void CKOClientSocket::OnAutoPlayChanged(MsgHeader* /*message*/) {}
void CKOClientSocket::OnAutoPlayQuit(MsgHeader* /*message*/) {}

void CKOClientSocket::OnServerClose() { EndSession(SessionEnding(SessionEnding::kServerClose)); }

// --- Senders -----------------------------------------------------------------------------------

BOOL CKOClientSocket::SendEmpty(DWORD id)
{
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    MsgHeader header = {id, 0, 0};
    return SendMsg(&header, kNoWait, 0);
}

void CKOClientSocket::SendKeepAlive() { SendEmpty(MSG_KEEPALIVE); }
void CKOClientSocket::SendMsg208() { SendEmpty(0x208); }

void CKOClientSocket::SendKindMessage(int kind, uint32_t value)
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    uint32_t words[7] = {value, 0, 0, 0, 0, 0, 0};
    // Kinds 1, 2 and 3 set the second, third and fourth of the six flags, kind 4 the sixth.
    static const int kFlagOfKind[] = {0, 2, 3, 4, 6};
    if (kind >= 1 && kind <= 4)
        words[kFlagOfKind[kind]] = 1;
    MsgFrame frame = BuildMsgFrame(MSG_KIND_REPORT, 0, words, sizeof words);
    // No login lock and no waiter, but the framed send's order: a report made during a
    // stalled send goes after it, whole.
    if (!frame.Empty())
        SendOrQueue(reinterpret_cast<const MsgHeader*>(frame.Data()));
}

// --- Show helpers --------------------------------------------------------------------------------

int CKOClientSocket::ShowHookedText(LPCSTR text, UINT style, int seconds)
{
    CancelModes();
    return m_textHook ? m_textHook(text, style, seconds) : ShowTextMessage(text, style, seconds);
}

int CKOClientSocket::ShowHookedId(UINT textId, UINT style, int seconds)
{
    CancelModes();
    return m_idHook ? m_idHook(textId, style, seconds) : ShowIdMessage(textId, style, seconds);
}

// Through the text hook or the message function, without cancelling the modes.
int CKOClientSocket::ShowInfoText(LPCSTR text, UINT style, int seconds)
{
    return m_textHook ? m_textHook(text, style, seconds) : ShowTextMessage(text, style, seconds);
}

void CKOClientSocket::AddLogLine(LPCSTR line)
{
    if (m_logStatic)
        m_logStatic->FloatTextAddText(line);
}
