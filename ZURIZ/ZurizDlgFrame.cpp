// The main dialog's frame: maximising, minimising and restoring with the 800 x 600 display
// switch, the application's activation, the title strip's double click, the chat panel's
// start and the seats' avatar windows. Rests on the application's display and chat services.
#include "ZurizDlg.h"

#include "ChatPanel.h"
#include "MessageFunctions.h"
#include "Zuriz.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

bool IsSizeCommand(UINT command) { return command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE; }

}  // namespace

void CZurizDlg::CreateAvatars()
{
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const SeatInfo& info = theApp.m_seats[seat];
        if (!info.occupied)
            continue;
        if (m_avatars[seat].Create(info.name, kAvatarTemplate, this, kAvatarIdBase + seat, 0))
            m_avatars[seat].ShowWindow(SW_HIDE);
    }
}

void CZurizDlg::StartChat()
{
    m_chat.Call41();
    m_chat.Call48(0, FALSE);
    m_chat.Call70(FALSE);
    const BOOL watching = theApp.IsWatching();
    InitChatPanel(&m_chat, kChatColumn3, kChatColumn4, watching ? theApp.m_myName : "", 0, watching);
    theApp.m_socket.m_chatControl = &m_chat;
    theApp.m_chat = &m_chat;
}

void CZurizDlg::CopySeatAvatars()
{
    for (int seat = 0; seat < kSeatCount; ++seat) {
        CZurizWnd* view = m_snakes[seat];
        // Seated or ready, without a map yet: the board shows the player's picture.
        if (!view || (view->GetState() != ZS_SEATED && view->GetState() != ZS_READY))
            continue;
        RECT box = {};
        view->GetAvatarRect(&box);
        CKOMemBitmap picture;
        if (!picture.Create(box.right - box.left, box.bottom - box.top) || !DrawSeatAvatar(seat, &picture))
            continue;
        view->SetAvatarPicture(&picture);
        view->DrawPanel();
    }
}

BOOL CZurizDlg::DrawSeatAvatar(int seat, CKOMemBitmap* picture)
{
    if (!IsSeat(seat) || !picture || !picture->GetBits())
        return FALSE;
    picture->FillRect(0, 0, picture->GetWidth(), picture->GetHeight(), CKOMemBitmap::RGBTo565(kMagenta));
    HDC dc = picture->GetDC();
    if (!dc)
        return FALSE;
    m_avatars[seat].ShowAvatar(CDC::FromHandle(dc), 0, 0, picture->GetWidth(), picture->GetHeight());
    picture->ReleaseDC(dc);
    return TRUE;
}

void CZurizDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    m_movingAllowed = 1;
    if (!IsSizeCommand(id & 0xFFF0)) {
        CDialog::OnSysCommand(id, lParam);
        return;
    }
    // The maximised or minimised place is no position to remember.
    m_movingAllowed = 0;
    CDialog::OnSysCommand(id, lParam);
    AfterSizeCommand();
    m_movingAllowed = 1;
}

void CZurizDlg::AfterSizeCommand()
{
    if (IsZoomed()) {
        if (theApp.IsDisplaySwitched())
            return;
        if (!theApp.SetDisplayMode800x600()) {
            AfxMessageBox(UINT(kNoDisplaySwitch), MB_OK);
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            return;
        }
        m_buttons[kSysMax].SetVisible(FALSE, &m_backBuffer);
    } else if (!IsIconic()) {
        theApp.RestoreDisplayMode();
        MoveToSavedPos();
        m_buttons[kSysMax].SetVisible(TRUE, &m_backBuffer);
    } else {
        if (theApp.IsDisplaySwitched())
            theApp.RestoreDisplayMode();
        m_buttons[kSysMax].SetVisible(TRUE, &m_backBuffer);
    }
    m_buttons[kSysRestore].SetVisible(IsZoomed(), &m_backBuffer);
}

void CZurizDlg::OnActivateApp(BOOL active, DWORD threadId)
{
    CDialog::OnActivateApp(active, threadId);
    m_active = active ? 1 : 0;
    // Leaving the game while it fills the switched display gives the display back.
    if (!active && IsZoomed())
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void CZurizDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (point.y < m_titleHeight) {
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    CDialog::OnLButtonDblClk(flags, point);
}

void CZurizDlg::RecordWindowState()
{
    theApp.m_maximised = IsZoomed() ? 1 : 0;
    theApp.m_minimised = IsIconic() ? 1 : 0;
    m_buttons[kSysMax].SetVisible(!theApp.m_maximised, &m_backBuffer);
    m_buttons[kSysRestore].SetVisible(theApp.m_maximised, &m_backBuffer);
}

void CZurizDlg::CloseWhenChatAllows()
{
    if (!m_chat.Call56()) {
        PostMessage(kChatRefusedClose);
        return;
    }
    if (m_helpDialog && m_helpDialog->GetSafeHwnd())
        m_helpDialog->SendMessage(WM_CLOSE);
    EndDialog(IDOK);
}

void CZurizDlg::SendKindReport(int kind, uint32_t value) { theApp.m_socket.SendKindMessage(kind, value); }
