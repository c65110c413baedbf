// The main dialog's frame in-process, through its real first initialisation over the built
// skin and the stand-in chat and avatar controls: the chat's start and the avatars, each
// second's avatar copies and the start text, the routing of keys, the size commands with the
// display switch, activation, and the closes with the refusal of a running round, the own
// leave that cannot go and the close request that waits when the session ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CaptureLoss.h"
#include "GameResources.h"
#include "MainDialogFixture.h"
#include "MessageBox.h"
#include "MessageBoxRecorder.h"
#include "MessagePump.h"
#include "OnlineTable.h"
#include "SocketFixture.h"
#include "StandInControls.h"
#include "WireSamples.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// The display switch: accepted or refused, and how often the mode was given back.
bool g_switchWorks = true;
int g_switches = 0, g_restores = 0;
LONG RecordDisplay(DEVMODEA* mode, DWORD)
{
    if (!mode) {
        ++g_restores;
        return DISP_CHANGE_SUCCESSFUL;
    }
    ++g_switches;
    return g_switchWorks ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

// The dispatch ids of the chat control's calls, in order.
std::vector<std::string> ChatIds(const std::vector<std::string>& calls)
{
    std::vector<std::string> ids;
    for (const std::string& line : calls) {
        if (line.rfind("chatex ", 0) != 0)
            continue;
        const size_t id = line.find(' ', 7) + 1;
        ids.push_back(line.substr(id, line.find(' ', id) - id));
    }
    return ids;
}

// Records the game keys that reach the dialog and answers with a chosen result, and counts the
// close requests.
class KeyDialog : public CZurizDlg {
public:
    struct Key {
        WPARAM key;
        LPARAM lParam;
    };
    std::vector<Key> keys;
    LRESULT answer = 0;
    int closeRequests = 0;

protected:
    LRESULT RecordKey(WPARAM key, LPARAM lParam)
    {
        keys.push_back({key, lParam});
        return answer;
    }
    void OnClose()
    {
        ++closeRequests;
        CZurizDlg::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyDialog, CZurizDlg)
    ON_MESSAGE(WM_GAME_KEY, RecordKey)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

class ZurizDlgFrame : public MainDialogTest<KeyDialog> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterStandInControls());
        ASSERT_TRUE(UseGameResources());
        oldBox_ = SetMessageBoxHandler(MessageBoxRecorder::Record);
        oldDisplay_ = SetDisplaySettingsCall(RecordDisplay);
    }
    static void TearDownTestSuite()
    {
        SetDisplaySettingsCall(oldDisplay_);
        SetMessageBoxHandler(oldBox_);
        AfxSetResourceHandle(AfxGetInstanceHandle());
    }
    void SetUp() override
    {
        MessageBoxRecorder::Texts().clear();
        g_switchWorks = true;
        g_switches = g_restores = 0;
        SeatOnlineTable();
        theApp.m_sink.m_closing = 0;
        theApp.m_maximised = 0;
        theApp.m_displaySwitched = 0;
        theApp.m_refreshRate = 85;
        // Only the window's position is kept from the earlier start.
        theApp.m_windowLeft = 40;
        theApp.m_windowTop = 30;
    }
    bool Shown(CZurizDlg::Button b) { return dialog_->GetButton(b).IsVisible() != FALSE; }
    RECT WindowRect()
    {
        RECT r = {};
        ::GetWindowRect(dialog_->m_hWnd, &r);
        return r;
    }

    static MessageBoxHandler oldBox_;
    static DisplaySettingsCall oldDisplay_;
    ControlLog log_;
};
MessageBoxHandler ZurizDlgFrame::oldBox_ = nullptr;
DisplaySettingsCall ZurizDlgFrame::oldDisplay_ = nullptr;

TEST_F(ZurizDlgFrame, StartsTheChatAndHidesAnAvatarPerOccupiedSeat)
{
    struct Case {
        int watching;
        const char* columnsSize;  // the column block's size: four columns, or a fifth for the name
    };
    for (const Case c : {Case{0, " I4:96"}, Case{1, "I4:120"}}) {
        theApp.m_watching = c.watching;
        KeyDialog& dialog = Open();
        const std::vector<std::string> calls = log_.TakeCalls();
        EXPECT_EQ(ChatIds(calls), (std::vector<std::string>{"41", "48", "70", "57", "18", "19", "35", "49", "47"}));
        for (const std::string& line : calls) {
            if (line.rfind("chatex 1 48", 0) == 0) {
                EXPECT_EQ(line, "chatex 1 48 I4:0 BOOL:0");
            }
            if (line.rfind("chatex 1 49", 0) == 0) {
                EXPECT_EQ(line.substr(line.size() - 6), c.columnsSize);
            }
        }
        EXPECT_EQ(theApp.m_socket.m_chatControl, &dialog.Chat());
        EXPECT_EQ(theApp.m_chat, &dialog.Chat());
        EXPECT_EQ(dialog.Chat().GetDlgCtrlID(), CZurizDlg::kChatItem);
        for (int seat = 0; seat < 4; ++seat) {
            const HWND frame = ::GetDlgItem(dialog.m_hWnd, 27000 + CZurizDlg::kAvatarIdBase + seat);
            EXPECT_EQ(frame != nullptr, theApp.m_seats[seat].occupied != 0) << seat;
            if (frame) {
                EXPECT_FALSE(::IsWindowVisible(frame)) << seat;
            }
        }
        dialog.DestroyWindow();
        log_.Take();
    }
}

TEST_F(ZurizDlgFrame, EachSecondCopiesTheWaitingSeatsAvatarsAndTheFirstShowsTheStartText)
{
    KeyDialog& dialog = Open();
    log_.Take();
    // The occupied seats wait for their map: both copy their pictures, at their boards' sizes.
    std::vector<std::string> copies;
    for (const int seat : {0, 2}) {
        RECT box = {};
        dialog.SeatView(seat)->GetAvatarRect(&box);
        ASSERT_GT(box.right - box.left, 0);
        copies.push_back(" I4:" + std::to_string(box.right - box.left) + " I4:" + std::to_string(box.bottom - box.top) +
                         " I4:0 I4:0");
    }
    for (int tick = 0; tick < 2; ++tick) {
        dialog.SendMessage(WM_TIMER, CZurizDlg::kTimerSecond, 0);
        std::vector<std::string> shown, copied;
        for (const std::string& line : log_.TakeCalls()) {
            if (line.rfind("chatex 1 75 ", 0) == 0)
                shown.push_back(line);
            if (line.rfind("avatar 1 23 ", 0) == 0)
                copied.push_back(line.substr(line.size() - copies[copied.size() % 2].size()));
        }
        EXPECT_EQ(shown, tick == 0
                             ? std::vector<std::string>{"chatex 1 75 BSTR:\"" + GameText(CZurizDlg::kStartText) + "\""}
                             : std::vector<std::string>{});
        EXPECT_EQ(copied, copies) << tick;
    }
}

TEST_F(ZurizDlgFrame, KeyPressesGoToTheGameKeysUnlessTabOrASettingsDialogIsOpen)
{
    KeyDialog& dialog = Open();
    struct Case {
        UINT message;
        WPARAM key;
        int modalOpen;
        LRESULT answer;
        bool sent, consumed;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_LEFT, 0, 0, true, true},   {WM_KEYDOWN, 'S', 0, 1, true, false},
        {WM_KEYDOWN, VK_RETURN, 0, 0, true, true}, {WM_KEYDOWN, VK_TAB, 0, 0, false, false},
        {WM_KEYDOWN, VK_LEFT, 1, 0, false, false}, {WM_KEYUP, VK_LEFT, 0, 0, false, false},
        {WM_CHAR, 'a', 0, 0, false, false},
    };
    for (const Case& c : cases) {
        dialog.keys.clear();
        dialog.answer = c.answer;
        dialog.SetModalOpen(c.modalOpen);
        // No window of the dialog is named, so only the game keys can take the message.
        MSG msg = {nullptr, c.message, c.key, 0x00150001, 0, {}};
        EXPECT_EQ(dialog.PreTranslateMessage(&msg) != FALSE, c.consumed) << c.message << " " << c.key;
        ASSERT_EQ(dialog.keys.size(), c.sent ? 1u : 0u) << c.message << " " << c.key;
        if (c.sent) {
            EXPECT_EQ(dialog.keys[0].key, c.key);
            EXPECT_EQ(dialog.keys[0].lParam, LPARAM(0x00150001));
        }
    }
    // The item bar's focus reports switch the game keys on and off and go no further.
    for (const auto& [message, on] : {std::pair{WM_PROPBAR_FOCUS, true}, std::pair{WM_PROPBAR_BLUR, false}}) {
        MSG msg = {nullptr, message, 0, 0, 0, {}};
        EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
        EXPECT_EQ(dialog.KeysOn() != FALSE, on);
    }
}

TEST_F(ZurizDlgFrame, MaximisingSwitchesTheDisplayAndRestoringGivesItBack)
{
    KeyDialog& dialog = Open();
    ASSERT_EQ(WindowRect().left, 40);
    ASSERT_EQ(WindowRect().top, 30);

    dialog.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(dialog.IsZoomed());
    EXPECT_EQ(g_switches, 1);
    EXPECT_TRUE(theApp.IsDisplaySwitched());
    EXPECT_FALSE(Shown(CZurizDlg::kSysMax));
    EXPECT_TRUE(Shown(CZurizDlg::kSysRestore));
    // The maximised place is not remembered.
    EXPECT_EQ(theApp.m_windowLeft, 40);
    EXPECT_EQ(theApp.m_windowTop, 30);
    EXPECT_TRUE(dialog.MovingAllowed());

    // A second maximise finds the display switched already.
    dialog.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(g_switches, 1);

    dialog.SendMessage(WM_SYSCOMMAND, SC_RESTORE, LPARAM(-1));
    EXPECT_FALSE(dialog.IsZoomed());
    EXPECT_EQ(g_restores, 1);
    EXPECT_FALSE(theApp.IsDisplaySwitched());
    EXPECT_TRUE(Shown(CZurizDlg::kSysMax));
    EXPECT_FALSE(Shown(CZurizDlg::kSysRestore));
    EXPECT_EQ(WindowRect().left, 40);
    EXPECT_EQ(WindowRect().top, 30);

    // Moving the restored window is remembered again.
    dialog.MoveWindow(70, 50, 800, 600);
    EXPECT_EQ(theApp.m_windowLeft, 70);
    EXPECT_EQ(theApp.m_windowTop, 50);
    EXPECT_TRUE(MessageBoxRecorder::Texts().empty());
}

TEST_F(ZurizDlgFrame, AFailedSwitchTellsTheUserAndRestoresTheWindow)
{
    KeyDialog& dialog = Open();
    g_switchWorks = false;
    dialog.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(MessageBoxRecorder::Texts(), std::vector<std::string>{GameText(CZurizDlg::kNoDisplaySwitch)});
    EXPECT_FALSE(dialog.IsZoomed());
    EXPECT_FALSE(theApp.IsDisplaySwitched());
    EXPECT_TRUE(Shown(CZurizDlg::kSysMax));
    EXPECT_FALSE(Shown(CZurizDlg::kSysRestore));
    EXPECT_EQ(WindowRect().left, 40);
}

TEST_F(ZurizDlgFrame, MinimisingOrLeavingTheApplicationGivesTheDisplayBack)
{
    // 0: the minimise command; 1: another application activated while maximised.
    for (const int way : {0, 1}) {
        KeyDialog& dialog = Open();
        dialog.SendMessage(WM_ACTIVATEAPP, TRUE, 0);
        EXPECT_TRUE(dialog.IsActive());
        dialog.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ASSERT_TRUE(theApp.IsDisplaySwitched());
        g_restores = 0;
        if (way == 0)
            dialog.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            dialog.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_TRUE(dialog.IsIconic()) << way;
        EXPECT_EQ(g_restores, 1) << way;
        EXPECT_FALSE(theApp.IsDisplaySwitched()) << way;
        EXPECT_TRUE(Shown(CZurizDlg::kSysMax)) << way;
        EXPECT_FALSE(Shown(CZurizDlg::kSysRestore)) << way;
        EXPECT_EQ(dialog.IsActive() != FALSE, way == 0) << way;
        EXPECT_EQ(theApp.m_windowLeft, 40) << way;
        dialog.DestroyWindow();
    }
}

TEST_F(ZurizDlgFrame, ADoubleClickInTheTitleStripMaximisesAndRestores)
{
    KeyDialog& dialog = Open();
    const LPARAM inStrip = MAKELPARAM(300, dialog.TitleHeight() - 1);
    const LPARAM below = MAKELPARAM(300, dialog.TitleHeight());
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, below);
    EXPECT_FALSE(dialog.IsZoomed());
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, inStrip);
    EXPECT_TRUE(dialog.IsZoomed());
    dialog.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, inStrip);
    EXPECT_FALSE(dialog.IsZoomed());
}

TEST_F(ZurizDlgFrame, APressOnAButtonCapturesTheMouseAndItsReleaseThereSendsTheCommand)
{
    KeyDialog& dialog = Open();
    const RECT r = dialog.GetButton(CZurizDlg::kSysMin).Rect();
    ASSERT_FALSE(::IsRectEmpty(&r));
    const LPARAM on = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Pressed on the button, released elsewhere: no command.
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, on);
    EXPECT_EQ(::GetCapture(), dialog.m_hWnd);
    dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.right + 40, r.bottom + 40));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(dialog.IsIconic());
    // A press below the strip off every button takes no capture.
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, dialog.TitleHeight() + 5));
    EXPECT_NE(::GetCapture(), dialog.m_hWnd);
    dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, dialog.TitleHeight() + 5));
    // Pressed and released on it: the minimise command.
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, on);
    dialog.SendMessage(WM_LBUTTONUP, 0, on);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(dialog.IsIconic());
}

// A press that loses the capture gets no release: it ends as one released elsewhere does, drawn
// normal, and a release on the button afterwards sends nothing.
TEST_F(ZurizDlgFrame, APressThatLosesTheCaptureEndsWithoutACommand)
{
    KeyDialog& dialog = Open();
    CImageStripButton& button = dialog.GetButton(CZurizDlg::kSysMin);
    const RECT r = button.Rect();
    ASSERT_FALSE(::IsRectEmpty(&r));
    const LPARAM on = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (const CaptureLoss& e : kCaptureLosses) {
        dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, on);
        ASSERT_EQ(::GetCapture(), dialog.m_hWnd) << e.how;
        ASSERT_EQ(button.CurrentFrame(), CImageStripButton::kPressed) << e.how;
        e.end(dialog.m_hWnd, other);
        EXPECT_NE(::GetCapture(), dialog.m_hWnd) << e.how;
        EXPECT_EQ(button.CurrentFrame(), CImageStripButton::kNormal) << e.how << ": not drawn pressed any more";
        ::ReleaseCapture();
        dialog.SendMessage(WM_LBUTTONUP, 0, on);
        EXPECT_FALSE(dialog.IsIconic()) << e.how << ": the release is no click";
    }
    ::DestroyWindow(other);
}

// The player closes the window online while the server reads nothing and the send buffer is
// full: the leave cannot go, and the window closes without a box and without the lost
// connection's close.
TEST_F(ZurizDlgFrame, ClosingWhileTheServerReadsNothingEndsQuietly)
{
    ASSERT_TRUE(AfxSocketInit());
    Listener server;
    const int tiny = 1;
    ::setsockopt(server.Handle(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&tiny), sizeof tiny);
    CZurizSocket& socket = theApp.m_socket;
    ASSERT_TRUE(socket.ConnectServer("127.0.0.1", server.Port(), TRUE));
    ASSERT_NE(server.Accept(), INVALID_SOCKET);
    const int small = 4096;
    ::setsockopt(socket.m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    FillLink(socket.m_hSocket);
    const int timeout = socket.SetTimeout(1);
    if (socket.m_handlerCount == 0)
        theApp.m_sink.RegisterHandlers();
    KeyDialog& dialog = Open();
    dialog.SendMessage(WM_CLOSE, 0, 0);
    socket.SetTimeout(timeout);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(MessageBoxRecorder::Texts(), std::vector<std::string>{});
    EXPECT_EQ(theApp.m_sink.m_closing, 0);
}

TEST_F(ZurizDlgFrame, ClosingIsRefusedOnlyForAPlayerInARunningRoundOnline)
{
    struct Case {
        int online, watching, closing, gaming;
        bool refused;
        BOOL ownExit = FALSE;
    };
    const Case cases[] = {
        {1, 0, 0, 1, true},         // a player in a running round
        {1, 1, 0, 1, false},        // a looker-on
        {1, 0, 1, 1, false},        // the connection is gone
        {1, 0, 0, 0, false},        // the round is over
        {0, 0, 0, 1, false},        // offline
        {1, 0, 0, 1, false, TRUE},  // the server confirmed the own auto-play's exit
    };
    for (const Case& c : cases) {
        theApp.m_online = c.online;
        theApp.m_watching = c.watching;
        theApp.m_sink.m_closing = c.closing;
        theApp.m_gaming = c.gaming;
        theApp.m_socket.m_ownExit = c.ownExit;
        MessageBoxRecorder::Texts().clear();
        KeyDialog& dialog = Open();
        // Enter and Escape never end the dialog.
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(dialog.IsWindowVisible());
        log_.Take();
        dialog.SendMessage(WM_CLOSE, 0, 0);
        const std::vector<std::string> ids = ChatIds(log_.TakeCalls());
        const std::string what = std::to_string(c.online) + std::to_string(c.watching) + std::to_string(c.closing) +
                                 std::to_string(c.gaming) + std::to_string(c.ownExit);
        EXPECT_EQ(dialog.IsWindowVisible() != FALSE, c.refused) << what;
        EXPECT_EQ(MessageBoxRecorder::Texts(),
                  c.refused ? std::vector<std::string>{GameText(CZurizDlg::kCloseRefused)} : std::vector<std::string>{})
            << what;
        EXPECT_EQ(ids, c.refused ? std::vector<std::string>{} : std::vector<std::string>{"56"}) << what;
        dialog.DestroyWindow();
    }
    theApp.m_socket.m_ownExit = FALSE;
}

// A close request that waits when a message ends the session (the player pressed exit just
// before it) comes inside that message's box: during a round it opens no refusal over the box
// nor after it, says no goodbye, and the game ends once the box is answered, asked to close once
// by the end besides the player's own request. So it does inside the box of the connection's end
// (the socket is closed then, and the game not yet told), and inside the box of the other
// players' grant of the own question, which lets the player go too; the session is still on
// then, and the player's leave says goodbye.
TEST_F(ZurizDlgFrame, ACloseRequestThatWaitsWhenTheSessionEndsOpensNoBox)
{
    ASSERT_TRUE(AfxSocketInit());
    CZurizSocket& socket = theApp.m_socket;
    if (socket.m_handlerCount == 0)
        theApp.m_sink.RegisterHandlers();
    const BOOL showErrors = std::exchange(socket.m_showErrors, TRUE);
    CString bye;
    bye.Format(GameText(29919).c_str(), "bye");
    struct Case {
        const char* what;
        Bytes message;  // none: the server ends the connection
        std::string reads;
        Bytes goodbye;  // what the server reads afterwards
    };
    const Case cases[] = {
        {"a close notice", WireMessage(MSG_CLOSE_NOTICE, 0, TextBytes("bye")), std::string(bye), {}},
        {"the server's close", WireMessage(MSG_SERVER_CLOSE, 0, {}), GameText(29934), {}},
        {"a kick", WireMessage(MSG_NOTICE, 0, NoticeBytes(0, MB_OK, IDOK, -1, 1, 0, 100, TextBytes("out"))), "out", {}},
        {"a refusal", WireMessage(MSG_REFUSED, 2, {}), GameText(29917), {}},
        {"the connection's end", {}, GameText(29900), {}},
        {"the own question granted", WireMessage(GM_PEER_QUERY | kServerForm, 1, {0, 2, 0, 0}), GameText(4006),
         WireMessage(MSG_LEAVE, 0, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener server;
        ASSERT_TRUE(socket.ConnectServer("127.0.0.1", server.Port(), TRUE));
        const SOCKET peer = server.Accept();
        ASSERT_NE(peer, INVALID_SOCKET);
        theApp.m_gaming = 1;
        theApp.m_sink.m_closing = 0;
        MessageBoxRecorder::Texts().clear();
        KeyDialog& dialog = Open();
        theApp.m_pMainWnd = &dialog;
        MessageBoxRecorder::WhileShown() = [] { PumpFor(200); };
        dialog.PostMessage(WM_CLOSE);
        if (c.message.empty()) {
            // The server's half-close, told as the class library tells it.
            ::shutdown(peer, SD_SEND);
            socket.OnClose(0);
        } else {
            Bytes message = c.message;
            socket.OnMessage(reinterpret_cast<MsgHeader*>(message.data()));
        }
        PumpFor(100);
        MessageBoxRecorder::WhileShown() = nullptr;
        theApp.m_pMainWnd = nullptr;
        EXPECT_EQ(MessageBoxRecorder::Texts(), std::vector<std::string>{c.reads});
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_EQ(dialog.closeRequests, 2);
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(theApp.m_sink.m_closing, 1);
        EXPECT_EQ(ReadToClose(peer, 5000), std::string(c.goodbye.begin(), c.goodbye.end()));
        dialog.DestroyWindow();
    }
    socket.m_showErrors = showErrors;
    theApp.m_gaming = 0;
    theApp.m_sink.m_closing = 0;
}

}  // namespace
