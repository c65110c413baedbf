// The main game dialog: its first initialisation, the back buffer it paints from, the
// keep-alive timer, the title strip that drags the window, and closing.
#include "ZurizDlg.h"

#include "CStatusDlg.h"
#include "MessageFunctions.h"
#include "MusicPlayer.h"
#include "UiHelpers.h"
#include "Zuriz.h"

IMPLEMENT_DYNAMIC(CZurizDlg, CDialog)

BEGIN_MESSAGE_MAP(CZurizDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
    ON_MESSAGE(WM_GAME_PEER, OnGameMessage)
    ON_MESSAGE(WM_GAME_SERVER, OnGameMessage)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBackground = RGB(24, 40, 64);
constexpr COLORREF kTitleStrip = RGB(40, 72, 112);
constexpr COLORREF kEmptySeat = RGB(32, 32, 40);
constexpr COLORREF kOccupiedSeat = RGB(48, 96, 64);
constexpr COLORREF kOwnSeat = RGB(64, 128, 80);
constexpr COLORREF kText = RGB(240, 240, 240);

void Fill(CKOMemBitmap& surface, const RECT& r, COLORREF colour)
{
    surface.FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, CKOMemBitmap::RGBTo565(colour));
}

}  // namespace

CZurizDlg::CZurizDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    m_icon = AfxGetApp()->LoadIcon(kIconId);
}

CZurizDlg::~CZurizDlg() { m_backBuffer.Destroy(); }

RECT CZurizDlg::SeatBox(int displayPos)
{
    // The big board on the left; the three small ones stacked on the right.
    if (displayPos == 0) return {16, 40, 16 + 432, 40 + 312};
    const int top = 40 + (displayPos - 1) * 112;
    return {480, top, 784, top + 100};
}

BOOL CZurizDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LaunchMusicPlayer(theApp.m_sharedFolder, m_hWnd);
    SendMessage(WM_SETICON, ICON_BIG, LPARAM(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, LPARAM(m_icon));
    CString title;
    title.LoadString(57787);
    SetWindowText(title);
    ModifyStyle(WS_CAPTION, WS_SYSMENU, SWP_FRAMECHANGED);
    MoveToSavedPos();
    m_mySeat = BYTE(theApp.m_mySeat % 4);
    // The chat panel's and item bar's places stay empty until those controls come.
    for (const int item : {4003, 4062})
        if (const HWND child = ::GetDlgItem(m_hWnd, item)) ::ShowWindow(child, SW_HIDE);

    m_backBuffer.Create(kWindowWidth, kWindowHeight);
    m_backBuffer.SetColorKey(kMagenta);
    Redraw();
    SetTimer(kTimerKeepAlive, kKeepAliveMs);
    theApp.UpdateBackMusic();
    if (!theApp.m_initialised) {
        if (theApp.m_startupWindow) {
            theApp.m_startupWindow->DestroyWindow();
            delete theApp.m_startupWindow;
            theApp.m_startupWindow = nullptr;
        }
        theApp.m_initialised = 1;
        theApp.m_sink.RegisterHandlers();
        theApp.m_socket.EnableReceive();
    }
    m_movingAllowed = 1;
    return FALSE;
}

void CZurizDlg::ComposeSeats()
{
    Fill(m_backBuffer, {0, 0, kWindowWidth, kWindowHeight}, kBackground);
    Fill(m_backBuffer, {0, 0, kWindowWidth, m_titleHeight}, kTitleStrip);
    for (const SeatInfo& seat : theApp.m_seats)
        Fill(m_backBuffer, SeatBox(seat.displayPos),
             !seat.occupied ? kEmptySeat : seat.seat == m_mySeat ? kOwnSeat : kOccupiedSeat);

    HDC dc = m_backBuffer.GetDC();
    if (!dc) return;
    HFONT font = CreateUiFont();
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kText);
    CString title;
    title.LoadString(57787);
    RECT strip = {8, 0, kWindowWidth, m_titleHeight};
    ::DrawTextA(dc, title, -1, &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    for (const SeatInfo& seat : theApp.m_seats) {
        if (!seat.occupied) continue;
        RECT box = SeatBox(seat.displayPos);
        ::DrawTextA(dc, seat.nickname, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (old) ::SelectObject(dc, old);
    if (font) ::DeleteObject(font);
    m_backBuffer.ReleaseDC(dc);
}

void CZurizDlg::Redraw()
{
    if (!m_backBuffer.GetBits()) return;
    ComposeSeats();
    if (!m_hWnd) return;
    CClientDC dc(this);
    m_backBuffer.Draw(dc.m_hDC, nullptr, 0, 0);
}

void CZurizDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT clip = {};
    ::GetClipBox(dc.m_hDC, &clip);
    if (::IsRectEmpty(&clip)) clip = {0, 0, kWindowWidth, kWindowHeight};
    m_backBuffer.Draw(dc.m_hDC, &clip, clip.left, clip.top);
}

void CZurizDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerKeepAlive) theApp.SendKeepAlive();
    CDialog::OnTimer(id);
}

void CZurizDlg::MoveToSavedPos() { MoveWindow(theApp.m_windowLeft, theApp.m_windowTop, kWindowWidth, kWindowHeight); }

void CZurizDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!theApp.m_initialised || !m_movingAllowed) return;
    RECT r;
    GetWindowRect(&r);
    theApp.m_windowLeft = r.left;
    theApp.m_windowTop = r.top;
}

void CZurizDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The top strip drags the window, as a caption would.
    if (point.y < m_titleHeight) {
        ::ReleaseCapture();
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CZurizDlg::OnClose()
{
    if (theApp.IsOnline()) {
        if (!theApp.IsWatching() && !theApp.m_sink.m_closing && theApp.IsGaming()) {
            SafeIdMessage(57791, MB_OK, 3);
            return;
        }
        theApp.m_socket.SendLeaveAndClose();
    }
    EndDialog(IDOK);
}

void CZurizDlg::SetTagAnimation(int) {}
void CZurizDlg::SetHelpOverlay(BOOL) {}
void CZurizDlg::ApplyPropType() {}
void CZurizDlg::PushPropItem(BYTE) {}
BOOL CZurizDlg::SendGameMsg(MsgHeader* message) { return theApp.SendGameMsg(message); }
