// The plain message box: icon, buttons and default by the style, layout by the text's size.
#include "CPlainMsgDlg.h"

#include <algorithm>

#include "MsgBoxStyle.h"
#include "UiHelpers.h"

// Runs a message box whose icon, buttons and default answer come from the style bits. Set-up goes
// in a fixed order: the buttons give the count and results that the default button needs, and the
// measured text and the count then give the layout. A click or the end of the countdown stores the
// chosen result and ends the dialog.
IMPLEMENT_DYNAMIC(CPlainMsgDlg, CDialog)

BEGIN_MESSAGE_MAP(CPlainMsgDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId, OnButton1)
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId + 1, OnButton2)
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId + 2, OnButton3)
END_MESSAGE_MAP()

namespace {

const UINT kCountdownTimer = 1;

}  // namespace

// Bit 31 is masked off, so 0x80000024 is kept as 0x24. A negative number of seconds becomes 0,
// which means no countdown.
CPlainMsgDlg::CPlainMsgDlg(LPCSTR text, UINT style, int seconds, CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_message(text ? text : ""),
      m_style(style & 0x7FFFFFFF),
      m_secondsLeft(seconds > 0 ? seconds : 0)
{
}

void CPlainMsgDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kIconId, m_icon);
    DDX_Control(dx, kCountdownId, m_countdown);
    DDX_Control(dx, kMessageId, m_label);
    for (int i = 0; i < 3; ++i) DDX_Control(dx, kFirstButtonId + i, m_buttons[i]);
    DDX_Text(dx, kMessageId, m_message);
    DDX_Text(dx, kAnswer1Id, m_answer1);
    DDX_Text(dx, kAnswer2Id, m_answer2);
}

BOOL CPlainMsgDlg::OnInitDialog()
{
    // The base call comes first: its data exchange attaches the control members that the set-up
    // steps use.
    CDialog::OnInitDialog();
    SetUpIcon();
    SetUpButtons();
    SetUpDefaultButton();
    m_textSize = MeasureText();
    Layout();
    if (m_secondsLeft > 0) {
        SetTimer(kCountdownTimer, 1000);
        ShowSeconds();
    }
    CenterWindow(AfxGetMainWnd());
    return FALSE;  // the focus is set
}

void CPlainMsgDlg::SetUpIcon()
{
    m_icon.SetIcon(::LoadIconA(nullptr, MsgBoxIcon(m_style).systemIcon));
    m_icon.ShowWindow(SW_SHOW);
}

void CPlainMsgDlg::SetUpButtons()
{
    const MsgBoxButtonSet& set = MsgBoxButtons(m_style);
    m_buttonCount = set.count;
    for (int i = 0; i < 3; ++i) {
        if (i >= set.count) {
            m_buttons[i].ShowWindow(SW_HIDE);
            continue;
        }
        m_buttonResults[i] = set.results[i];
        CString caption;
        caption.LoadString(set.captions[i]);
        m_buttons[i].SetWindowText(caption);
        m_buttons[i].ShowWindow(SW_SHOW);
    }
    // The first button's result stands as the default unless SetUpDefaultButton finds another.
    m_defaultResult = m_buttonResults[0];
}

void CPlainMsgDlg::SetUpDefaultButton()
{
    const int index = MsgBoxDefaultButton(m_style, m_buttonCount);
    // A negative index leaves the button styles and the default result as SetUpButtons set them.
    if (index < 0) {
        if ((m_style & MB_DEFMASK) == MB_DEFBUTTON4)
            m_buttons[0].SetFocus();
        return;
    }
    for (int i = 0; i < 3; ++i) m_buttons[i].SetButtonStyle(i == index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    SetDefID(UINT(kFirstButtonId + index));
    m_buttons[index].SetFocus();
    m_defaultResult = m_buttonResults[index];
}

CSize CPlainMsgDlg::MeasureText() { return MeasureMessage(this, m_message); }

void CPlainMsgDlg::Layout()
{
    const CRect iconRect = ChildRectIn(this, &m_icon);
    const CRect buttonRect = ChildRectIn(this, &m_buttons[0]);
    const int iw = iconRect.Width(), ih = iconRect.Height();
    const int bw = buttonRect.Width(), bh = buttonRect.Height();
    const int tw = m_textSize.cx, th = m_textSize.cy;
    const int n = m_buttonCount;

    // The text starts 8 pixels right of the icon: a 32-pixel icon covers 8 to 40, so the text
    // begins at 48.
    const MsgBoxContent content =
        AlignIconAndText(CRect(8, 8, 8 + iw, 8 + ih), CRect(iw + 16, 8, iw + 16 + tw, 8 + th), 24);
    const CRect& icon = content.icon;
    const CRect& text = content.text;
    const int contentHeight = content.height;
    // Two buttons 75 wide give (75 + 10) * 2 + 54 = 224; the box is never narrower than this row.
    const int rowWidth = (bw + 10) * n + 54;
    const int contentWidth = std::max(int(text.right) + 8, rowWidth);
    const int answerRow = m_bWantsAnswer ? bh + 8 : 0;

    CWnd* visibleAnswer = ShowAnswerFields(this, m_bWantsAnswer, m_bHideFirstAnswer);

    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Window size minus client size is the frame's share; adding it makes the client area fit the
    // content exactly.
    MoveWindow(0, 0, window.Width() - client.Width() + contentWidth,
               window.Height() - client.Height() + contentHeight + bh + answerRow + 8);

    m_icon.MoveWindow(&icon);
    m_label.MoveWindow(&text);
    if (visibleAnswer)
        visibleAnswer->MoveWindow(text.left, text.bottom + 4, tw, bh);

    const int buttonY = contentHeight + answerRow;
    CWnd* const buttons[3] = {&m_buttons[0], &m_buttons[1], &m_buttons[2]};
    // With content 300 wide and a row of 224, the first button starts at (300 - 224) / 2 + 32 =
    // 70.
    PlaceButtonRow(buttons, n, (contentWidth - rowWidth) / 2 + 32, buttonY, CSize(bw, bh), &m_countdown, contentWidth);
}

void CPlainMsgDlg::ShowSeconds()
{
    CString text;
    text.Format("%d", m_secondsLeft);
    m_countdown.SetWindowText(text);
}

void CPlainMsgDlg::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Starting from 3, the ticks show 2, 1 and 0, and the box ends on the third tick.
    if (m_secondsLeft > 0)
        --m_secondsLeft;
    ShowSeconds();
    if (m_secondsLeft > 0)
        return;
    // EndDialog only marks the dialog to close, so the timer is stopped first.
    KillTimer(kCountdownTimer);
    m_chosenResult = m_defaultResult;
    EndDialog(m_defaultResult);
}

void CPlainMsgDlg::OnButton(int index)
{
    if (index >= m_buttonCount)
        return;
    if (m_secondsLeft > 0)
        KillTimer(kCountdownTimer);
    // Stored before closing because CDialog::OnOK ends the dialog with IDOK whichever button was
    // pressed; ChosenResult still tells which one it was.
    m_chosenResult = m_buttonResults[index];
    // Boxes with answers read them back through the ordinary OK handling.
    if (m_bWantsAnswer)
        CDialog::OnOK();
    else
        EndDialog(m_buttonResults[index]);
}
