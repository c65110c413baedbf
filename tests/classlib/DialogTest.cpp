// CDialog from the test resource module: subclassed items, a click through BM_CLICK, reflected
// notifications, a timer, PreTranslateMessage, data exchange both ways, the DoModal result
// and the GDI objects the dialog made while it lived.
#include "ClassLib.h"

#include "TestResources.h"
#include "resources/TestRes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Handles its own click and keeps it from the parent.
class ReflectButton : public CButton {
public:
    int clicks = 0;
    // A reflected handler without a return value counts as having handled the click, so the
    // dialog's own entry for this button is not reached.
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

// Handles its own click and lets the parent have it too.
class SharingButton : public CButton {
public:
    int clicks = 0;
    // FALSE means "not finished", so the notification goes on to the dialog after the count.
    BOOL OnClicked()
    {
        ++clicks;
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SharingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

constexpr UINT kRunScript = WM_APP + 10;
constexpr UINT_PTR kTickTimer = 7;
constexpr UINT_PTR kWatchdogTimer = 99;

// The script runs inside DoModal. OnInitDialog fills the controls, starts the timers and posts
// kRunScript; OnRunScript reads the controls, clicks, posts keys and saves the data; OnTimer waits
// for the keys, tries a bad number and ends the dialog with 77. The results stay in members
// because the windows are gone when the test checks them.
class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(IDD_TEST) {}

    CButton button;
    ReflectButton reflect;
    SharingButton sharing;
    CProgressCtrl progress;
    CString text = "first text";
    int number = 42;
    int checked = BST_CHECKED;

    int parentClicks = 0, parentReflectClicks = 0, parentSharingClicks = 0;
    int ticks = 0;
    std::vector<MSG> keys;
    std::vector<int> keyTargets;  // the control id of each key's window
    bool initialised = false;
    // What the script saw, checked by the test after DoModal.
    CString shownText, shownNumber;
    // These start values differ from what the test expects, here and in the two flags below, so a
    // script that never ran cannot pass.
    int shownCheck = -1;
    BOOL savedOk = FALSE, badNumberSaved = TRUE;
    std::vector<HGDIOBJ> gdiObjects;

    // One function serves both directions: at initialisation the members go into the controls, and
    // UpdateData(TRUE) brings the controls back into the members. DDX_Control ties the button and
    // progress members to their windows, so those members cannot be used before the first
    // exchange.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_BUTTON, button);
        DDX_Control(dx, IDC_REFLECT, reflect);
        DDX_Control(dx, IDC_REFLECT_EX, sharing);
        DDX_Control(dx, IDC_PROGRESS, progress);
        DDX_Text(dx, IDC_EDIT, text);
        DDX_Text(dx, IDC_NUMBER, number);
        DDX_Check(dx, IDC_CHECK, checked);
    }

    BOOL OnInitDialog() override
    {
        // The base class runs the first exchange, so it has to come before progress is used.
        CDialog::OnInitDialog();
        initialised = true;
        progress.SetRange32(0, 10);
        progress.SetPos(4);
        SetTimer(kTickTimer, 10);
        SetTimer(kWatchdogTimer, 5000);  // a broken script ends the dialog instead of hanging
        // Posted, not sent, so the script runs from the modal loop once initialisation is over.
        PostMessage(kRunScript);
        return TRUE;
    }

    // The modal loop offers each message here before it is dispatched, also those for child
    // windows. The control id is looked up now because the window no longer exists when the test
    // reads it.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN) {
            keys.push_back(*msg);
            keyTargets.push_back(::GetDlgCtrlID(msg->hwnd));
        }
        return CDialog::PreTranslateMessage(msg);
    }

    LRESULT OnRunScript(WPARAM, LPARAM)
    {
        CWnd* label = GetDlgItem(IDC_LABEL);
        // The controls are read before the script changes them, to catch what the first exchange
        // put there.
        GetDlgItemText(IDC_EDIT, shownText);
        GetDlgItemText(IDC_NUMBER, shownNumber);
        shownCheck = IsDlgButtonChecked(IDC_CHECK);

        // SendMessage returns only after the click has been handled, so the counters are final
        // when the next line runs.
        button.SendMessage(BM_CLICK);
        reflect.SendMessage(BM_CLICK);
        sharing.SendMessage(BM_CLICK);
        // Posted because only messages taken from the queue pass through PreTranslateMessage; a
        // sent one would go straight to the label. They arrive after this function has returned,
        // which is why OnTimer waits for them.
        label->PostMessage(WM_KEYDOWN, 'Q', 0);
        label->PostMessage(WM_KEYDOWN, 'Z', 0);

        PaintSomething();

        SetDlgItemText(IDC_EDIT, "中文 typed");
        SetDlgItemText(IDC_NUMBER, "1234");
        CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
        // Copies the three values just typed into text, number and checked: number goes from 42 to
        // 1234 and checked from BST_CHECKED to BST_UNCHECKED.
        savedOk = UpdateData(TRUE);
        return 0;
    }

    // The GDI objects a skinned control would make to paint, recorded to be checked after.
    void PaintSomething()
    {
        CClientDC screen(this);
        CBitmap bitmap;
        CFont font;
        CBrush brush(RGB(1, 2, 3));
        CPen pen(PS_SOLID, 1, RGB(4, 5, 6));
        bitmap.CreateCompatibleBitmap(&screen, 32, 32);
        LOGFONTA lf = {};
        lf.lfHeight = -12;
        lstrcpyA(lf.lfFaceName, "宋体");
        font.CreateFontIndirect(&lf);
        // Declared after the bitmap, font and pen, so it is destroyed before them. An object still
        // selected into a DC cannot be deleted properly, so the order of these locals matters.
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        memory.SelectObject(&bitmap);
        memory.SelectObject(&font);
        memory.SelectObject(&pen);
        CRect r(0, 0, 32, 32);
        memory.FillRect(&r, &brush);
        memory.TextOut(0, 0, "字");
        screen.BitBlt(0, 0, 32, 32, &memory, 0, 0, SRCCOPY);
        // Raw handle values are kept, not wrappers. The wrappers go when this function returns,
        // and the test then asks whether the handles are still valid.
        gdiObjects = {bitmap.m_hObject, font.m_hObject, brush.m_hObject, pen.m_hObject, memory.m_hDC};
    }

    void OnTimer(UINT_PTR id)
    {
        // The script's normal result is 77, so -2 makes the test fail instead of hang.
        if (id == kWatchdogTimer)
            EndDialog(-2);
        if (id != kTickTimer)
            return;
        // The tick is counted before the keys are checked. If the third tick comes with only one
        // key seen, a later tick finishes the script, so the final count can be above 3.
        if (++ticks < 3 || keys.size() < 2)
            return;
        // Stopped first so that no further tick can run the ending a second time.
        KillTimer(kTickTimer);
        // A number that does not parse fails the exchange; the old value stays.
        SetDlgItemText(IDC_NUMBER, "12x");
        // The text "12x" makes this return FALSE, and number keeps the 1234 from the earlier
        // exchange.
        badNumberSaved = UpdateData(TRUE);
        EndDialog(77);
    }

    // These three count what reaches the dialog, while the buttons count for themselves. Comparing
    // the two shows which clicks were kept back.
    void OnButton() { ++parentClicks; }
    void OnReflect() { ++parentReflectClicks; }
    void OnSharing() { ++parentSharingClicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
    ON_BN_CLICKED(IDC_BUTTON, OnButton)
    ON_BN_CLICKED(IDC_REFLECT, OnReflect)
    ON_BN_CLICKED(IDC_REFLECT_EX, OnSharing)
    ON_MESSAGE(kRunScript, OnRunScript)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, TestResourceModule());
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(TestResourceModule());
        // Recorded boxes outlast a test, so they are cleared for the one that counts them.
        ClearMessageBoxes();
    }
    void TearDown() override { AfxSetResourceHandle(previous); }
    HINSTANCE previous = nullptr;
};

TEST_F(DialogTest, ModalDialogFromTheResourceModuleRunsItsScript)
{
    TestDialog dialog;
    // DoModal returns the value given to EndDialog, and the window handle is cleared by then.
    EXPECT_EQ(77, dialog.DoModal());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    ASSERT_TRUE(dialog.initialised);

    // Data went into the controls at initialisation...
    EXPECT_STREQ("first text", dialog.shownText);
    EXPECT_STREQ("42", dialog.shownNumber);
    EXPECT_EQ(BST_CHECKED, dialog.shownCheck);
    // ...and came back out of them.
    EXPECT_TRUE(dialog.savedOk);
    EXPECT_STREQ("中文 typed", dialog.text);
    EXPECT_EQ(BST_UNCHECKED, dialog.checked);
    EXPECT_FALSE(dialog.badNumberSaved);
    EXPECT_EQ(1234, dialog.number);
    // The one box comes from the exchange that failed on "12x"; the successful one shows none.
    EXPECT_EQ(1u, RecordedMessageBoxes().size());

    // Clicks: the plain button reaches the dialog; the reflecting button keeps its click; the
    // sharing one handles it and passes it on.
    EXPECT_EQ(1, dialog.parentClicks);
    EXPECT_EQ(1, dialog.reflect.clicks);
    EXPECT_EQ(0, dialog.parentReflectClicks);
    EXPECT_EQ(1, dialog.sharing.clicks);
    EXPECT_EQ(1, dialog.parentSharingClicks);

    EXPECT_GE(dialog.ticks, 3);
    ASSERT_GE(dialog.keys.size(), 2u);
    EXPECT_EQ(WPARAM('Q'), dialog.keys[0].wParam);
    EXPECT_EQ(WPARAM('Z'), dialog.keys[1].wParam);
    EXPECT_EQ(IDC_LABEL, dialog.keyTargets[0]);  // posted to the child, seen by the dialog

    // The size is checked first because an empty list would let the loop below pass without
    // testing a handle. GetObjectType gives 0 for a handle that is no longer valid.
    ASSERT_EQ(5u, dialog.gdiObjects.size());
    for (HGDIOBJ object : dialog.gdiObjects) EXPECT_EQ(0u, ::GetObjectType(object)) << object;
}

TEST_F(DialogTest, ModelessDialogsFromTheModuleAndFromMemory)
{
    CDialog fromModule;
    ASSERT_TRUE(fromModule.Create(IDD_SMALL));
    EXPECT_STREQ("CDialog", fromModule.GetRuntimeClass()->m_lpszClassName);
    CString caption;
    fromModule.GetWindowText(caption);
    EXPECT_STREQ("Small", caption);

    // The same template copied into memory, as the skin manager hands templates over.
    HRSRC found = ::FindResourceA(TestResourceModule(), MAKEINTRESOURCEA(IDD_SMALL), MAKEINTRESOURCEA(5));
    ASSERT_NE(nullptr, found);
    DWORD size = ::SizeofResource(TestResourceModule(), found);
    std::vector<BYTE> copy(size);
    memcpy(copy.data(), ::LockResource(::LoadResource(TestResourceModule(), found)), size);
    CDialog fromMemory;
    ASSERT_TRUE(fromMemory.CreateIndirect(copy.data()));
    // Finding the OK button shows that the controls in the template were created too, not just the
    // dialog window.
    EXPECT_NE(nullptr, fromMemory.GetDlgItem(IDOK));
    fromMemory.DestroyWindow();
    fromModule.DestroyWindow();
    EXPECT_EQ(nullptr, fromModule.m_hWnd);
}

// Ends the dialog while it is still being initialised. DoModal must notice this, return 5 and not
// wait for messages.
class EndsAtOnce : public CDialog {
public:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EndDialog(5);
        return TRUE;
    }
};

TEST_F(DialogTest, InMemoryModalDialogAndMissingTemplate)
{
    HRSRC found = ::FindResourceA(TestResourceModule(), MAKEINTRESOURCEA(IDD_SMALL), MAKEINTRESOURCEA(5));
    ASSERT_NE(nullptr, found);
    EndsAtOnce dialog;
    // This only hands over the template; the window is made in DoModal, so the memory has to stay
    // valid until then. Resource memory does so while its module is loaded.
    ASSERT_TRUE(dialog.InitModalIndirect(::LockResource(::LoadResource(TestResourceModule(), found))));
    EXPECT_EQ(5, dialog.DoModal());

    CDialog missing(9999);
    // A template that cannot be found gives -1, the same value as a failed creation, and no dialog
    // runs.
    EXPECT_EQ(-1, missing.DoModal());
}

// Commands that the windows' own maps leave reach the application's map last.
constexpr UINT kAppCommand = 40001, kDialogCommand = 40002, kSystemRangeCommand = 0xF100;

// Records which commands get as far as the application. It also has an entry for the dialog's own
// command, so a command that wrongly went past the dialog would show up.
class CommandApp : public CWinApp {
public:
    CommandApp() : CWinApp("CommandApp") {}
    std::vector<UINT> commands;
    void OnApp() { commands.push_back(kAppCommand); }
    void OnDialogsOwn() { commands.push_back(kDialogCommand); }
    void OnSystemRange() { commands.push_back(kSystemRangeCommand); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandApp, CWinApp)
    ON_COMMAND(kAppCommand, OnApp)
    ON_COMMAND(kDialogCommand, OnDialogsOwn)
    ON_COMMAND(kSystemRangeCommand, OnSystemRange)
END_MESSAGE_MAP()

class CommandDialog : public CDialog {
public:
    int own = 0;
    void OnOwn() { ++own; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandDialog, CDialog)
    ON_COMMAND(kDialogCommand, OnOwn)
END_MESSAGE_MAP()

TEST_F(DialogTest, CommandsTheWindowLeavesGoToTheApplication)
{
    // Declared before the windows, so it exists when they pass commands on and outlives them.
    CommandApp app;
    CommandDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SMALL));
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    HWND okButton = dialog.GetDlgItem(IDOK)->m_hWnd;
    struct Case {
        const char* name;
        // The low word is the command id and the high word the notification code: 0 for a menu or
        // a button click, 1 for an accelerator.
        WPARAM wParam;
        bool fromControl;
        std::vector<UINT> reached;       // what the application's map saw from the dialog
        int dialogOwn;                   // the dialog's own entry
        std::vector<UINT> frameReached;  // from a frame with no entries of its own
    };
    // EN_CHANGE carries the same id as the click but another code, so ON_COMMAND does not match
    // it. The id 0xF100 has an entry in the application's map and still must not reach it. The
    // dialog's own command stops at the dialog, but from the frame it goes through to the
    // application.
    const Case cases[] = {
        {"a menu command", MAKEWPARAM(kAppCommand, 0), false, {kAppCommand}, 0, {kAppCommand}},
        {"an accelerator", MAKEWPARAM(kAppCommand, 1), false, {kAppCommand}, 0, {kAppCommand}},
        {"a control's click", MAKEWPARAM(kAppCommand, BN_CLICKED), true, {kAppCommand}, 0, {kAppCommand}},
        {"another notification", MAKEWPARAM(kAppCommand, EN_CHANGE), true, {}, 0, {}},
        {"handled by the dialog", MAKEWPARAM(kDialogCommand, 0), false, {}, 1, {kDialogCommand}},
        {"a system command id", MAKEWPARAM(kSystemRangeCommand, 0), false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.commands.clear();
        dialog.own = 0;
        // A control's notification carries its window handle here; menu commands and accelerators
        // carry zero.
        const LPARAM control = c.fromControl ? LPARAM(okButton) : 0;
        dialog.SendMessage(WM_COMMAND, c.wParam, control);
        EXPECT_EQ(app.commands, c.reached);
        EXPECT_EQ(dialog.own, c.dialogOwn);
        // Cleared again so that the frame's commands are not mixed with the dialog's.
        app.commands.clear();
        frame.SendMessage(WM_COMMAND, c.wParam, control);
        EXPECT_EQ(app.commands, c.frameReached);
    }
    frame.DestroyWindow();
    dialog.DestroyWindow();
}

}  // namespace
