// The help page over the stand-in browser (webbrowser.dll): opened by the main dialog's help
// command and by WM_HELP, its address from the resource library as the browser logged it, the
// browser's frame taken away, one page at a time, and the page closing with the main window.
// The checks inside a page run in its modal loop, as steps posted before the request.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameResources.h"
#include "MainDialogFixture.h"
#include "MessageBox.h"
#include "MessageBoxRecorder.h"
#include "StandInControls.h"
#include "WebPageDlg.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// What the stand-in browser logs for Navigate to address with no flags, target, data or headers.
std::string NavigateLine(const std::string& address)
{
    return "browser 1 104 BSTR:\"" + address + "\" VARIANT*:EMPTY VARIANT*:EMPTY VARIANT*:EMPTY VARIANT*:EMPTY";
}

// Runs a step in whatever message loop turns next: posted before a modal page is asked for, the
// step runs inside the page's loop once the page has been made. Pages still open a while after
// the last step was posted are closed by a guard timer, which fails the test, so no loop runs
// on.
class LoopStep {
public:
    LoopStep()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "HelpTestStep";
        ::RegisterClassA(&wc);
        window_ =
            ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~LoopStep() { ::DestroyWindow(window_); }

    void Post(std::function<void()> step)
    {
        Pending() = std::move(step);
        ::PostMessageA(window_, WM_APP, 0, 0);
        ::SetTimer(window_, kGuard, kGuardMs, nullptr);
    }

private:
    static constexpr UINT_PTR kGuard = 1;
    static constexpr UINT kGuardMs = 20000;

    static std::function<void()>& Pending()
    {
        static std::function<void()> pending;
        return pending;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP) {
            std::function<void()> step = std::move(Pending());
            Pending() = nullptr;
            if (step)
                step();
            return 0;
        }
        if (message == WM_TIMER && wParam == kGuard) {
            ::EnumThreadWindows(::GetCurrentThreadId(), CloseOpenPage, 0);
            return 0;
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }

    static BOOL CALLBACK CloseOpenPage(HWND hwnd, LPARAM)
    {
        CWnd* window = CWnd::FromHandlePermanent(hwnd);
        if (window && window->IsKindOf(RUNTIME_CLASS(CWebPageDlg))) {
            ADD_FAILURE() << "a page stayed open";
            ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }

    HWND window_ = nullptr;
};

class HelpPage : public MainDialogTest<CZurizDlg> {
protected:
    static void SetUpTestSuite()
    {
        registered_ = RegisterStandInBrowser();
        ASSERT_TRUE(UseGameResources());
        oldBox_ = SetMessageBoxHandler(MessageBoxRecorder::Record);
    }
    static void TearDownTestSuite()
    {
        SetMessageBoxHandler(oldBox_);
        AfxSetResourceHandle(AfxGetInstanceHandle());
    }
    void SetUp() override
    {
        ASSERT_TRUE(registered_);
        MessageBoxRecorder::Texts().clear();
        theApp.m_online = 0;
        theApp.m_watching = 0;
        theApp.m_mySeat = 0;
        theApp.m_gaming = 0;
        theApp.m_sink.m_closing = 0;
        theApp.m_maximised = 0;
        // The socket's handlers were registered by an earlier start: only positions are kept.
        theApp.m_initialised = 1;
        for (int seat = 0; seat < 4; ++seat) {
            theApp.m_seats[seat] = {};
            theApp.m_seats[seat].seat = BYTE(seat);
            theApp.m_seats[seat].displayPos = BYTE(seat);
        }
        theApp.m_seats[0].occupied = 1;
    }
    CZurizDlg& Open()
    {
        CZurizDlg& dialog = MainDialogTest::Open();
        log_.Take();
        return dialog;
    }
    // The open page, checked to be the help page on its template.
    CWebPageDlg* Page()
    {
        CWnd* open = dialog_->HelpDialog();
        if (!open || !open->IsKindOf(RUNTIME_CLASS(CWebPageDlg)) || !open->GetSafeHwnd())
            return nullptr;
        return static_cast<CWebPageDlg*>(open);
    }
    // The requests for the page that the main dialog takes.
    static void AskByCommand(CZurizDlg& d) { d.SendMessage(WM_COMMAND, 59000); }
    static void AskByHelpKey(CZurizDlg& d)
    {
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 0, d.m_hWnd, 0, {0, 0}};
        d.SendMessage(WM_HELP, 0, LPARAM(&info));
    }

    static inline bool registered_ = false;
    static inline MessageBoxHandler oldBox_ = nullptr;
    ControlLog log_;
    LoopStep step_;
};

TEST_F(HelpPage, OpensOnEachRequestShowingTheResourceAddressAndEndsByOkOrCancel)
{
    struct Case {
        const char* what;
        void (*ask)(CZurizDlg&);
        int endCommand;
    };
    const Case cases[] = {
        {"help command, OK", AskByCommand, IDOK},
        {"WM_HELP, Cancel", AskByHelpKey, IDCANCEL},
    };
    const std::string address = GameText(CWebPageDlg::kAddressString);
    ASSERT_FALSE(address.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZurizDlg& dialog = Open();
        bool ran = false;
        step_.Post([&] {
            ran = true;
            CWebPageDlg* page = Page();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsWindowVisible());
            EXPECT_EQ(::GetWindow(page->m_hWnd, GW_OWNER), dialog.m_hWnd);
            EXPECT_FALSE(dialog.IsWindowEnabled());  // modal
            const HWND browser = ::GetDlgItem(page->m_hWnd, CWebPageDlg::kBrowserItem);
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser, page->Browser().GetSafeHwnd());
            EXPECT_EQ(log_.TakeCalls(), std::vector<std::string>{NavigateLine(address)});
            page->SendMessage(WM_COMMAND, WPARAM(c.endCommand));
        });
        c.ask(dialog);
        EXPECT_TRUE(ran);
        EXPECT_EQ(dialog.HelpDialog(), nullptr);
        EXPECT_TRUE(dialog.IsWindowEnabled());
        EXPECT_EQ(log_.Take(), std::vector<std::string>{"browser released"});
        dialog.DestroyWindow();
    }
}

// A page whose browser comes with a frame, as a template may give it one.
class FramedBrowserPage : public CWebPageDlg {
protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        CWebPageDlg::DoDataExchange(dx);
        if (Browser().GetSafeHwnd()) {
            Browser().ModifyStyle(0, WS_BORDER);
            Browser().ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
        }
    }
};

TEST_F(HelpPage, TheBrowserLosesItsFrame)
{
    FramedBrowserPage page;
    bool ran = false;
    step_.Post([&] {
        ran = true;
        CWnd& browser = page.Browser();
        ASSERT_NE(browser.GetSafeHwnd(), nullptr);
        EXPECT_EQ(browser.GetStyle() & WS_BORDER, 0u);
        EXPECT_EQ(browser.GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0u);
        RECT window, client;
        browser.GetWindowRect(&window);
        browser.GetClientRect(&client);
        EXPECT_EQ(client.right, window.right - window.left);
        EXPECT_EQ(client.bottom, window.bottom - window.top);
        page.EndDialog(IDOK);
    });
    EXPECT_EQ(page.DoModal(), IDOK);
    EXPECT_TRUE(ran);
}

TEST_F(HelpPage, ARequestWhileOpenShowsTheOpenPageAndOneAfterOpensItAgain)
{
    const std::string address = GameText(CWebPageDlg::kAddressString);
    CZurizDlg& dialog = Open();
    CWebPageDlg* first = nullptr;
    step_.Post([&] {
        first = Page();
        ASSERT_NE(first, nullptr);
        log_.Take();
        AskByCommand(dialog);
        AskByHelpKey(dialog);
        // F1 inside the page: the system hands its WM_HELP on to the page's owner.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 0, first->m_hWnd, 0, {0, 0}};
        first->SendMessage(WM_HELP, 0, LPARAM(&info));
        EXPECT_EQ(Page(), first);
        EXPECT_TRUE(log_.Take().empty());  // no second browser made, nothing navigated again
        first->SendMessage(WM_COMMAND, IDOK);
    });
    AskByCommand(dialog);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dialog.HelpDialog(), nullptr);
    log_.Take();

    bool again = false;
    step_.Post([&] {
        again = Page() != nullptr;
        EXPECT_EQ(log_.TakeCalls(), std::vector<std::string>{NavigateLine(address)});
        if (again)
            Page()->SendMessage(WM_COMMAND, IDOK);
    });
    AskByHelpKey(dialog);
    EXPECT_TRUE(again);
    EXPECT_EQ(dialog.HelpDialog(), nullptr);
}

TEST_F(HelpPage, ClosesWithTheMainWindowUnlessTheCloseIsRefused)
{
    struct Case {
        const char* what;
        int online, gaming;
        bool closes;
    };
    const Case cases[] = {
        {"offline", 0, 0, true},
        {"online between rounds", 1, 0, true},
        {"online during the round", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.m_online = c.online;
        theApp.m_gaming = c.gaming;
        MessageBoxRecorder::Texts().clear();
        CZurizDlg& dialog = Open();
        HWND pageWindow = nullptr;
        step_.Post([&] {
            ASSERT_NE(Page(), nullptr);
            pageWindow = Page()->m_hWnd;
            dialog.SendMessage(WM_CLOSE);
            // A page that the close does not end stays open until the guard ends it; a refused
            // close leaves the page to the user.
            if (!c.closes)
                Page()->SendMessage(WM_COMMAND, IDOK);
        });
        AskByCommand(dialog);
        ASSERT_NE(pageWindow, nullptr);
        EXPECT_FALSE(::IsWindow(pageWindow));
        EXPECT_EQ(dialog.HelpDialog(), nullptr);
        EXPECT_EQ(dialog.IsWindowVisible() == FALSE, c.closes);  // the main dialog ended
        EXPECT_EQ(MessageBoxRecorder::Texts(),
                  c.closes ? std::vector<std::string>{} : std::vector<std::string>{GameText(57791)});
        dialog.DestroyWindow();
    }
}

}  // namespace
