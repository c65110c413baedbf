// The main game dialog: its first initialisation, the game timer's frame loop, the back buffer
// it paints from, the buttons' mouse routing, the title strip that drags the window, and
// closing.
#include "ZurizDlg.h"

#include "CStatusDlg.h"
#include "MessageFunctions.h"
#include "MusicPlayer.h"
#include "PropEffect.h"
#include "UiHelpers.h"
#include "Zuriz.h"

// Sets up the game window once in OnInitDialog and afterwards answers timers, input and paint
// requests. Buttons and clock are drawn into m_backBuffer, and OnPaint only copies from it. Mouse
// messages are offered to every button, and the message map turns the button commands into handler
// calls. The window position, the first-start flag and the online state live in theApp and are
// shared with the rest of the program. OnClose decides whether the player may leave and is where
// the dialog ends.
IMPLEMENT_DYNAMIC(CZurizDlg, CDialog)

BEGIN_MESSAGE_MAP(CZurizDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SYSCOMMAND()
    ON_WM_ACTIVATEAPP()
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
    ON_MESSAGE(WM_GAME_PEER, OnPeerMsg)
    ON_MESSAGE(WM_GAME_SERVER, OnServerMsg)
    ON_MESSAGE(WM_PROP_ARRIVED, OnPropArrived)
    ON_MESSAGE(WM_SEAT_RECT, OnSeatRect)
    ON_MESSAGE(WM_GAME_KEY, OnGameKeyMessage)
    ON_MESSAGE(WM_HELP, OnHelpMessage)
    ON_COMMAND(4051, OnCloseCommand)
    ON_COMMAND(4063, OnCloseCommand)
    ON_COMMAND(4052, OnMaximizeCommand)
    ON_COMMAND(4057, OnMinimizeCommand)
    ON_COMMAND(4060, OnRestoreCommand)
    ON_COMMAND(4055, OnStartGame)
    ON_COMMAND(4061, OnSettings)
    ON_COMMAND(4059, OnTeamA)
    ON_COMMAND(4058, OnTeamB)
    ON_COMMAND(4005, OnTeamF)
    ON_COMMAND(4053, OnTeamF)
    ON_COMMAND(4054, OnTeamC)
    ON_COMMAND(4004, RequestSalvage)
    ON_COMMAND(59000, OnHelp)
END_MESSAGE_MAP()

const CZurizDlg::ButtonInfo CZurizDlg::kButtons[kButtonCount] = {
    {"sysExit", 4051, 1841}, {"GroupA", 4059, 1854},    {"GroupB", 4058, 1866},    {"GroupF", 4005, 1880},
    {"Salvage", 4004, 1893}, {"GameHelp", 59000, 1905}, {"sysMin", 4057, 1917},    {"sysRestore", 4060, 1929},
    {"sysMax", 4052, 1941},  {"QuitGame", 4063, 1953},  {"GameStart", 4055, 1965}, {"GameSetting", 4061, 1977},
};

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kSoundMouseMove = 29;

// The order in which the buttons are offered a press.
constexpr CZurizDlg::Button kPressOrder[] = {
    CZurizDlg::kSysExit, CZurizDlg::kGameStart,  CZurizDlg::kGameSetting, CZurizDlg::kSysMax,
    CZurizDlg::kSysMin,  CZurizDlg::kSysRestore, CZurizDlg::kQuitGame,    CZurizDlg::kGameHelp,
    CZurizDlg::kSalvage, CZurizDlg::kGroupA,     CZurizDlg::kGroupB,      CZurizDlg::kGroupF,
};
}  // namespace

CZurizDlg::CZurizDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    m_icon = AfxGetApp()->LoadIcon(kIconId);
    // Command 0 is a placeholder; OnInitDialog sets the owners again with the command ids from
    // kButtons.
    for (CImageStripButton& button : m_buttons) button.SetOwner(this, 0);
}

CZurizDlg::~CZurizDlg()
{
    m_backBuffer.Destroy();
    DeleteViews();
    CPropEffect::FreeAnimations();
    ClearFlyingEffects();
}

void CZurizDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kChatItem, m_chat);
    DDX_Control(dx, kPropBarItem, m_propBar);
}

BOOL CZurizDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_chat and m_propBar to their controls;
    // neither has a window before it.
    CDialog::OnInitDialog();
    LaunchMusicPlayer(theApp.m_sharedFolder, m_hWnd);
    SendMessage(WM_SETICON, ICON_BIG, LPARAM(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, LPARAM(m_icon));
    CString title;
    title.LoadString(57787);
    SetWindowText(title);
    ModifyStyle(WS_CAPTION, WS_SYSMENU, SWP_FRAMECHANGED);
    MoveToSavedPos();
    // Keeps the seat a valid index into the four views: seat number 5 becomes 1.
    m_mySeat = BYTE(theApp.m_mySeat % kSeatCount);
    MakeViews();
    CreateAvatars();
    // Without the chat control its place stays empty.
    if (!m_chat.GetSafeHwnd())
        if (const HWND placeholder = ::GetDlgItem(m_hWnd, kChatItem))
            ::ShowWindow(placeholder, SW_HIDE);

    // The back buffer must exist before the buttons below are shown, since they draw into it.
    m_backBuffer.Create(kWindowWidth, kWindowHeight);
    m_backBuffer.SetColorKey(kMagenta);
    for (int i = 0; i < kButtonCount; ++i) m_buttons[i].SetOwner(this, kButtons[i].command);
    LoadSkin();
    ShowHelpOnFirstStart();

    m_buttons[kGameStart].SetEnabled(FALSE);
    m_buttons[kGameStart].SetVisible(TRUE, &m_backBuffer);
    m_buttons[kSysMin].SetVisible(TRUE, &m_backBuffer);
    m_buttons[kSysExit].SetVisible(TRUE, &m_backBuffer);
    // Restore and maximise are a pair: exactly one of them is shown, chosen by the saved state.
    m_buttons[kSysRestore].SetVisible(theApp.m_maximised, &m_backBuffer);
    m_buttons[kSysMax].SetVisible(!theApp.m_maximised, &m_backBuffer);
    if (theApp.m_maximised)
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    m_buttons[kGameStart].SetBlink(TRUE);
    StartChat();
    if (theApp.IsOffline()) {
        m_buttons[kGameStart].SetEnabled(TRUE);
    } else if (theApp.IsWatching()) {
        for (const Button b : {kGroupA, kGroupB, kGroupF, kSalvage}) {
            m_buttons[b].SetEnabled(FALSE);
            m_buttons[b].Draw(&m_backBuffer);
        }
    }

    // Cleared before the focus moves, so that the item bar's focus message can switch the keys on
    // afterwards.
    m_keysOn = 0;
    if (m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
    ApplyPropType();
    Redraw();
    // Both stamps start at the present time; measured from 0, the first interval would be the
    // whole time since Windows started.
    m_blinkStamp = m_frameStamp = ::GetTickCount();
    SetTimer(kTimerGame, kGameTickMs);
    SetTimer(kTimerKeepAlive, kKeepAliveMs);
    StartViewTimers();
    theApp.UpdateBackMusic();
    if (!theApp.m_initialised) {
        if (theApp.m_startupWindow) {
            theApp.m_startupWindow->DestroyWindow();
            delete theApp.m_startupWindow;
            theApp.m_startupWindow = nullptr;
        }
        theApp.m_initialised = 1;
        // Handlers are registered before receiving is enabled, and both come after the views are
        // made, so the first message finds a handler and a view to change.
        theApp.m_sink.RegisterHandlers();
        theApp.m_socket.EnableReceive();
    }
    // Until now OnMove ignored the moves made during set-up, so they could not overwrite the saved
    // position.
    m_movingAllowed = 1;
    // FALSE tells the dialog manager to leave the focus where it was set above.
    return FALSE;
}

void CZurizDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT clip = {};
    ::GetClipBox(dc.m_hDC, &clip);
    if (::IsRectEmpty(&clip))
        clip = {0, 0, kWindowWidth, kWindowHeight};
    // Window and buffer share coordinates: a clip starting at (100, 50) is copied from (100, 50)
    // in the buffer. An empty clip was replaced by the whole window.
    m_backBuffer.Draw(dc.m_hDC, &clip, clip.left, clip.top);
}

void CZurizDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerKeepAlive)
        theApp.SendKeepAlive();
    if (id == kTimerGame)
        GameTick();
    if (id == kTimerSecond || id == kTimerBurning || id == kTimerCountdown)
        OnViewTimer(id);
    CDialog::OnTimer(id);
}

// Sees messages for the child controls too, which is how keys reach the game while the item bar
// has the focus. A key that OnGameKey takes (result 0) stops here; Tab, and keys pressed while a
// modal dialog is open, keep their normal handling.
BOOL CZurizDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_PROPBAR_BLUR) {
        m_keysOn = 0;
        return TRUE;
    }
    if (msg->message == WM_PROPBAR_FOCUS) {
        m_keysOn = 1;
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam != VK_TAB && !m_modalOpen &&
        SendMessage(WM_GAME_KEY, msg->wParam, msg->lParam) == 0)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CZurizDlg::MoveToSavedPos() { MoveWindow(theApp.m_windowLeft, theApp.m_windowTop, kWindowWidth, kWindowHeight); }

void CZurizDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!theApp.m_initialised || !m_movingAllowed)
        return;
    RECT r;
    // The message's x and y give the client area's corner, but MoveToSavedPos needs the window's,
    // so the window rectangle is read instead.
    GetWindowRect(&r);
    theApp.m_windowLeft = r.left;
    theApp.m_windowTop = r.top;
}

void CZurizDlg::OnSetFocus(CWnd*)
{
    if (m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
}

void CZurizDlg::OnLButtonDown(UINT flags, CPoint point)
{
    int taken = 0;
    // The |= does not short-circuit, so every button sees the press even after one has taken it.
    for (const Button b : kPressOrder) taken |= m_buttons[b].OnLButtonDown(point, &m_backBuffer);
    if (taken) {
        // With the capture, a release outside the window still arrives at OnLButtonUp.
        SetCapture();
        // Drawn again after the buttons, so that their redrawing does not cover it.
        m_clock.Draw(&m_backBuffer);
        return;
    }
    if (CZurizWnd* big = m_snakes[m_mySeat]) {
        RECT view = {};
        big->GetViewRect(&view);
        if (::PtInRect(&view, point)) {
            // A click on the player's own board puts its help picture away; the press then goes on
            // to the checks below.
            big->SetShowHelp(0);
            big->DrawPanel();
            Invalidate(FALSE);
        }
    }
    // The top strip drags the window, as a caption would; below it the item bar keeps the focus.
    if (point.y < m_titleHeight) {
        ::ReleaseCapture();
        // Windows' own move loop takes over from here and needs the mouse, hence the release of
        // the capture before it. With the initial title height of 20, a press at y = 19 drags and
        // one at y = 20 does not.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    if (m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

void CZurizDlg::OnLButtonUp(UINT flags, CPoint point)
{
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns. The flag keeps OnCaptureChanged
    // from cancelling the press that the loop below is about to finish as a click.
    m_releasingPress = TRUE;
    ::ReleaseCapture();
    m_releasingPress = FALSE;
    for (const Button b : kPressOrder) m_buttons[b].OnLButtonUp(point, &m_backBuffer);
    m_clock.Draw(&m_backBuffer);
    CDialog::OnLButtonUp(flags, point);
}

void CZurizDlg::OnMouseMove(UINT flags, CPoint point)
{
    int entered = 0;
    for (const Button b : kPressOrder) entered |= m_buttons[b].OnMouseMove(point, &m_backBuffer);
    m_clock.Draw(&m_backBuffer);
    if (entered)
        theApp.PlaySoundEvent(kSoundMouseMove, FALSE);
    CDialog::OnMouseMove(flags, point);
}

// A press that loses the capture (a box opened meanwhile, another window taking it) or gets
// WM_CANCELMODE gets no release: it ends here, without a click.
void CZurizDlg::OnCaptureChanged(CWnd* wnd)
{
    CDialog::OnCaptureChanged(wnd);
    // This window taking the capture again is no loss; a null window, meaning nobody holds it now,
    // is.
    if (!m_releasingPress && CWnd::SafeHwnd(wnd) != m_hWnd)
        CancelButtonPresses();
}

void CZurizDlg::OnCancelMode()
{
    CDialog::OnCancelMode();
    CancelButtonPresses();
    // Only this window's own capture is given up; another window's stays with it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CZurizDlg::CancelButtonPresses()
{
    for (CImageStripButton& button : m_buttons) button.CancelPress(&m_backBuffer);
}

void CZurizDlg::OnClose()
{
    if (theApp.IsOnline()) {
        // The server that let the player go (the connection gone, or the own auto-play's exit
        // confirmed, which closed the socket) leaves no round to stay for; so does a session whose
        // end shows its box, inside which a close request that waited comes: the game ends once
        // that box is answered.
        const BOOL letGo = theApp.m_sink.m_closing || theApp.m_socket.m_ownExit || theApp.m_socket.IsSessionEnding();
        // Refuses only a seated player in a running online round whose session still stands.
        // Watchers, players between rounds and offline games may close at once.
        if (!theApp.IsWatching() && !letGo && theApp.IsGaming()) {
            SafeIdMessage(kCloseRefused, MB_OK, 3);
            return;
        }
        theApp.m_socket.SendLeaveAndClose();
    }
    m_chat.Call56();
    // The help page runs its own modal loop inside this dialog, so it is closed first.
    if (m_helpDialog && m_helpDialog->GetSafeHwnd())
        m_helpDialog->SendMessage(WM_CLOSE);
    // OnOK and OnCancel are empty, so Enter and Esc do not end the dialog.
    EndDialog(IDOK);
}

void CZurizDlg::PushItem(BYTE item) { m_propBar.Push(item); }
