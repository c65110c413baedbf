// CWnd: creation hook, handle map, subclassing, message map dispatch, run-time class names,
// timers, properties, capture, regions and painting.
#include "ClassLib.h"

#include "MessagePump.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    int timerTicks = 0;
    int paints = 0;
    bool destroyedAfterLastMessage = false;

    int OnCreate(LPCREATESTRUCTA cs)
    {
        seen.push_back(WM_CREATE);
        return CWnd::OnCreate(cs);
    }
    BOOL OnNcCreate(LPCREATESTRUCTA cs)
    {
        seen.push_back(WM_NCCREATE);
        return CWnd::OnNcCreate(cs);
    }
    void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params)
    {
        seen.push_back(WM_NCCALCSIZE);
        CWnd::OnNcCalcSize(calc, params);
    }
    void OnTimer(UINT_PTR id)
    {
        if (id == 5)
            ++timerTicks;
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
    }
    LRESULT OnThrow(WPARAM, LPARAM) { AfxThrowMemoryException(); }
    void PostNcDestroy() override { destroyedAfterLastMessage = m_hWnd == nullptr; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_MESSAGE(WM_APP + 1, OnThrow)
END_MESSAGE_MAP()

TEST(CWnd, CreatedObjectSeesTheFirstMessagesAndIsUnboundAfterTheLast)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "recording", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
    HWND hwnd = wnd.m_hWnd;
    ASSERT_GE(wnd.seen.size(), 3u);
    EXPECT_EQ((std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}),
              std::vector<UINT>(wnd.seen.begin(), wnd.seen.begin() + 3));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hwnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(hwnd));

    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(wnd.destroyedAfterLastMessage);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
}

TEST(CWnd, TimersPropertiesCaptureRegionsAndPainting)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timers", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr));

    wnd.SetTimer(5, 10);
    EXPECT_TRUE(PumpOfferingUntil(WalkPreTranslateTree, [&] { return wnd.timerTicks >= 2; }));
    wnd.KillTimer(5);

    EXPECT_TRUE(wnd.SetProp("ODCtrl", HANDLE(0x1000)));
    EXPECT_EQ(HANDLE(0x1000), wnd.GetProp("ODCtrl"));
    EXPECT_EQ(HANDLE(0x1000), wnd.RemoveProp("ODCtrl"));
    EXPECT_EQ(nullptr, wnd.GetProp("ODCtrl"));

    wnd.SetCapture();
    EXPECT_EQ(&wnd, CWnd::GetCapture());
    ::ReleaseCapture();

    CRgn shape;
    ASSERT_TRUE(shape.CreateEllipticRgn(0, 0, 60, 40));
    ASSERT_NE(0, wnd.SetWindowRgn(HRGN(shape.Detach()), TRUE));  // the window owns it now
    CRgn copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(COMPLEXREGION, wnd.GetWindowRgn(copy));

    int before = wnd.paints;
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_GT(wnd.paints, before);
}

TEST(CWnd, ExceptionLeavingAHandlerIsReportedNotPropagated)
{
    ClearMessageBoxes();
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "throws", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 1));
    ASSERT_EQ(1u, RecordedMessageBoxes().size());
    EXPECT_NE(std::string::npos, RecordedMessageBoxes()[0].find("out of memory"));
}

class AppMessageWnd : public CWnd {
public:
    int appMessages = 0;
    LRESULT OnApp(WPARAM wParam, LPARAM)
    {
        ++appMessages;
        return LRESULT(wParam) * 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AppMessageWnd, CWnd)
    ON_MESSAGE(WM_APP, OnApp)
END_MESSAGE_MAP()

TEST(CWnd, SubclassedWindowKeepsItsOwnBehaviourForUnhandledMessages)
{
    HWND plain = ::CreateWindowExA(0, "STATIC", "before", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, plain);
    AppMessageWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(plain));
    AppMessageWnd second;
    EXPECT_FALSE(second.SubclassWindow(plain));

    EXPECT_EQ(42, wnd.SendMessage(WM_APP, 21));
    wnd.SetWindowText("after");  // the static control's own procedure stores it
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("after", text);

    EXPECT_EQ(plain, wnd.UnsubclassWindow());
    ::SendMessageA(plain, WM_APP, 1, 0);
    EXPECT_EQ(1, wnd.appMessages);
    ::DestroyWindow(plain);
}

class CTestButton : public CButton {
    DECLARE_DYNCREATE(CTestButton)
};
IMPLEMENT_DYNCREATE(CTestButton, CButton)

TEST(CWnd, RuntimeClassesAreFoundByName)
{
    CTestButton button;
    CWnd plain;
    EXPECT_STREQ("CTestButton", button.GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ("CButton", button.GetRuntimeClass()->m_pBaseClass->m_lpszClassName);
    EXPECT_STREQ("CWnd", plain.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CButton)));
    CObject* made = RUNTIME_CLASS(CTestButton)->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("CTestButton", made->GetRuntimeClass()->m_lpszClassName);
    delete made;
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CButton)->CreateObject());
}

}  // namespace

namespace {

// A parent that sees, in its pre-translation, the keys posted to its child.
class KeyWatchingWnd : public CWnd {
public:
    std::vector<HWND> keyTargets;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        keyTargets.push_back(msg->hwnd);
        return TRUE;  // dealt with: the child never gets it
    }
};

class ChildWnd : public CWnd {
public:
    int keys = 0;
    void OnKeyDown(UINT, UINT, UINT) { ++keys; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ChildWnd, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// The watchdog's timer: ends a loop that failed to end with its main window.
void CALLBACK QuitTheLoop(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(99); }

class LoopApp : public CWinApp {
public:
    LoopApp() : CWinApp("LoopApp") {}
    KeyWatchingWnd main;
    ChildWnd child;
    HWND childHwnd = nullptr;
    UINT_PTR watchdog = 0;
    BOOL InitInstance() override
    {
        if (!main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr))
            return FALSE;
        if (!child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 10, 10), &main, 1))
            return FALSE;
        m_pMainWnd = &main;
        childHwnd = child.m_hWnd;
        child.PostMessage(WM_KEYDOWN, VK_SPACE);
        main.PostMessage(WM_CLOSE);  // destroys the main window, which ends the loop
        watchdog = ::SetTimer(nullptr, 0, 5000, QuitTheLoop);
        return TRUE;
    }
    int ExitInstance() override { return CWinApp::ExitInstance() + 1000; }
};

TEST(CWinApp, RunOffersMessagesToParentsAndEndsWithTheMainWindow)
{
    LoopApp app;
    EXPECT_EQ(&app, AfxGetApp());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(1000, app.Run());  // WM_QUIT's 0, through ExitInstance
    ::KillTimer(nullptr, app.watchdog);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(nullptr, app.main.m_hWnd);
    ASSERT_EQ(1u, app.main.keyTargets.size());
    EXPECT_EQ(app.childHwnd, app.main.keyTargets[0]);
    EXPECT_EQ(0, app.child.keys);
}

}  // namespace

namespace {

class DrawnMenu : public CMenu {
public:
    int measured = 0, drawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override
    {
        ++measured;
        item->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
};

TEST(CMenu, OwnerDrawnItemsReachTheirMenuObject)
{
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 500, nullptr));
    EXPECT_EQ(&menu, CMenu::FromHandle(menu.m_hMenu));
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 500, 0, 0, 0};
    EXPECT_EQ(TRUE, owner.SendMessage(WM_MEASUREITEM, 0, LPARAM(&measure)));
    EXPECT_EQ(1, menu.measured);
    EXPECT_EQ(20u, measure.itemHeight);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = 500;
    draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    owner.SendMessage(WM_DRAWITEM, 0, LPARAM(&draw));
    EXPECT_EQ(1, menu.drawn);

    HMENU handle = menu.m_hMenu;
    menu.DestroyMenu();
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(handle));
}

}  // namespace

namespace {

// A second base before CWnd, as the skinned controls have: map entries still find the object.
struct ExtraBase {
    virtual ~ExtraBase() = default;
    int padding[3] = {1, 2, 3};
};

class ReflectingChild : public ExtraBase, public CButton {
public:
    int notifies = 0, draws = 0;
    CBrush brush{RGB(9, 9, 9)};
    void OnCustomNotify(NMHDR*, LRESULT* result)
    {
        ++notifies;
        *result = 55;
    }
    HBRUSH CtlColor(CDC*, UINT type) { return type == CTLCOLOR_BTN ? HBRUSH(brush) : nullptr; }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingChild, CButton)
    ON_NOTIFY_REFLECT(NM_CLICK, OnCustomNotify)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class NotifiedParent : public CWnd {
public:
    int parentNotifies = 0;
    void OnClickNotify(NMHDR*, LRESULT*) { ++parentNotifies; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NotifiedParent, CWnd)
    ON_NOTIFY(NM_CLICK, 3, OnClickNotify)
    ON_NOTIFY(NM_DBLCLK, 3, OnClickNotify)
END_MESSAGE_MAP()

TEST(CWnd, NotificationsColoursAndDrawingAreReflectedToTheControl)
{
    NotifiedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    ReflectingChild child;
    ASSERT_TRUE(child.Create("child", BS_OWNERDRAW, CRect(0, 0, 20, 20), &parent, 3));

    NMHDR click = {child.m_hWnd, 3, UINT(NM_CLICK)};
    EXPECT_EQ(55, parent.SendMessage(WM_NOTIFY, 3, LPARAM(&click)));
    EXPECT_EQ(1, child.notifies);
    EXPECT_EQ(0, parent.parentNotifies);  // a plain reflected entry keeps it from the parent
    NMHDR doubleClick = {child.m_hWnd, 3, UINT(NM_DBLCLK)};
    parent.SendMessage(WM_NOTIFY, 3, LPARAM(&doubleClick));
    EXPECT_EQ(1, parent.parentNotifies);  // not reflected: the parent's own entry

    CClientDC dc(&child);
    EXPECT_EQ(LRESULT(HBRUSH(child.brush)), parent.SendMessage(WM_CTLCOLORBTN, WPARAM(dc.m_hDC), LPARAM(child.m_hWnd)));

    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = child.m_hWnd;
    EXPECT_EQ(TRUE, parent.SendMessage(WM_DRAWITEM, 3, LPARAM(&draw)));
    EXPECT_GE(child.draws, 1);
}

}  // namespace
