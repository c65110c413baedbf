// The combo box and its list-box drop-down in a recording dialog: the drop-down's size and
// place, every closing path as a recorded CBN_ sequence, host keys, the CB_ and text messages,
// and a template's combo replaced through DDX_ODControl.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "CDataExchange.h"
#include "CODComboBox.h"
#include "CSBContainerWnd.h"
#include "ListBoxTestRes.h"
#include "ListTestSupport.h"
#include "MenuTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

constexpr UINT kComboId = 9, kOtherId = 10;

// Members go in reverse order, so the combo and the other button are destroyed before the dialog
// that holds their windows.
struct ComboFixture : StandInSkinTest {
    void SetUp() override
    {
        // A fatal failure in the base's SetUp returns only from that function. The wrapper makes
        // it stop this one too.
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
        ParkPointer();
        ASSERT_TRUE(
            other.Create("other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, {200, 200, 260, 220}, &dialog, kOtherId));
    }
    void Make(DWORD style = CBS_DROPDOWNLIST, RECT r = {10, 10, 160, 100})
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, r, &dialog, kComboId));
        // The dialog's activation reaches it late under this Wine; once it has, opening the
        // drop-down moves the activation on for good.
        PumpUntil([&] { return GetActiveWindow() == dialog.m_hWnd; }, 1000);
        PumpFor(150);
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) combo.AddString(("choice " + std::to_string(i)).c_str());
    }
    // Holds the notifications since the dialog's last Clear, in the order they came.
    std::vector<UINT> Codes() const { return dialog.CommandCodes(kComboId); }
    // The drop button's click as its parent hears of it.
    void PressButton()
    {
        combo.SendMessage(WM_COMMAND, MAKEWPARAM(CODComboBox::kButtonId, BN_CLICKED),
                          LPARAM(combo.GetButton()->m_hWnd));
    }
    // The button toggles, so this must be called with the drop-down closed; a second press would
    // close it. The wait gives the host up to a second to become visible.
    void Open()
    {
        PressButton();
        PumpUntil([&] { return combo.GetPopup()->IsWindowVisible() != FALSE; }, 1000);
    }
    CODListBox& List() { return *combo.GetPopup()->GetList(); }

    RecordingDialog dialog;
    CButton other;
    CODComboBox combo;
};

TEST_F(ComboFixture, CreateSizesTheFieldAndTheDropDown)
{
    Make();
    EXPECT_EQ(combo.GetDroppedWidth(), 150) << "as wide as the combo";
    EXPECT_EQ(combo.GetDroppedHeight(), 200);
    RECT client;
    combo.GetClientRect(&client);
    // The rectangle asked for a height of 90, but the field sets its own.
    EXPECT_EQ(client.bottom, 20) << "whatever height was asked";
    EXPECT_EQ(UINT_PTR(GetPropA(combo.m_hWnd, "ODComboBox")), UINT_PTR(0x100A));
    EXPECT_TRUE(combo.GetButton()->m_hWnd && combo.GetEdit()->m_hWnd);
    EXPECT_FALSE(combo.GetEdit()->IsWindowVisible()) << "a drop-down list shows no edit";
    RECT button;
    combo.GetButton()->GetWindowRect(&button);
    EXPECT_EQ(button.right - button.left, 20);

    RECT window, drop;
    combo.GetWindowRect(&window);
    combo.GetDroppedControlRect(&drop);
    EXPECT_EQ(drop.top, window.bottom);
    EXPECT_EQ(drop.left, window.left);

    // Near the screen's bottom right: above the combo, right edges lined up.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ::SetWindowPos(dialog.m_hWnd, nullptr, sw - 200, sh - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The dialog's top is now 100 pixels above the screen's bottom. A drop-down 200 high cannot
    // fit below the combo, so it must end at the combo's top edge.
    combo.GetWindowRect(&window);
    combo.GetDroppedControlRect(&drop);
    EXPECT_EQ(drop.bottom, window.top);
    EXPECT_EQ(drop.right, window.right);
    EXPECT_EQ(drop.bottom - drop.top, 200);
    Fill(3);
    Open();
    RECT shown;
    combo.GetPopup()->GetWindowRect(&shown);
    EXPECT_TRUE(EqualRect(&shown, &drop)) << "the host is placed there";
}

// One way to close the drop-down, with what the parent must hear. The codes start after the
// opening, because the loop clears the record once the list is up.
struct ClosingPath {
    const char* name;
    std::function<void(ComboFixture&)> act;
    std::vector<UINT> codes;  // after CBN_DROPDOWN
    bool staysOpen;
};

TEST_F(ComboFixture, ClosingPaths)
{
    Make();
    Fill(30);  // enough for the drop-down's vertical bar
    const ClosingPath paths[] = {
        {"the button", [](ComboFixture& f) { f.PressButton(); }, {CBN_SELENDOK, CBN_CLOSEUP}, false},
        {"a press on the button, swallowed",
         [](ComboFixture& f) {
             // The message carries the screen point 0, 0, so the real pointer is what says that
             // the press is on the button. The move is waited for, since it may not show at once.
             HWND button = f.combo.GetButton()->m_hWnd;
             RECT r;
             GetWindowRect(button, &r);
             SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             PumpUntil([&] {
                 POINT p;
                 GetCursorPos(&p);
                 return PtInRect(&r, p) != FALSE;
             });
             MSG msg = {button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), GetTickCount(), {0, 0}};
             EXPECT_TRUE(WalkPreTranslateTree(&msg)) << "swallowed, so the button does not open it again";
             // Takes the pointer off the button again so that it does not disturb the paths that
             // follow.
             ParkPointer();
         },
         {CBN_SELENDCANCEL, CBN_CLOSEUP},
         false},
        {"the focus to another control",
         [](ComboFixture& f) { f.other.SetFocus(); },
         {CBN_SELENDCANCEL, CBN_CLOSEUP},
         false},
        {"the focus to the drop-down's bar",
         [](ComboFixture& f) { f.combo.GetPopup()->GetContainer()->GetScrollBarCtrl(SB_VERT)->SetFocus(); },
         {},
         true},
        {"Escape",
         [](ComboFixture& f) { DeliverAsLoop(f.combo.GetPopup()->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1); },
         {CBN_SELENDCANCEL, CBN_CLOSEUP},
         false},
        {"Enter with a hot item",
         [](ComboFixture& f) {
             // Sets the hot item directly, in place of a pointer resting on it. Enter must select
             // it and tell CBN_SELCHANGE before the closing codes.
             f.List().hotItem = 4;
             DeliverAsLoop(f.combo.GetPopup()->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
             EXPECT_EQ(f.combo.GetCurSel(), 4);
         },
         {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP},
         false},
        {"a pick in the list",
         [](ComboFixture& f) {
             // Rows are 12 pixels high, so y = 2 * 12 + 3 = 27 falls in row 2, which covers 24 to
             // 35. Unlike Enter, a pick closes with CBN_SELENDCANCEL and tells CBN_SELCHANGE last.
             f.List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 2 * 12 + 3));
             EXPECT_EQ(f.combo.GetCurSel(), 2);
         },
         {CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE},
         false},
    };
    for (const ClosingPath& path : paths) {
        // Drops the current item and each item's selected mark, so a choice left by the path
        // before cannot influence this one.
        List().SetCurSel(-1);
        for (int i = 0; i < List().GetCount(); ++i) List().SetSel(i, FALSE);
        Open();
        ASSERT_TRUE(combo.GetDroppedState()) << path.name;
        ASSERT_TRUE(combo.GetPopup()->IsWindowVisible()) << path.name;
        // Cleared only after the opening, which keeps CBN_DROPDOWN out of the comparison.
        dialog.Clear();
        path.act(*this);
        PumpFor(30);
        EXPECT_EQ(Codes(), path.codes) << path.name;
        EXPECT_EQ(combo.GetDroppedState() != FALSE, path.staysOpen) << path.name;
        EXPECT_EQ(combo.GetPopup()->IsWindowVisible() != FALSE, path.staysOpen) << path.name;
        // The scroll bar's path leaves the list open. It has to be closed here, or the next Open
        // would close it instead.
        if (combo.GetDroppedState())
            combo.CloseDropDown(TRUE);
    }
    CString text;
    EXPECT_EQ(combo.GetLBText(2, text), 8);
    EXPECT_STREQ(combo.GetWindowText(), "choice 2") << "the pick's text is the face";
}

TEST_F(ComboFixture, UpAndDownNotifyOnEveryKey)
{
    Make();
    // With a single item the first key selects it and the other two have nowhere to go, yet each
    // key must still notify.
    Fill(1);
    Open();
    dialog.Clear();
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_UP}) DeliverAsLoop(combo.GetPopup()->m_hWnd, WM_KEYDOWN, key, 1);
    EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}))
        << "also when one item keeps the selection";
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_STREQ(combo.GetWindowText(), "choice 0");
}

TEST_F(ComboFixture, HostKeysReachTheirWindowTooButTheListOnlyOnce)
{
    Make();
    Fill(5);
    HWND host = combo.GetPopup()->m_hWnd;
    struct {
        WPARAM key;
        bool staysOpen;
    } keys[] = {{VK_DOWN, true}, {VK_UP, true}, {VK_RETURN, false}, {VK_ESCAPE, false}};
    for (const auto& k : keys) {
        Open();
        MSG msg = {host, WM_KEYDOWN, k.key, 1, GetTickCount(), {0, 0}};
        // FALSE means that the key goes on to the host's window procedure, although the combo has
        // already acted on it.
        EXPECT_FALSE(WalkPreTranslateTree(&msg)) << "the host's own handling follows, key " << k.key;
        PumpFor(20);
        EXPECT_EQ(combo.GetDroppedState() != FALSE, k.staysOpen) << k.key;
        if (combo.GetDroppedState())
            combo.CloseDropDown(TRUE);
    }

    // A key meant for the list itself moves it once, not again when it is delivered.
    combo.SetCurSel(1);
    Open();
    dialog.Clear();
    MSG down = {List().m_hWnd, WM_KEYDOWN, VK_DOWN, 1, GetTickCount(), {0, 0}};
    EXPECT_TRUE(WalkPreTranslateTree(&down));
    PumpFor(20);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(Codes(), std::vector<UINT>{CBN_SELCHANGE});
    EXPECT_TRUE(combo.GetDroppedState());
}

TEST_F(ComboFixture, SelectionAndListTexts)
{
    Make();
    Fill(3);
    // An item with an empty text, added as index 3, so the list now holds four.
    ODListBoxItem empty = {0, const_cast<LPSTR>(""), 0, 0, CODListBox::kMaskText, -1, 0};
    EXPECT_EQ(combo.InsertItem(3, &empty), 3);
    // Index 4 is one past the last item. Each refused row must leave the selection at 1 and send
    // nothing.
    struct {
        int index;
        LRESULT result;
        int selected;
    } sets[] = {{1, 1, 1}, {-1, CB_ERR, 1}, {4, CB_ERR, 1}, {99, CB_ERR, 1}, {2, 2, 2}};
    for (const auto& s : sets) {
        dialog.Clear();
        EXPECT_EQ(combo.SendMessage(CB_SETCURSEL, WPARAM(s.index)), s.result) << s.index;
        EXPECT_EQ(combo.SendMessage(CB_GETCURSEL), s.selected) << s.index;
        // Selecting through the message notifies the parent; the SetCurSel call further down
        // changes the selection silently.
        EXPECT_EQ(Codes(), s.result == CB_ERR ? std::vector<UINT>{} : std::vector<UINT>{CBN_SELCHANGE}) << s.index;
    }
    dialog.Clear();
    EXPECT_EQ(combo.SetCurSel(3), 3);
    EXPECT_EQ(combo.GetCurSel(), 3) << "an empty item is selected in the list";
    EXPECT_STREQ(combo.GetWindowText(), "choice 2") << "but leaves the face alone";
    EXPECT_TRUE(Codes().empty());

    char buffer[8] = "xxxxxxx";
    // The size counts the closing zero: 5 leaves room for the four letters of "choi".
    EXPECT_EQ(combo.GetLBText(0, buffer, 5), 4);
    EXPECT_STREQ(buffer, "choi") << "the buffer's size bounds the copy";
    EXPECT_EQ(combo.GetLBText(7, buffer, int(sizeof buffer)), CB_ERR);
    // Starts with a text so that the failed call can be seen to empty it.
    CString text = "kept";
    EXPECT_EQ(combo.GetLBText(-1, text), CB_ERR);
    EXPECT_TRUE(text.IsEmpty());

    EXPECT_EQ(combo.SelectString(-1, "choice 1"), 1);
    EXPECT_STREQ(combo.GetWindowText(), "choice 1");
}

TEST_F(ComboFixture, ItemDataKeepsAWholePointer)
{
    Make();
    Fill(2);
    const DWORD_PTR wide = kWideItemData;
    // Read back through both the combo and its list, so a value cut short on the way in or out
    // would show.
    EXPECT_EQ(combo.SetItemData(1, wide), 0);
    EXPECT_EQ(combo.GetItemData(1), wide);
    EXPECT_EQ(List().GetItemData(1), wide);
    EXPECT_EQ(combo.GetItemData(0), 0u);
}

TEST_F(ComboFixture, TextMessages)
{
    Make(CBS_DROPDOWN);
    EXPECT_TRUE(combo.GetEdit()->IsWindowVisible());
    EXPECT_TRUE(combo.SendMessage(WM_SETTEXT, 0, LPARAM("hello")));
    char buffer[8] = "";
    // WM_GETTEXT's count includes the closing zero, so 4 gives three letters, and the result
    // leaves the zero out.
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, 4, LPARAM(buffer)), 3);
    EXPECT_STREQ(buffer, "hel");
    EXPECT_EQ(combo.SendMessage(WM_GETTEXTLENGTH), 5);
    EXPECT_TRUE(combo.SendMessage(WM_SETTEXT, 0, 0));
    EXPECT_EQ(combo.SendMessage(WM_GETTEXTLENGTH), 0) << "NULL sets an empty text";

    combo.SendMessage(WM_SETTEXT, 0, LPARAM("secret"));
    // The text is set before the style, so there is something to hide. With ES_PASSWORD the combo
    // gives neither the text nor its length and refuses a new text.
    combo.GetEdit()->ModifyStyle(0, ES_PASSWORD);
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 0);
    EXPECT_EQ(combo.SendMessage(WM_GETTEXTLENGTH), 0);
    EXPECT_FALSE(combo.SendMessage(WM_SETTEXT, 0, LPARAM("other")));
}

// The template's placeholder combo, with strings, replaced by a skinned combo.
class ComboHostDialog : public CDialog {
public:
    CODComboBox combo;
    RECT placeholder = {};
    HWND before = nullptr;
    int dropHeight = 0;

    BOOL OnInitDialog() override
    {
        // Everything is read from the placeholder here, because the base call at the end runs the
        // data exchange that replaces it.
        const HWND item = ::GetDlgItem(m_hWnd, IDC_COMBO);
        for (const char* s : {"red", "green", "blue"}) ::SendMessageA(item, CB_ADDSTRING, 0, LPARAM(s));
        ::GetWindowRect(item, &placeholder);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&placeholder), 2);
        // The window before it in z-order, which is also the tab order, so the test can tell
        // whether the new combo took the same place.
        before = ::GetWindow(item, GW_HWNDPREV);
        RECT drop;
        ::SendMessageA(item, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&drop));
        dropHeight = drop.bottom - drop.top;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_ODControl(dx, IDC_COMBO, &combo); }
};

TEST_F(ComboFixture, DataExchangeReplacesATemplatesCombo)
{
    ComboHostDialog host;
    ASSERT_TRUE(host.Create(IDD_COMBO_HOST));
    ASSERT_TRUE(host.combo.m_hWnd);
    EXPECT_EQ(::GetDlgItem(host.m_hWnd, IDC_COMBO), host.combo.m_hWnd);
    EXPECT_EQ(host.combo.GetDlgCtrlID(), IDC_COMBO);
    RECT r;
    host.combo.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, host.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, host.placeholder.left);
    EXPECT_EQ(r.top, host.placeholder.top);
    // The bottom edge is not compared, as the skinned combo chooses its field height itself.
    EXPECT_EQ(r.right, host.placeholder.right);
    EXPECT_EQ(::GetWindow(host.combo.m_hWnd, GW_HWNDPREV), host.before) << "in the placeholder's place";
    EXPECT_EQ(host.combo.GetDroppedHeight(), host.dropHeight);
    // The placeholder's strings must have moved to the new combo in their order. A failure stops
    // the test, since the text of item 2 is read next.
    ASSERT_EQ(host.combo.GetCount(), 3);
    CString text;
    host.combo.GetLBText(2, text);
    EXPECT_STREQ(text, "blue");
    EXPECT_TRUE(host.combo.GetStyle() & WS_TABSTOP);
    host.DestroyWindow();
}

}  // namespace
