// CKOClientSocket: the handlers of the server's notices, questions, messages, popups and
// player events, and the window-switcher registration. Every body is read through the
// framework-body readers, so nothing is read outside the message; a body too short for its
// fixed fields is ignored. Server texts are shown or formatted as arguments, never as formats.
// Thread: the user-interface thread, inside the receive notification.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CKOClientSocket.h"
#include "ClientEnv.h"
#include "FrameworkBodies.h"
#include "LinkOpener.h"
#include "MessageFunctions.h"
#include "MsgBoxStyle.h"
#include "CKOChatBase.h"
#include "CKOTipsDlg.h"
#include "ReadLaunchRecord.h"
#include "StringHelpers.h"

namespace {

constexpr UINT kSwitchMessage = 4626;
constexpr size_t kNameField = 20;

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return StrEqualNoCase(std::string(a).c_str(), std::string(b).c_str()) != FALSE;
}

// What a notice's box shows: its own text in the client's code page, or the language file's
// entry; empty for a notice that opens no box.
CString NoticeText(const NoticeBody& notice)
{
    if (notice.textId == -1)
        return CString();
    if (notice.textId != 0)
        return LangRscString(notice.textId);
    const std::string given(notice.text);
    if (!IsCodePageLibraryBound() || notice.codePage == ClientCodePage())
        return CString(given.c_str());
    std::vector<char> converted(given.size() + 1, 0);
    ConvertText(converted.data(), int(converted.size()), given.c_str(), ClientCodePage(), notice.codePage);
    return CString(converted.data());
}

// A question, and a notice with a text that leaves the session on, wait for a box that stands. A
// notice without a text (or too short to read) opens no box, and one that closes or quits ends
// the session: the boxes that stand end with it.
bool WaitsForBox(const MsgHeader* message)
{
    if (message->id == MSG_QUESTION)
        return true;
    const NoticeBody notice = ReadNoticeBody(MsgBody(message), message->length);
    return notice.ok && notice.textId != -1 && !notice.EndsSession();
}

}  // namespace

BOOL CKOClientSocket::IsOwnName(std::string_view name, bool useOverride) const
{
    const std::string_view overrideName = LaunchText(m_ownNameOverride);
    const std::string_view own = useOverride && !overrideName.empty() ? overrideName : LaunchText(theLaunchRecord.user);
    return SameNameNoCase(name, own);
}

void CKOClientSocket::OnNotice(MsgHeader* message) { RunBoxMessage(message); }

void CKOClientSocket::OnQuestion(MsgHeader* message) { RunBoxMessage(message); }

// Notices and questions keep receiving on while their box stands, so the next one arrives
// inside that box: one that opens a box waits for it instead of opening a box on top of it;
// a notice that opens none has nothing to wait for, and its link acts at once. A notice that
// closes or quits waits for nothing: it ends the session now, whatever box stands.
void CKOClientSocket::RunBoxMessage(MsgHeader* message)
{
    if (!WaitsForBox(message)) {
        if (message->id == MSG_NOTICE)
            ShowNotice(message);
        return;
    }
    if (m_boxMessageOpen) {
        KeepBoxMessage(message);
        return;
    }
    const SOCKET handle = m_hSocket;
    m_boxMessageOpen = TRUE;
    for (MsgFrame next;;) {
        if (message->id == MSG_QUESTION)
            AskQuestion(message);
        else
            ShowNotice(message);
        // A close meanwhile has dropped what waited, with the session it came in.
        if (m_hSocket == INVALID_SOCKET || m_hSocket != handle || m_waitingBoxMessages.empty())
            break;
        next = std::move(m_waitingBoxMessages.front());
        m_waitingBoxMessages.pop_front();
        message = reinterpret_cast<MsgHeader*>(next.Data());
    }
    m_boxMessageOpen = FALSE;
}

// The newcomer is queued before the oldest gives way: what the giving way runs (an answer's
// send can stall and dispatch, a close can clear the queue) then comes after it, and nothing
// is queued once a close has cleared the queue.
void CKOClientSocket::KeepBoxMessage(const MsgHeader* message)
{
    MsgFrame copy = BuildMsgFrame(message->id, 0, MsgBody(message), message->length);
    if (copy.Empty())
        return;
    m_waitingBoxMessages.push_back(std::move(copy));
    while (m_waitingBoxMessages.size() > kMaxWaitingBoxMessages) {
        const MsgFrame oldest = std::move(m_waitingBoxMessages.front());
        m_waitingBoxMessages.pop_front();
        AnswerUnasked(reinterpret_cast<const MsgHeader*>(oldest.Data()));
    }
}

// What gives way is never shown: a question is answered as its box's time-out would answer; a
// notice, which never ends the session here, is dropped (its link wanted its button).
void CKOClientSocket::AnswerUnasked(const MsgHeader* message)
{
    if (message->id == MSG_NOTICE)
        return;
    const QuestionBody question = ReadQuestionBody(MsgBody(message), message->length);
    if (!question.ok)
        return;
    const MsgBoxButtonSet& buttons = MsgBoxButtons(question.style & 0x7FFFFFFF);
    const int index = MsgBoxDefaultButton(question.style & 0x7FFFFFFF, buttons.count);
    MsgFrame reply = BuildAnswerMsg(question.questionId, DWORD(buttons.results[index < 0 ? 0 : index]), nullptr);
    if (!reply.Empty())
        SendMsg(reinterpret_cast<MsgHeader*>(reply.Data()), kNoWait, 0);
}

// A notice that closes or quits ends the session (EndSession shows its box).
void CKOClientSocket::ShowNotice(MsgHeader* message)
{
    const NoticeBody notice = ReadNoticeBody(MsgBody(message), message->length);
    if (!notice.ok)
        return;
    const CString text = NoticeText(notice);
    if (notice.EndsSession())
        EndSession(SessionEnding(SessionEnding::kNotice, text, kCloseNone, &notice));
    else
        OpenNoticeLink(notice, ShowNoticeBox(notice, text));
}

// A box that a close ended had no button pressed (0).
BOOL CKOClientSocket::ShowNoticeBox(const NoticeBody& notice, LPCSTR text)
{
    if (notice.textId == -1)
        return TRUE;
    const int button = ShowHookedText(text, notice.style, 0);
    return button != 0 && button == int(notice.linkButton);
}

// Only a web address is opened: a link from the server never starts a program.
void CKOClientSocket::OpenNoticeLink(const NoticeBody& notice, BOOL proceed)
{
    if (notice.linkFlag != -1 && proceed)
        OpenWebAddress(std::string(notice.link).c_str());
}

void CKOClientSocket::AskQuestion(MsgHeader* message)
{
    const QuestionBody question = ReadQuestionBody(MsgBody(message), message->length);
    if (!question.ok)
        return;
    const std::string text(question.text);
    CString answer;
    CString* wanted = question.textWanted ? &answer : nullptr;
    const int button = m_askHook ? m_askHook(text.c_str(), question.style, int(question.seconds), wanted)
                                 : AskMessage(text.c_str(), question.style, int(question.seconds), wanted);
    MsgFrame reply = BuildAnswerMsg(question.questionId, DWORD(button),
                                    question.textWanted && !answer.IsEmpty() ? static_cast<LPCSTR>(answer) : nullptr);
    if (!reply.Empty())
        SendMsg(reinterpret_cast<MsgHeader*>(reply.Data()), kNoWait, 0);
}

void CKOClientSocket::OnAddressQuery(MsgHeader* /*message*/)
{
    sockaddr_in local = {};
    int length = sizeof local;
    if (m_hSocket == INVALID_SOCKET || !GetSockName(reinterpret_cast<SOCKADDR*>(&local), &length) ||
        local.sin_family != AF_INET)
        return;
    MsgFrame reply = BuildAddressReplyMsg(reinterpret_cast<const BYTE*>(&local.sin_addr), ntohs(local.sin_port));
    if (!reply.Empty())
        SendMsg(reinterpret_cast<MsgHeader*>(reply.Data()), kNoWait, 0);
}

void CKOClientSocket::OnShowMessage(MsgHeader* message)
{
    const ShowMessageBody shown = ReadShowMessageBody(MsgBody(message), message->length);
    if (!shown.ok)
        return;
    DisableReceive();
    if (shown.stringId == 0)
        ShowHookedText(std::string(shown.text).c_str(), shown.style, int(shown.seconds));
    else
        ShowHookedId(shown.stringId, shown.style, int(shown.seconds));
    EnableReceive();
}

void CKOClientSocket::OnPlayerData(MsgHeader* message)
{
    const PlayerDataBody data = ReadPlayerDataBody(MsgBody(message), message->length);
    if (data.ok && IsOwnName(data.name, true))
        std::memcpy(m_playerData, data.data, sizeof m_playerData);
}

void CKOClientSocket::OnPopupNotice(MsgHeader* message)
{
    const PopupBody popup = ReadPopupBody(MsgBody(message), message->length);
    if (!popup.ok)
        return;
    DisableReceive();
    if (!popup.url.empty()) {
        if (!m_popupDialog)
            m_popupDialog = new CKOTipsDlg(AfxGetMainWnd());
        // Sizes beyond an int are as large as the work area allows.
        const auto toInt = [](uint32_t size) { return int(std::min<uint32_t>(size, INT32_MAX)); };
        m_popupDialog->ShowTips(toInt(popup.width), toInt(popup.height));
        m_popupDialog->SetTitle(std::string(popup.title).c_str());
        m_popupDialog->Navigate(std::string(popup.url).c_str());
    }
    EnableReceive();
}

void CKOClientSocket::OnSwitchRegister(MsgHeader* /*message*/)
{
    m_switchRegistered = TRUE;
    RegisterSwitch(ProgramFileName(), ::GetCurrentProcessId(), TRUE);
}

void CKOClientSocket::RegisterSwitch(LPCSTR programName, DWORD processId, BOOL on)
{
    CString subkey;
    subkey.Format("%s\\Share\\Settings\\MPID", ClientRegistryBase());
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        if (on)
            ::RegSetValueExA(key, programName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&processId),
                             sizeof processId);
        else
            ::RegDeleteValueA(key, programName);
        ::RegCloseKey(key);
    }
    if (HWND switcher = ::FindWindowA(nullptr, "switch window"))
        ::PostMessageA(switcher, kSwitchMessage, on ? 1 : 0, 0);
}

void CKOClientSocket::OnAutoPlayState(MsgHeader* message)
{
    const AutoPlayStateBody state = ReadAutoPlayStateBody(MsgBody(message), message->length);
    if (!state.ok)
        return;
    const DWORD result = message->extra;
    DisableReceive();
    if (result != 1) {
        if (state.kind == 1)
            ShowHookedId(29940, 0, 5);
        else if (state.detailLow == 0 && state.detailHigh == 0)
            ShowHookedId(29941, 0, 5);
        else {
            CString text;
            text.Format(ResourceText(29942), int(state.detailHigh));
            ShowHookedText(text, 0, 5);
        }
        OnAutoPlayChanged(message);
        EnableReceive();
        return;
    }
    // The game's notification of the change, or what receiving handles once it is back on, may
    // end the session (its socket closed): then no own box opens over that end.
    const SOCKET handle = m_hSocket;
    OnAutoPlayChanged(message);
    const std::string name(state.name);
    if (IsOwnName(name, false)) {
        // The round goes on while the own box stands (the player is away, and kinds 1 and 2
        // wait for OK), so the next own state arrives inside it: that one opens no box. The
        // box is claimed before receiving is back on, which may handle what waited at once.
        const BOOL boxHere = !m_ownAutoPlayBoxOpen;
        m_ownAutoPlayBoxOpen = TRUE;
        EnableReceive();
        if (boxHere) {
            if (m_hSocket == handle) {
                const UINT id = state.kind == 1 ? 29943 : state.kind == 2 ? 29946 : 29947;
                CString text;
                text.Format(ResourceText(id), int(state.detailLow), int(state.detailHigh));
                if (IsMainWindowVisible())
                    ShowInfoText(text, MB_ICONINFORMATION, state.kind == 1 || state.kind == 2 ? 0 : 5);
            }
            m_ownAutoPlayBoxOpen = FALSE;
        }
        return;
    }
    EnableReceive();
    const char* format = state.kind == 0 ? "[%s] 解除了托管状态"
                         : state.kind == 2 ? "[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩..."
                                           : "[%s] 进入了托管状态，现在由服务器暂时代他玩...";
    CString line;
    line.Format(format, name.c_str());
    AddLogLine(line);
}

void CKOClientSocket::OnAutoPlayQuitMsg(MsgHeader* message)
{
    const std::string name(ReadAutoPlayQuitName(MsgBody(message), message->length));
    const DWORD result = message->extra;
    DisableReceive();
    if (!IsOwnName(name, false)) {
        CString line;
        line.Format("[%s] 托管退出了游戏", name.c_str());
        AddLogLine(line);
        OnAutoPlayQuit(message);
    } else if (result == 1) {
        m_ownExit = TRUE;
        Close();
        CloseMainWindow();
    } else {
        ShowHookedId(29944, 0, 5);
    }
    EnableReceive();
}

void CKOClientSocket::QuitAutoPlay()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    char name[kNameField] = {};
    const std::string_view own = LaunchText(theLaunchRecord.user);
    std::memcpy(name, own.data(), own.size() < kNameField ? own.size() : kNameField - 1);
    MsgFrame request = BuildMsgFrame(0x21A, 0, name, sizeof name);
    MsgHeader* reply = nullptr;
    if (!request.Empty() &&
        SendMsg(reinterpret_cast<MsgHeader*>(request.Data()), reinterpret_cast<INT_PTR>(&reply), MSG_AUTOPLAY_QUIT) &&
        reply) {
        OnAutoPlayQuitMsg(reply);
        std::free(reply);
        return;
    }
    MsgFrame refused = BuildMsgFrame(MSG_AUTOPLAY_QUIT, 0, name, sizeof name);
    if (!refused.Empty())
        OnAutoPlayQuitMsg(reinterpret_cast<MsgHeader*>(refused.Data()));
}

void CKOClientSocket::OnPlayerRecords(MsgHeader* message)
{
    const BYTE* body = MsgBody(message);
    const size_t count = PlayerRecordCount(message->length);
    // More records than a room seats are no room's: refused before any is read, as the login
    // reply refuses them.
    if (ListsMoreThanSeats(count))
        return;
    DisableReceive();
    if (m_chatControl) {
        for (size_t i = 0; i < count && ::IsWindow(m_chatControl->GetSafeHwnd()); ++i) {
            const PlayerRecordEntry entry = ReadPlayerRecord(body, message->length, i);
            m_chatControl->SetUserValue(std::string(entry.name).c_str(), long(entry.chatValue));
        }
    }
    if (message->extra == 1 && IsMainWindowVisible()) {
        CString text = ResourceText(29945);
        for (size_t i = 0; i < count; ++i) {
            const PlayerRecordEntry entry = ReadPlayerRecord(body, message->length, i);
            text.AppendFormat("[%s] : %d\n", std::string(entry.name).c_str(), int(entry.number));
        }
        ShowHookedText(text, MB_ICONINFORMATION, 30);
    }
    EnableReceive();
}
