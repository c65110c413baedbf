// The skinned message box: set-up by the style and the theme, layout inside the skin's client
// rectangle, countdown and buttons.
#include "CKOMsgBoxDlg.h"

#include <algorithm>

#include "MessageFunctions.h"
#include "MsgBoxStyle.h"
#include "ThemeImages.h"
#include "UiHelpers.h"

// Builds a message box from a style word, fits it to its text and records which button ended it.
// OnInitDialog runs the set-up in a fixed order: the buttons yield the count and results, the
// default is picked among them, and the layout needs the count and the measured text. Clicks and
// the countdown meet in OnButton, which stores the result and closes the box.
IMPLEMENT_DYNAMIC(CKOMsgBoxDlg, CKODlg)

BEGIN_MESSAGE_MAP(CKOMsgBoxDlg, CKODlg)
    ON_WM_TIMER()
    ON_BN_CLICKED(CKOMsgBoxDlg::kFirstButtonId, OnButton1)
    ON_BN_CLICKED(CKOMsgBoxDlg::kFirstButtonId + 1, OnButton2)
    ON_BN_CLICKED(CKOMsgBoxDlg::kFirstButtonId + 2, OnButton3)
END_MESSAGE_MAP()

CKOMsgBoxDlg::CKOMsgBoxDlg(BOOL wantsAnswer, LPCSTR text, UINT style, int seconds)
    : CKODlg(kTemplateId, nullptr),
      m_message(text ? text : ""),
      m_bWantsAnswer(wantsAnswer),
      m_style(style & 0x7FFFFFFF),
      m_secondsLeft(seconds > 0 ? seconds : 0)
{
    // CKODlg draws a skin only if the section is set before the window is created; the icon and
    // button loads read the same section.
    SetSkinSection("MsgBox");
}

CKOMsgBoxDlg::CKOMsgBoxDlg(LPCSTR text, UINT style, int seconds) : CKOMsgBoxDlg(FALSE, text, style, seconds) {}

CKOMsgBoxDlg::CKOMsgBoxDlg(UINT textId, UINT style, int seconds)
    : CKOMsgBoxDlg(FALSE, ResourceText(textId), style, seconds)
{
}

CKOMsgBoxDlg::~CKOMsgBoxDlg()
{
    // Only the theme's icon is owned; a system icon from LoadIconA is shared and must not be
    // destroyed.
    if (m_icon)
        ::DestroyIcon(m_icon);
}

// Works both ways: at set-up it attaches the controls and fills in the texts, and on CKODlg::OnOK
// it copies the typed answers back into the members.
void CKOMsgBoxDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kIconId, m_iconControl);
    DDX_Control(dx, kCountdownId, m_countdown);
    DDX_Control(dx, kMessageId, m_label);
    DDX_Text(dx, kMessageId, m_message);
    DDX_Text(dx, kAnswer1Id, m_answer1);
    DDX_Text(dx, kAnswer2Id, m_answer2);
}

BOOL CKOMsgBoxDlg::OnInitDialog()
{
    // The base call runs the data exchange, so the controls are attached only after it.
    CKODlg::OnInitDialog();
    m_label.m_textColour = GetControlTextColour();
    SetUpIcon();
    SetUpButtons();
    SetUpDefaultButton();
    m_textSize = MeasureMessage(this, m_message);
    Layout();
    if (m_secondsLeft > 0) {
        SetTimer(kCountdownTimer, 1000);
        ShowSeconds();
    } else {
        m_countdown.ShowWindow(SW_HIDE);
    }
    // The box draws its own icon itself.
    if (m_icon)
        m_iconControl.ShowWindow(SW_HIDE);
    // Centred last, because Layout moves the box to 0, 0 and changes its size.
    CenterWindow(AfxGetMainWnd());
    return FALSE;  // the focus is set
}

void CKOMsgBoxDlg::SetUpIcon()
{
    const MsgBoxIconChoice choice = MsgBoxIcon(m_style);
    m_icon = LoadSkinIcon(ReadSkinText(GetSkinSection(), choice.key));
    m_iconControl.SetIcon(m_icon ? m_icon : ::LoadIconA(nullptr, choice.systemIcon));
    m_iconControl.ShowWindow(SW_SHOW);
}

void CKOMsgBoxDlg::SetUpButtons()
{
    const MsgBoxButtonSet& set = MsgBoxButtons(m_style);
    m_buttonCount = set.count;
    for (int i = 0; i < 3; ++i) {
        if (i >= set.count) {
            GetDlgItem(kFirstButtonId + i)->ShowWindow(SW_HIDE);
            continue;
        }
        m_buttons[i].LoadSkin(this, kFirstButtonId + i, GetSkinSection(), set.keys[i], 0, 0, TRUE);
        m_buttonResults[i] = set.results[i];
        m_buttons[i].SetWindowText(ResourceText(set.captions[i]));
        m_buttons[i].ShowWindow(SW_SHOW);
    }
    m_defaultResult = m_buttonResults[0];
}

void CKOMsgBoxDlg::SetUpDefaultButton()
{
    // A negative index keeps the first button's result as the default. Otherwise the chosen button
    // gets the Enter key, the focus and the result that an expired countdown reports.
    const int index = MsgBoxDefaultButton(m_style, m_buttonCount);
    if (index < 0) {
        if ((m_style & MB_DEFMASK) == MB_DEFBUTTON4)
            m_buttons[0].SetFocus();
        return;
    }
    SetDefID(UINT(kFirstButtonId + index));
    m_buttons[index].SetFocus();
    m_defaultResult = m_buttonResults[index];
}

void CKOMsgBoxDlg::Layout()
{
    CRect c, window;
    GetSkinClientRect(&c);
    GetWindowRect(&window);
    const CRect iconRect = ChildRectIn(this, &m_iconControl);
    const CRect buttonRect = ChildRectIn(this, &m_buttons[0]);
    const int iw = std::min(int(iconRect.Width()), 32), ih = std::min(int(iconRect.Height()), 32);
    const int bw = buttonRect.Width(), bh = buttonRect.Height();
    const int tw = m_textSize.cx, th = m_textSize.cy;
    const int n = m_buttonCount;

    // Every box shows an icon (its own or the system's).
    const int textLeft = c.left + 8 + iw + c.left + 8;
    // With c.left 4 and an icon 32 wide, the icon starts at 12 and the text at 4 + 8 + 32 + 4 + 8
    // = 56.
    const MsgBoxContent content = AlignIconAndText(CRect(c.left + 8, c.top + 8, c.left + 8 + iw, c.top + 8 + ih),
                                                   CRect(textLeft, c.top + 8, textLeft + tw, c.top + 8 + th), 16);
    const CRect& icon = content.icon;
    const CRect& text = content.text;
    const int contentHeight = content.height;
    // Two buttons 80 wide need 90 * 2 + 54 = 234. A text ending at 300 widens the content to 308,
    // and the row then starts at (308 - 234) / 2 + 32 = 69.
    const int rowWidth = (bw + 10) * n + 54;
    const int contentWidth = std::max(int(text.right) + 8, rowWidth);
    const int answerRow = m_bWantsAnswer ? bh + 8 : 0;

    CWnd* visibleAnswer = ShowAnswerFields(this, m_bWantsAnswer, m_bHideFirstAnswer);

    // Whatever the window has beyond its skin client rectangle is kept and added to the new
    // content size.
    MoveWindow(0, 0, window.Width() - c.Width() + contentWidth,
               window.Height() - c.Height() + contentHeight + bh + answerRow + 8);
    m_iconControl.MoveWindow(&icon);
    m_label.MoveWindow(&text);
    ButtonBar().ShowButton(SW_HIDE, 0);
    if (visibleAnswer)
        visibleAnswer->MoveWindow(text.left, text.bottom + 4, tw, bh);

    const int buttonY = c.top + contentHeight + answerRow;
    CWnd* const buttons[3] = {&m_buttons[0], &m_buttons[1], &m_buttons[2]};
    PlaceButtonRow(buttons, n, (contentWidth - rowWidth) / 2 + 32, buttonY, CSize(bw, bh), &m_countdown, contentWidth);
}

void CKOMsgBoxDlg::PostPaint(CDC* dc)
{
    HICON icon = m_icon ? m_icon : HICON(m_iconControl.SendMessage(STM_GETICON));
    if (!icon)
        return;
    // The control marks the place even while it is hidden, so Layout must move it in either case.
    const CRect r = ChildRectIn(this, &m_iconControl);
    ::DrawIconEx(dc->m_hDC, r.left, r.top, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

void CKOMsgBoxDlg::ShowSeconds()
{
    CString text;
    text.Format("%d", m_secondsLeft);
    m_countdown.SetWindowText(text);
}

void CKOMsgBoxDlg::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer || m_secondsLeft <= 0) {
        CKODlg::OnTimer(id);
        return;
    }
    --m_secondsLeft;
    ShowSeconds();
    if (m_secondsLeft > 0)
        return;
    // OnButton stops the timer only while seconds are left, and here they are already 0.
    KillTimer(kCountdownTimer);
    OnButton(-1);
}

// index -1: the default button, as the countdown ends the box.
void CKOMsgBoxDlg::OnButton(int index)
{
    if (index >= m_buttonCount)
        return;
    if (m_secondsLeft > 0)
        KillTimer(kCountdownTimer);
    m_secondsLeft = 0;
    // Kept apart from the dialog's own result: an answer box ends through OnOK with IDOK whichever
    // button was pressed, so ChosenResult tells the buttons apart.
    m_chosenResult = index < 0 ? m_defaultResult : m_buttonResults[index];
    // Boxes with answers read them back through the library's OK handling.
    if (m_bWantsAnswer)
        CKODlg::OnOK();
    else
        EndDialog(m_chosenResult);
}
