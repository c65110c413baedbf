// The combo box with its list-control drop-down on a recording dialog: the column, the picks
// that accept (Enter, a row click) and the focus losses that cancel as recorded CBN_ codes,
// indexes as display positions after a header sort, the list's notifications passed on with
// the parent's answer, and a placeholder combo replaced through DDX_ODControl.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "CDataExchange.h"
#include "CODComboList.h"
#include "CSBContainerWnd.h"
#include "ListCtrlFixture.h"
#include "MenuTestSupport.h"

namespace {

// Codes() picks the combo's commands out of the dialog's record by id, so the ids of the windows
// on one dialog must differ. The second combo of the first test takes kComboId + 20, which is 29,
// for that reason.
constexpr UINT kComboId = 9, kOtherId = 10, kPlaceholderId = 11;

struct ComboListFixture : StandInSkinTest {
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the wrapper makes
        // this one return too, so the dialog is not built on a failed start.
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
        dialog.recordSize = sizeof(ODListNotify);
        ParkPointer();
        ASSERT_TRUE(
            other.Create("other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, {200, 200, 260, 220}, &dialog, kOtherId));
    }
    // Kept out of SetUp because the tests choose the style, and the placeholder test gets its
    // window from DDX_ODControl and must find the combo not yet created.
    void Make(DWORD style = CBS_DROPDOWN)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, {10, 10, 160, 100}, &dialog, kComboId));
        // The dialog's activation reaches it late under this Wine.
        PumpUntil([&] { return GetActiveWindow() == dialog.m_hWnd; }, 1000);
        // The wait above ends as soon as the dialog is active. This further pause lets the
        // messages that follow the activation be handled before a test opens the list, since a
        // late focus change would cancel it.
        PumpFor(100);
    }
    // The rows are appended in the given order, so until a header sort the display position of a
    // text is its place in this list.
    void Fill(std::vector<const char*> texts)
    {
        for (const char* t : texts) combo.AddString(t);
    }
    std::vector<UINT> Codes() const { return dialog.CommandCodes(kComboId); }
    // Opens the list as the drop-down button does, by its BN_CLICKED command sent to the combo, so
    // no pointer is needed. It waits up to a second for the popup but checks nothing itself: the
    // tests that depend on the open state assert GetDroppedState() afterwards.
    void Open()
    {
        combo.SendMessage(WM_COMMAND, MAKEWPARAM(CODComboList::kButtonId, BN_CLICKED),
                          LPARAM(combo.GetButton()->m_hWnd));
        PumpUntil([&] { return combo.GetPopup()->IsWindowVisible() != FALSE; }, 1000);
        PumpFor(30);
    }
    // Usable as soon as the combo exists, before the first opening: the first test reads the
    // list's column straight after Make().
    CODListCtrl& List() { return *combo.GetPopup()->GetList(); }
    // The middle of the row shown at a display position, in the list's client coordinates.
    LPARAM RowPoint(int position)
    {
        RECT cell = {};
        List().GetCellRect(position, 0, &cell, 0);
        // Mouse messages carry x in the low word and y in the high word. A cell from 0 to 150
        // across and 20 to 40 down gives (75, 30).
        return MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    }

    // Declared before the button and the combo, so that it is destroyed after them: members go in
    // reverse order, and both are its child windows.
    ListParent dialog;
    CButton other;
    CODComboList combo;
};

TEST_F(ComboListFixture, OneColumnTitledColumn0AndTheListTakesTheFocus)
{
    Make(CBS_DROPDOWNLIST);
    char name[32] = "";
    GetClassNameA(combo.m_hWnd, name, int(sizeof name));
    EXPECT_STREQ(name, "ODComboList");
    EXPECT_EQ(UINT_PTR(GetPropA(combo.m_hWnd, "ODComboBox")), UINT_PTR(0x100A));
    // The drop-down is as wide as the combo: Make() passes a left edge of 10 and a right edge of
    // 160.
    EXPECT_EQ(combo.GetDroppedWidth(), 150);
    ASSERT_EQ(List().GetShownColumnCount(), 1);
    EXPECT_STREQ(List().GetColumnDef(0)->text, "Column0");
    // The low word of a window style holds the control's own bits and the high word the WS_ ones,
    // so the mask leaves just the list's styles to compare.
    EXPECT_EQ(List().GetStyle() & 0xFFFF, ODLS_SINGLESEL | ODLS_SHOWSELALWAYS);
    EXPECT_EQ(List().GetParent(), combo.GetPopup()->GetContainer());

    Fill({"one", "two"});
    // Drops what creating and filling recorded, so that the comparison below sees the opening
    // alone.
    dialog.Clear();
    Open();
    EXPECT_EQ(Codes(), std::vector<UINT>{CBN_DROPDOWN});
    EXPECT_EQ(::GetFocus(), List().m_hWnd) << "the open list takes the focus";

    CODComboList renamed;
    // Set before Create, while there is no window and no column yet; the caption has to be kept
    // until the column is made.
    renamed.SetColumnCaption("Names");
    ASSERT_TRUE(renamed.Create(WS_CHILD | WS_VISIBLE, {10, 120, 160, 200}, &dialog, kComboId + 20));
    EXPECT_STREQ(renamed.GetPopup()->GetList()->GetColumnDef(0)->text, "Names");
}

// One way of accepting a row. The action receives the fixture as an argument, so the table's
// lambdas need no captures.
struct Pick {
    const char* name;
    std::function<void(ComboListFixture&)> act;
    std::vector<UINT> codes;  // the recorded codes begin so
    const char* text;         // the edit's text afterwards
};

TEST_F(ComboListFixture, EnterAndARowClickAccept)
{
    Make();
    Fill({"zero", "one", "two", "three"});
    const Pick picks[] = {
        // The host closes on the key; the list's key-down notification then takes its focus row.
        {"Enter",
         [](ComboListFixture& f) { DeliverAsLoop(f.List().m_hWnd, WM_KEYDOWN, VK_RETURN, 1); },
         {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE},
         "two"},
        {"a click on a row",
         [](ComboListFixture& f) { f.List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.RowPoint(3)); },
         {},
         "three"},
    };
    // Each pick starts with row 2 selected. Enter accepts that same row, so the text stays "two",
    // while the click on position 3 has to change it to "three".
    for (const Pick& pick : picks) {
        combo.SetCurSel(2);
        Open();
        ASSERT_TRUE(combo.GetDroppedState()) << pick.name;
        // SetCurSel and the opening record codes of their own; they are dropped here so that the
        // record starts with the pick.
        dialog.Clear();
        pick.act(*this);
        PumpFor(30);
        const std::vector<UINT> codes = Codes();
        // Asserted before the prefix is built, because an iterator range running past the end of
        // the record would be undefined.
        ASSERT_GE(codes.size(), pick.codes.size()) << pick.name;
        EXPECT_EQ(std::vector<UINT>(codes.begin(), codes.begin() + ptrdiff_t(pick.codes.size())), pick.codes)
            << pick.name;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(CBN_SELENDOK)), 1) << pick.name;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(CBN_SELENDCANCEL)), 0) << pick.name;
        const auto ok = std::find(codes.begin(), codes.end(), UINT(CBN_SELENDOK));
        EXPECT_TRUE(ok + 1 != codes.end() && ok[1] == CBN_CLOSEUP) << pick.name;
        EXPECT_EQ(codes.back(), UINT(CBN_SELCHANGE)) << pick.name << ": taken again after the close";
        EXPECT_FALSE(combo.GetDroppedState()) << pick.name;
        EXPECT_FALSE(combo.GetPopup()->IsWindowVisible()) << pick.name;
        EXPECT_STREQ(combo.GetWindowText(), pick.text) << pick.name;
        EXPECT_EQ(::GetFocus(), combo.GetEdit()->m_hWnd) << pick.name;
    }
    // The record still holds the last pick, as nothing clears it after the loop. The click must
    // therefore stay the last entry of the table.
    const std::vector<UINT> clickCodes = Codes();
    EXPECT_EQ(clickCodes.front(), UINT(CBN_SELCHANGE)) << "the click's row is taken before the close too";
}

// Escape closes as cancelled, leaving the edit's text (typed while the list was open) and the
// selection as they were and the focus in the edit; the arrow keys move the list's focus row,
// whose text the edit takes at once while the list stays open.
TEST_F(ComboListFixture, EscapeCancelsAndArrowsUpdateTheEdit)
{
    Make();
    Fill({"zero", "one", "two", "three"});
    struct Key {
        const char* name;
        UINT key;
        bool staysOpen;
        const char* text;
        int selection;
    };
    // All three start from row 2: Down goes to 3 and Up to 1, each with that row's text, while
    // Escape leaves row 2 selected and the typed text in place.
    const Key keys[] = {
        {"Escape", VK_ESCAPE, false, "typed", 2},
        {"Down", VK_DOWN, true, "three", 3},
        {"Up", VK_UP, true, "one", 1},
    };
    for (const Key& k : keys) {
        combo.SetCurSel(2);
        Open();
        ASSERT_TRUE(combo.GetDroppedState()) << k.name;
        // Changes the edit without touching the list's selection, so the text afterwards tells
        // whether the key wrote to the edit: an arrow must replace "typed", Escape must not.
        combo.GetEdit()->SetWindowText("typed");
        dialog.Clear();
        DeliverAsLoop(List().m_hWnd, WM_KEYDOWN, k.key, 1);
        PumpFor(30);
        const std::vector<UINT> codes = Codes();
        const auto count = [&](UINT code) { return std::count(codes.begin(), codes.end(), code); };
        EXPECT_EQ(count(CBN_SELENDOK), 0) << k.name;
        EXPECT_EQ(count(CBN_SELENDCANCEL), k.staysOpen ? 0 : 1) << k.name;
        if (!k.staysOpen) {
            ASSERT_GE(codes.size(), 2u) << k.name;
            EXPECT_EQ(codes[0], UINT(CBN_SELENDCANCEL)) << k.name;
            EXPECT_EQ(codes[1], UINT(CBN_CLOSEUP)) << k.name;
        }
        EXPECT_EQ(count(CBN_SELCHANGE), k.staysOpen ? 2 : 0) << k.name << ": the key-down and the move";
        EXPECT_EQ(combo.GetDroppedState() != FALSE, k.staysOpen) << k.name;
        EXPECT_EQ(combo.GetPopup()->IsWindowVisible() != FALSE, k.staysOpen) << k.name;
        EXPECT_STREQ(combo.GetWindowText(), k.text) << k.name;
        EXPECT_EQ(combo.GetCurSel(), k.selection) << k.name;
        EXPECT_EQ(::GetFocus(), k.staysOpen ? List().m_hWnd : combo.GetEdit()->m_hWnd) << k.name;
        // The arrows leave the list open; it is closed here so that the next key starts from a
        // closed combo.
        if (combo.GetDroppedState())
            combo.CloseDropDown(TRUE);
    }
}

// One move of the focus away from the open list. Unlike in Pick, codes is the complete record, so
// an empty list means that no notification may arrive.
struct FocusMove {
    const char* name;
    std::function<void(ComboListFixture&)> act;
    std::vector<UINT> codes;
    bool staysOpen;
};

TEST_F(ComboListFixture, FocusElsewhereCancelsAndTheBarKeepsItOpen)
{
    Make();
    for (int i = 0; i < 30; ++i)  // enough rows for the drop-down's vertical bar
        combo.AddString(("row " + std::to_string(i)).c_str());
    const FocusMove moves[] = {
        {"another control", [](ComboListFixture& f) { f.other.SetFocus(); }, {CBN_SELENDCANCEL, CBN_CLOSEUP}, false},
        {"the drop-down's bar",
         [](ComboListFixture& f) { f.combo.GetPopup()->GetContainer()->GetScrollBarCtrl(SB_VERT)->SetFocus(); },
         {},
         true},
    };
    for (const FocusMove& move : moves) {
        Open();
        ASSERT_TRUE(combo.GetDroppedState()) << move.name;
        dialog.Clear();
        move.act(*this);
        PumpFor(50);
        EXPECT_EQ(Codes(), move.codes) << move.name;
        EXPECT_EQ(combo.GetDroppedState() != FALSE, move.staysOpen) << move.name;
        EXPECT_EQ(combo.GetPopup()->IsWindowVisible() != FALSE, move.staysOpen) << move.name;
        // A cancelled drop-down asks for the edit's focus while the focus moves on: under Wine
        // the move the user made wins, so only the list's giving it up is checked.
        EXPECT_EQ(::GetFocus() == List().m_hWnd, move.staysOpen) << move.name;
        if (combo.GetDroppedState())
            combo.CloseDropDown(TRUE);
    }
}

TEST_F(ComboListFixture, IndexesAreDisplayPositionsAfterAHeaderSort)
{
    Make();
    Fill({"cherry", "apple", "banana"});
    // The data starts as cherry 100, apple 101, banana 102. After the sort the positions must read
    // 101, 102, 100, which shows that the data travels with its row.
    for (int i = 0; i < 3; ++i) combo.SetItemData(i, DWORD_PTR(100 + i));
    // A header click made by hand and sent to the list as the header's parent. The zeroed item
    // index names the first column, the only one there is.
    NMHEADERA click = {};
    click.hdr.hwndFrom = List().GetHeaderCtrl()->m_hWnd;
    click.hdr.code = UINT(HDN_ITEMCLICKA);

    // A parent that answers the header click keeps the list unsorted: its answer reaches the list.
    dialog.notifyAnswers[UINT(ODLN_HEADERCLICK)] = 1;
    List().SendMessage(WM_NOTIFY, 0, LPARAM(&click));
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "cherry");
    ASSERT_EQ(dialog.Notes(ODLN_HEADERCLICK).size(), 1u) << "passed on to the combo's parent";

    // Without a prepared answer the same click is no longer held back by the parent, and the list
    // sorts.
    dialog.notifyAnswers.clear();
    List().SendMessage(WM_NOTIFY, 0, LPARAM(&click));
    const char* const sorted[] = {"apple", "banana", "cherry"};
    const DWORD_PTR data[] = {101, 102, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo.GetLBText(i, text), int(strlen(sorted[i]))) << i;
        EXPECT_STREQ(text, sorted[i]) << i;
        EXPECT_EQ(combo.GetItemData(i), data[i]) << i;
    }
    dialog.Clear();
    EXPECT_EQ(combo.SendMessage(CB_SETCURSEL, 0), 0);
    EXPECT_EQ(combo.SendMessage(CB_GETCURSEL), 0);
    EXPECT_STREQ(combo.GetWindowText(), "apple") << "the row shown first";
    // Selecting by message notifies the parent here, whereas a system combo box sends no
    // CBN_SELCHANGE for CB_SETCURSEL.
    EXPECT_EQ(Codes(), std::vector<UINT>{CBN_SELCHANGE});
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(List().GetSelectedPositions(), std::vector<int>{2}) << "one selected row";

    char buffer[4] = "xxx";
    // Four bytes hold three characters and the terminator, so "banana" becomes "ban" and the
    // result is 3, the characters copied.
    EXPECT_EQ(combo.GetLBText(1, buffer, int(sizeof buffer)), 3);
    EXPECT_STREQ(buffer, "ban") << "the buffer's size bounds the copy";
    // Three rows have positions 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(combo.GetLBText(3, buffer, int(sizeof buffer)), CB_ERR);
    EXPECT_EQ(combo.SendMessage(CB_SETCURSEL, 3), CB_ERR);

    // The result is the number of rows left, 3 - 1 = 2.
    EXPECT_EQ(combo.DeleteString(0), 2);
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "banana") << "the row shown first went";
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
    // The rows are now banana and cherry. The new row stays at the position asked for; in sorted
    // order "date" would come after "cherry", at 2.
    EXPECT_EQ(combo.InsertString(1, "date"), 1);
    combo.GetLBText(1, text);
    EXPECT_STREQ(text, "date");
}

TEST_F(ComboListFixture, APlaceholderComboIsReplaced)
{
    const HWND placeholder = ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 40, 120,
                                               150, dialog.m_hWnd, HMENU(UINT_PTR(kPlaceholderId)), nullptr, nullptr);
    ASSERT_TRUE(placeholder);
    // The strings go in before the exchange, because the new combo has to take them over from the
    // placeholder, which is destroyed by it.
    for (const char* s : {"red", "green"}) ::SendMessageA(placeholder, CB_ADDSTRING, 0, LPARAM(s));
    CDataExchange dx(&dialog, FALSE);
    DDX_ODControl(&dx, int(kPlaceholderId), &combo);
    ASSERT_TRUE(combo.m_hWnd);
    EXPECT_FALSE(::IsWindow(placeholder));
    // The new window carries the placeholder's id, so code that looks the control up by id finds
    // the skinned one.
    EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, int(kPlaceholderId)), combo.m_hWnd);
    ASSERT_EQ(combo.GetCount(), 2);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_STREQ(text, "green");
}

}  // namespace
