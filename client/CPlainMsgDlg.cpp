// The plain message box: icon, buttons and default by the style, layout by the text's size.
#include "CPlainMsgDlg.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CPlainMsgDlg, CDialog)

BEGIN_MESSAGE_MAP(CPlainMsgDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId, OnButton1)
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId + 1, OnButton2)
    ON_BN_CLICKED(CPlainMsgDlg::kFirstButtonId + 2, OnButton3)
END_MESSAGE_MAP()

namespace {

const UINT kCountdownTimer = 1;

struct ButtonSet {
    int count;
    UINT captions[3];
    int results[3];
};

// By the style's button bits; higher values show the OK box.
const ButtonSet kButtonSets[] = {
    {1, {29700}, {IDOK}},
    {2, {29700, 29706}, {IDOK, IDCANCEL}},
    {3, {29701, 29702, 29703}, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {29704, 29705, 29706}, {IDYES, IDNO, IDCANCEL}},
    {2, {29704, 29705}, {IDYES, IDNO}},
    {2, {29702, 29706}, {IDRETRY, IDCANCEL}},
};

// The message's lines: breaks at CR or LF (a second one directly after belongs to the same
// break) and at a backslash followed by "n".
std::vector<std::string> SplitLines(const CString& text)
{
    std::vector<std::string> lines(1);
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n')) ++i;
            lines.emplace_back();
        } else if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

CRect ChildRect(CWnd* parent, CWnd& child)
{
    CRect r;
    child.GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

}  // namespace

CPlainMsgDlg::CPlainMsgDlg(LPCSTR text, UINT style, int seconds, CWnd* parent)
    : CDialog(kTemplateId, parent), m_message(text ? text : ""), m_style(style & 0x7FFFFFFF), m_secondsLeft(seconds > 0 ? seconds : 0)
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
    LPCSTR icon = IDI_EXCLAMATION;
    switch (m_style & MB_ICONMASK) {
    case MB_ICONHAND: icon = IDI_HAND; break;
    case MB_ICONQUESTION: icon = IDI_QUESTION; break;
    case MB_ICONASTERISK: icon = IDI_ASTERISK; break;
    default: break;
    }
    m_icon.SetIcon(::LoadIconA(nullptr, icon));
    m_icon.ShowWindow(SW_SHOW);
}

void CPlainMsgDlg::SetUpButtons()
{
    const UINT bits = m_style & MB_TYPEMASK;
    const ButtonSet& set = kButtonSets[bits < 6 ? bits : 0];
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
    m_defaultResult = m_buttonResults[0];
}

void CPlainMsgDlg::SetUpDefaultButton()
{
    int index = -1;
    switch (m_style & MB_DEFMASK) {
    case MB_DEFBUTTON1: index = 0; break;
    case MB_DEFBUTTON2: index = m_buttonCount >= 2 ? 1 : -1; break;
    case MB_DEFBUTTON3: index = m_buttonCount >= 3 ? 2 : -1; break;
    case MB_DEFBUTTON4: m_buttons[0].SetFocus(); return;
    default: break;
    }
    if (index < 0) return;
    for (int i = 0; i < 3; ++i) m_buttons[i].SetButtonStyle(i == index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    SetDefID(UINT(kFirstButtonId + index));
    m_buttons[index].SetFocus();
    m_defaultResult = m_buttonResults[index];
}

CSize CPlainMsgDlg::MeasureText()
{
    CClientDC dc(this);
    HFONT font = HFONT(SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    int width = 0, height = 2;
    for (const std::string& line : SplitLines(m_message)) {
        SIZE size = {};
        if (line.empty())
            ::GetTextExtentPoint32A(dc.m_hDC, " ", 1, &size);
        else
            ::GetTextExtentPoint32A(dc.m_hDC, line.c_str(), int(line.size()), &size);
        width = std::max(width, int(size.cx));
        height += size.cy + 2;
    }
    if (old) ::SelectObject(dc.m_hDC, old);
    return CSize(width, height);
}

void CPlainMsgDlg::Layout()
{
    const CRect iconRect = ChildRect(this, m_icon);
    const CRect buttonRect = ChildRect(this, m_buttons[0]);
    const int iw = iconRect.Width(), ih = iconRect.Height();
    const int bw = buttonRect.Width(), bh = buttonRect.Height();
    const int tw = m_textSize.cx, th = m_textSize.cy;
    const int n = m_buttonCount;

    CRect icon(8, 8, 8 + iw, 8 + ih);
    CRect text(iw + 16, 8, iw + 16 + tw, 8 + th);
    int contentHeight = th + 24;
    if (ih > th) {
        text.OffsetRect(0, (ih - th) / 2);
        contentHeight = ih + 16;
    } else {
        icon.OffsetRect(0, (th - ih) / 2);
    }
    const int rowWidth = (bw + 10) * n + 54;
    const int contentWidth = std::max(int(text.right) + 8, rowWidth);
    const int answerRow = m_bWantsAnswer ? bh + 8 : 0;

    CWnd* answer1 = GetDlgItem(kAnswer1Id);
    CWnd* answer2 = GetDlgItem(kAnswer2Id);
    CWnd* visibleAnswer = nullptr;
    if (!m_bWantsAnswer) {
        answer1->ShowWindow(SW_HIDE);
        answer2->ShowWindow(SW_HIDE);
    } else if (m_bHideFirstAnswer) {
        answer1->ShowWindow(SW_HIDE);
        visibleAnswer = answer2;
    } else {
        visibleAnswer = answer1;
    }

    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    MoveWindow(0, 0, window.Width() - client.Width() + contentWidth,
               window.Height() - client.Height() + contentHeight + bh + answerRow + 8);

    m_icon.MoveWindow(&icon);
    m_label.MoveWindow(&text);
    if (visibleAnswer) visibleAnswer->MoveWindow(text.left, text.bottom + 4, tw, bh);

    const int buttonY = contentHeight + answerRow;
    int x = (contentWidth - rowWidth) / 2 + 32;
    for (int i = 0; i < n; ++i, x += bw + 10) m_buttons[i].MoveWindow(x, buttonY, bw, bh);

    const CRect countdown = ChildRect(this, m_countdown);
    const int lastRight = x - 10;
    m_countdown.MoveWindow(lastRight + (contentWidth - lastRight - countdown.Width()) / 2,
                           buttonY + (bh - countdown.Height()) / 2, countdown.Width(), countdown.Height());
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
    if (m_secondsLeft > 0) --m_secondsLeft;
    ShowSeconds();
    if (m_secondsLeft > 0) return;
    KillTimer(kCountdownTimer);
    m_chosenResult = m_defaultResult;
    EndDialog(m_defaultResult);
}

void CPlainMsgDlg::OnButton(int index)
{
    if (index >= m_buttonCount) return;
    if (m_secondsLeft > 0) KillTimer(kCountdownTimer);
    m_chosenResult = m_buttonResults[index];
    // Boxes with answers read them back through the ordinary OK handling.
    if (m_bWantsAnswer)
        CDialog::OnOK();
    else
        EndDialog(m_buttonResults[index]);
}
