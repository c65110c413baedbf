// The plain message box and the status window from Zuriz_Res.dll: buttons and default by the
// style, the layout formulas, the countdown, answer fields; the status window's size by its
// text. Every box ends by itself: from its own initialisation, a posted click or its countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CPlainMsgDlg.h"
#include "LinkOpener.h"
#include "CStatusDlg.h"
#include "ClassLib.h"
#include "MessageFunctions.h"
#include "ZurizResourcesFixture.h"

namespace {

CRect ChildRect(CWnd* dialog, int id)
{
    CRect r;
    dialog->GetDlgItem(id)->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

// Records what the box looks like once initialised, then ends it or posts a click.
class ProbeBox : public CPlainMsgDlg {
public:
    using CPlainMsgDlg::CPlainMsgDlg;
    bool endAtOnce = true;
    bool probeLinks = false;  // once shown: paint the label, click its first link, end
    int clickButton = -1;
    const char* typeFirst = nullptr;
    const char* typeSecond = nullptr;

    CRect client, icon, text, buttons[3], answer1, answer2, countdown;
    bool answer1Visible = false, answer2Visible = false;
    UINT defId = 0;
    std::string captions[3];
    int links = 0;
    HyperLinkRecord firstLink = {};
    bool hoverOpens = false;

protected:
    // Paints the label, then points at its first link and clicks it.
    void ProbeLabel()
    {
        CWnd* wnd = GetDlgItem(kMessageId);
        auto* label = dynamic_cast<CHyperLinkStatic*>(CWnd::FromHandlePermanent(wnd->GetSafeHwnd()));
        if (!label)
            return;
        wnd->ShowWindow(SW_SHOW);
        wnd->RedrawWindow();
        links = label->LinkCount();
        if (links == 0)
            return;
        firstLink = *label->Link(0);
        POINT p = {firstLink.left + 1, firstLink.top + 1};
        wnd->ClientToScreen(&p);
        wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(firstLink.left + 1, firstLink.top + 1));
        ::ReleaseCapture();
    }

    static const UINT kProbeMessage = WM_APP + 1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kProbeMessage)
            return CPlainMsgDlg::WindowProc(message, wParam, lParam);
        ProbeLabel();
        EndDialog(9999);
        return 0;
    }

    BOOL OnInitDialog() override
    {
        const BOOL r = CPlainMsgDlg::OnInitDialog();
        GetClientRect(&client);
        icon = ChildRect(this, kIconId);
        text = ChildRect(this, kMessageId);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = ChildRect(this, kFirstButtonId + i);
            char caption[64] = {};
            ::GetDlgItemTextA(m_hWnd, kFirstButtonId + i, caption, sizeof caption);
            captions[i] = caption;
        }
        answer1 = ChildRect(this, kAnswer1Id);
        answer2 = ChildRect(this, kAnswer2Id);
        countdown = ChildRect(this, kCountdownId);
        answer2Visible = (GetDlgItem(kAnswer2Id)->GetStyle() & WS_VISIBLE) != 0;
        answer1Visible = (GetDlgItem(kAnswer1Id)->GetStyle() & WS_VISIBLE) != 0;
        defId = LOWORD(GetDefID());
        if (typeFirst)
            SetDlgItemText(kAnswer1Id, typeFirst);
        if (typeSecond)
            SetDlgItemText(kAnswer2Id, typeSecond);
        if (clickButton >= 0)
            PostMessage(WM_COMMAND, MAKEWPARAM(kFirstButtonId + clickButton, BN_CLICKED),
                        LPARAM(GetDlgItem(kFirstButtonId + clickButton)->GetSafeHwnd()));
        else if (probeLinks)
            PostMessage(kProbeMessage);
        else if (endAtOnce)
            EndDialog(9999);
        return r;
    }
};

}  // namespace

TEST_F(ZurizResources, ButtonsAndDefaultsByStyle)
{
    struct Case {
        UINT style;
        int count;
        int results[3];
        int defaultResult;
    } cases[] = {
        {MB_OK, 1, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, 2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {0x124, 2, {IDYES, IDNO}, IDNO},
        {0x233, 3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, 2, {IDYES, IDNO}, IDYES},  // no third button: the first
        {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL}, IDRETRY},
    };
    for (const Case& c : cases) {
        ProbeBox box("text", c.style, 0);
        EXPECT_EQ(box.DoModal(), 9999);
        ASSERT_EQ(box.ButtonCount(), c.count) << c.style;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(box.ButtonResult(i), c.results[i]) << c.style;
        EXPECT_EQ(box.DefaultResult(), c.defaultResult) << c.style;
    }
    // Captions come from the resource library.
    ProbeBox box("text", MB_YESNOCANCEL, 0);
    box.DoModal();
    CString yes;
    yes.LoadString(29704);
    EXPECT_EQ(box.captions[0], yes.str());
}

TEST_F(ZurizResources, LayoutFollowsTheTextSize)
{
    ProbeBox one("word", MB_YESNO | MB_ICONQUESTION, 0);
    one.DoModal();
    ProbeBox twoA("word\\nword", MB_YESNO | MB_ICONQUESTION, 0);
    twoA.DoModal();
    ProbeBox twoB("word\r\nword", MB_YESNO | MB_ICONQUESTION, 0);
    twoB.DoModal();

    const int lineStep = one.TextSize().cy - 2;  // one line: height + 2, plus 2
    EXPECT_EQ(twoA.TextSize().cy, 2 * lineStep + 2);
    EXPECT_EQ(twoB.TextSize(), twoA.TextSize());
    EXPECT_EQ(twoA.TextSize().cx, one.TextSize().cx);

    for (ProbeBox* box : {&one, &twoA}) {
        const int iw = box->icon.Width(), bw = box->buttons[0].Width(), bh = box->buttons[0].Height();
        const int n = 2;
        EXPECT_EQ(box->text.left, iw + 16);
        EXPECT_EQ(box->text.Size(), box->TextSize());
        const int contentWidth = std::max(int(box->text.right) + 8, (bw + 10) * n + 54);
        EXPECT_EQ(box->client.Width(), contentWidth);
        // The button row sits 8 pixels above the bottom, centred as the formula puts it.
        EXPECT_EQ(box->buttons[0].bottom, box->client.Height() - 8);
        EXPECT_EQ(box->buttons[0].left, (contentWidth - ((bw + 10) * n + 54)) / 2 + 32);
        EXPECT_EQ(box->buttons[1].left, box->buttons[0].left + bw + 10);
        EXPECT_EQ(box->buttons[1].top, box->buttons[0].top);
        const int th = box->TextSize().cy, ih = box->icon.Height();
        const int contentHeight = ih > th ? ih + 16 : th + 24;
        EXPECT_EQ(box->buttons[0].top, contentHeight);
        EXPECT_FALSE(box->answer1Visible);
        EXPECT_FALSE(box->answer2Visible);
        EXPECT_EQ(box->countdown.top + box->countdown.Height() / 2, box->buttons[0].top + bh / 2);
    }
    // A long text widens the box past the button row.
    ProbeBox wide(std::string(120, 'w').c_str(), MB_OK, 0);
    wide.DoModal();
    EXPECT_EQ(wide.client.Width(), wide.text.right + 8);
}

TEST_F(ZurizResources, CountdownEndsWithTheDefaultAnswer)
{
    ProbeBox box("Yes or no?", 0x124, 1);
    box.endAtOnce = false;
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(box.ChosenResult(), IDNO);
    // Through the message function as well, with its seconds.
    EXPECT_EQ(ShowTextMessage("Yes or no?", 0x124, 1), IDNO);
}

TEST_F(ZurizResources, AnswerFields)
{
    ProbeBox box("Name?", MB_OKCANCEL, 0);
    box.m_bWantsAnswer = TRUE;
    box.clickButton = 1;  // Cancel, with answers typed
    box.typeFirst = "ab";
    box.typeSecond = "cd";
    EXPECT_EQ(box.DoModal(), IDOK);  // ended by the OK handling, which reads the fields back
    EXPECT_EQ(box.ChosenResult(), IDCANCEL);
    EXPECT_EQ(box.m_answer1.str(), "ab");
    EXPECT_EQ(box.m_answer2.str(), "cd");
    EXPECT_TRUE(box.answer1Visible);
    EXPECT_EQ(box.answer1.left, box.text.left);
    EXPECT_EQ(box.answer1.top, box.text.bottom + 4);
    const int th = box.TextSize().cy, ih = box.icon.Height();
    const int contentHeight = ih > th ? ih + 16 : th + 24;
    EXPECT_EQ(box.buttons[0].top, contentHeight + box.buttons[0].Height() + 8);  // below the answer row

    ProbeBox hidden("Code?", MB_OK, 0);
    hidden.m_bWantsAnswer = TRUE;
    hidden.m_bHideFirstAnswer = TRUE;
    hidden.DoModal();
    EXPECT_FALSE(hidden.answer1Visible);
    EXPECT_TRUE(hidden.answer2Visible);
    EXPECT_EQ(hidden.answer2.top, hidden.text.bottom + 4);

    // Both answers empty: no answer text; the countdown's default is the result.
    CString answer("x");
    EXPECT_EQ(AskMessage("Code?", 0x80000000u | MB_YESNO | MB_DEFBUTTON2, 1, &answer), IDNO);
    EXPECT_TRUE(answer.IsEmpty());
}

TEST_F(ZurizResources, StatusWindowSizesToItsText)
{
    CStatusDlg status("ok", FALSE, nullptr);
    ASSERT_TRUE(status.IsCreated());
    auto facts = [&](CRect& window, CRect& text) {
        status.GetWindowRect(&window);
        status.GetDlgItem(CStatusDlg::kTextId)->GetWindowRect(&text);
    };
    CRect window, text;
    facts(window, text);
    CRect templateText(0, 0, 150, 10);
    ::MapDialogRect(status.GetSafeHwnd(), &templateText);
    EXPECT_LT(text.Width(), templateText.Width());  // a short text shrinks the static
    EXPECT_EQ(window.right, text.right + 32);
    EXPECT_EQ(status.GetStyle() & WS_CAPTION, 0u);
    EXPECT_FALSE(status.GetDlgItem(CStatusDlg::kCancelId)->IsWindowVisible());
    const int shortWidth = window.Width();

    status.ShowText(std::string(80, 'w').c_str(), TRUE);
    facts(window, text);
    EXPECT_GT(window.Width(), shortWidth);  // a wide text widens the window
    EXPECT_EQ(window.right, text.right + 32);
    EXPECT_EQ(status.GetStyle() & WS_CAPTION, UINT(WS_CAPTION));
    CWnd* cancel = status.GetDlgItem(CStatusDlg::kCancelId);
    EXPECT_TRUE(cancel->IsWindowVisible());
    CRect button, client;
    cancel->GetWindowRect(&button);
    status.ScreenToClient(&button);
    status.GetClientRect(&client);
    EXPECT_LE(std::abs((client.Width() - button.right) - button.left), 1);  // centred

    // Cancel marks the window cancelled and leaves it open.
    status.SendMessage(WM_COMMAND, MAKEWPARAM(CStatusDlg::kCancelId, BN_CLICKED), LPARAM(cancel->GetSafeHwnd()));
    EXPECT_TRUE(status.IsCancelled());
    EXPECT_TRUE(status.IsWindowVisible());
}

namespace {
std::string openedLink;
INT_PTR RecordLink(LPCSTR address)
{
    openedLink = address;
    return kLinkOpenedAbove + 1;
}
}  // namespace

TEST_F(ZurizResources, MessageLabelDrawsAndOpensLinks)
{
    const LinkOpener previous = SetLinkOpener(RecordLink);
    ProbeBox box("see <a href=\"www.a.cn\">here</a> or http://b.cn", MB_OK, 0);
    box.probeLinks = true;
    box.DoModal();
    SetLinkOpener(previous);
    EXPECT_EQ(box.links, 2);
    EXPECT_STREQ(box.firstLink.address, "www.a.cn");
    EXPECT_GT(box.firstLink.left, 0);
    EXPECT_GT(box.firstLink.right, box.firstLink.left);
    EXPECT_EQ(openedLink, "http://www.a.cn");

    // A server text with another scheme is drawn as text: nothing to click.
    ProbeBox plain("<a href=\"file://c:/x.exe\">x</a>", MB_OK, 0);
    plain.probeLinks = true;
    plain.DoModal();
    EXPECT_EQ(plain.links, 0);
}
