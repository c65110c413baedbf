// The list control driven by real clicks, keys and the wheel, with a recording parent: focus
// and selection by the mouse, the key table, the focus cell, typing into a cell, the wheel by
// the "WheelScrollLines" setting, rows that never edit.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ListInputSupport.h"

namespace {

// The wheel setting of the desktop, put back as it was when the test ends.
class WheelSetting {
public:
    static constexpr const char* kKey = "Control Panel\\Desktop";
    // Remembers both the text and whether there was one, because a value that was absent has to be
    // absent again afterwards, not empty.
    WheelSetting()
    {
        char text[64] = "";
        DWORD size = sizeof text;
        had = RegGetValueA(HKEY_CURRENT_USER, kKey, "WheelScrollLines", RRF_RT_REG_SZ, nullptr, text, &size) ==
              ERROR_SUCCESS;
        old = text;
    }
    ~WheelSetting()
    {
        // A value that could be read is written back; otherwise the one the test wrote is deleted.
        if (had)
            Write(old.c_str());
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "WheelScrollLines");
    }
    static bool Write(const char* value)
    {
        // The size of a REG_SZ value counts the closing zero, so "3" is written as two bytes.
        return RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "WheelScrollLines", REG_SZ, value, DWORD(strlen(value) + 1)) ==
               ERROR_SUCCESS;
    }

private:
    bool had = false;
    std::string old;
};

TEST_F(InputFixture, TheSecondClickOnTheFocusedCellOpensTheEditor)
{
    MakeRows(ODLS_CELLFOCUS);
    // The first click only moves the focus to the cell. It is reported as a click, and no begin
    // record may follow from it.
    Click(1, 1);
    EXPECT_EQ(list.GetFocus(nullptr), 1);
    EXPECT_EQ(FocusColumn(), 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(Edits(ODLN_BEGINEDIT).empty());
    ASSERT_EQ(dialog.Notes(ODLN_CLICK).size(), 1u);
    EXPECT_EQ(dialog.Notes(ODLN_CLICK)[0].row, 1);
    EXPECT_EQ(dialog.Notes(ODLN_CLICK)[0].column, 1);
    EXPECT_EQ(dialog.Notes(ODLN_CLICK)[0].flags, 0x008u);

    Click(1, 1, 40);  // far enough from the first press not to make a double click
    const std::vector<EditNote> begun = Edits(ODLN_BEGINEDIT);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].row, 1);
    EXPECT_EQ(begun[0].column, 1);
    // An edit opened by the mouse starts with character 1, which keeps the text and puts the caret
    // behind it.
    EXPECT_EQ(begun[0].character, 1);
    EXPECT_EQ(begun[0].text, "r1");
    const HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(TextOf(editor), "r1");
    DWORD start = 0, end = 0;
    SendMessageA(editor, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u);  // the caret at the end
    EXPECT_EQ(end, 2u);
    // The window focus is in the editor now, yet the list still counts itself as focused while its
    // own editor has it.
    EXPECT_TRUE(list.HasFocus());
}

TEST_F(InputFixture, WithoutCellFocusAClickNeverEdits)
{
    MakeRows(0);
    Click(1, 1);
    Click(1, 1, 40);
    // Without the cell focus style the focus belongs to the whole row, which is reported as column
    // -1, and a second click finds no focused cell to edit.
    EXPECT_EQ(FocusColumn(), -1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(Edits(ODLN_BEGINEDIT).empty());
}

TEST_F(InputFixture, CtrlClickTogglesAndShiftClickSelectsFromTheAnchor)
{
    MakeRows(0);
    Click(0, 0);
    Click(3, 0, 10, VK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<int>{0, 3}));
    Click(0, 0, 40, VK_CONTROL);  // a selected row: deselected, and the anchor
    EXPECT_EQ(Selected(), (std::set<int>{3}));
    // This click also moves the anchor from 0 to 6, which is why the Shift click below selects 4
    // to 6 and not 0 to 4.
    Click(6, 0, 10, VK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<int>{3, 6}));
    Click(4, 0, 10, VK_SHIFT);  // from the anchor (6): 3 leaves
    EXPECT_EQ(Selected(), (std::set<int>{4, 5, 6}));
    EXPECT_EQ(list.GetFocus(nullptr), 4);
    const std::vector<ODListNotify> clicks = dialog.Notes(ODLN_CLICK);
    ASSERT_EQ(clicks.size(), 5u);
    // Index 1 is the Ctrl click on row 3 and index 4 the Shift click on row 4; the record names
    // the mouse button along with the held key.
    EXPECT_EQ(clicks[1].key, UINT(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(clicks[4].key, UINT(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(clicks[4].row, 4);
}

TEST_F(InputFixture, ARightPressSelectsOnlyARowThatIsNotSelected)
{
    MakeRows(0);
    Click(1, 0);
    Click(3, 0, 10, VK_CONTROL);
    Click(3, 0, 30, 0, true);  // selected already: the selection stays
    EXPECT_EQ(Selected(), (std::set<int>{1, 3}));
    // Row 5 is not selected, so the right press acts like a plain left click here: it replaces {1,
    // 3} and takes the focus.
    Click(5, 0, 10, 0, true);
    EXPECT_EQ(Selected(), (std::set<int>{5}));
    EXPECT_EQ(list.GetFocus(nullptr), 5);
    const std::vector<ODListNotify> presses = dialog.Notes(ODLN_RCLICK);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].row, 5);
    EXPECT_EQ(presses[1].key, UINT(MK_RBUTTON));
}

TEST_F(InputFixture, AVetoedRowKeepsItsStateInTheRangeAndOutsideANewSelection)
{
    MakeRows(0);
    bool veto = true;
    // Holds `veto` by reference, so the test turns the refusal for row 2 on and off without
    // setting a new answer. Other rows and records get 0.
    answer = [&](NMHDR* hdr) -> LRESULT {
        const auto* n = reinterpret_cast<const ODListNotify*>(hdr);
        return veto && int(hdr->code) == ODLN_SELCHANGING && n->row == 2 ? 1 : 0;
    };
    Click(0, 0);
    // The range is 0 to 4, but the parent refuses the change of row 2, so it stays unselected
    // while its neighbours change.
    Click(4, 0, 10, VK_SHIFT);
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 3, 4}));
    veto = false;
    Click(2, 0, 10, VK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 3, 4}));
    veto = true;
    // A plain click would clear everything but row 5. Row 2 is selected by now and its change is
    // refused again, so this time it stays selected.
    Click(5, 0);
    EXPECT_EQ(Selected(), (std::set<int>{2, 5}));
    EXPECT_NE(list.GetItemState(2) & ODLIS_SELECTED, 0u);
}

// One row of the key table: where the focus starts, which key is held, what is pressed how often,
// and the focus and selection expected afterwards.
struct KeyCase {
    const char* name;
    DWORD style;
    WORD held;  // 0 for none
    // The marker is -2 because -1 is already a real position, that of the entry row.
    int start;  // the position clicked first, -2 for none
    WORD key;
    int presses;
    int focus;
    std::set<int> selected;
};

struct KeyTable : InputFixture, ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, MovesTheFocusAndTheSelection)
{
    const KeyCase& c = GetParam();
    MakeRows(c.style);
    list.SetFocus();
    // The click comes before the modifier is held, so it makes a plain selection of the start row
    // and sets the anchor for the Shift cases.
    if (c.start != -2)
        Click(c.start, 0);
    {
        // The modifier is let go at the end of this block, also when the assertion in it fails, so
        // it does not stay down for later tests.
        std::unique_ptr<HeldKey> held;
        if (c.held) {
            held = std::make_unique<HeldKey>(c.held);
            ASSERT_TRUE(held->Held());
        }
        for (int i = 0; i < c.presses; ++i) Tap(c.key);
    }
    EXPECT_EQ(list.GetFocus(nullptr), c.focus);
    EXPECT_EQ(Selected(), c.selected);
    const std::vector<ODListNotify> keys = dialog.Notes(ODLN_KEYDOWN);
    ASSERT_FALSE(keys.empty());
    // The last record is compared and not their number, since some cases press the key twice.
    EXPECT_EQ(keys.back().key, UINT(c.key));
}

// Three cases start at row 1 and press Down twice, so the focus ends at 3 each time: Shift selects
// 1 to 3, Shift in a single selection leaves just 3, and Ctrl leaves the selection at 1.
// Ctrl+Space takes away the selection that the click on row 2 made.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{"DownWithNoFocus", 0, 0, -2, VK_DOWN, 1, 0, {0}},
                      KeyCase{"DownWithNoFocusToTheEntryRow", ODLS_ENTRYROW, 0, -2, VK_DOWN, 1, -1, {-1}},
                      KeyCase{"ShiftDownInASingleSelection", ODLS_SINGLESEL, VK_SHIFT, 1, VK_DOWN, 2, 3, {3}},
                      KeyCase{"ShiftDown", 0, VK_SHIFT, 1, VK_DOWN, 2, 3, {1, 2, 3}},
                      KeyCase{"CtrlDownMovesTheFocusOnly", 0, VK_CONTROL, 1, VK_DOWN, 2, 3, {1}},
                      KeyCase{"UpAtTheTopStays", 0, 0, 0, VK_UP, 1, 0, {0}}, KeyCase{"End", 0, 0, 1, VK_END, 1, 6, {6}},
                      KeyCase{"PageDownToTheLastVisibleRow", 0, 0, 1, VK_NEXT, 1, 6, {6}},
                      KeyCase{"ShiftPageUpToTheFirstVisibleRow", 0, VK_SHIFT, 4, VK_PRIOR, 1, 0, {0, 1, 2, 3, 4}},
                      KeyCase{"ShiftHome", 0, VK_SHIFT, 2, VK_HOME, 1, 0, {0, 1, 2}},
                      KeyCase{"CtrlSpaceToggles", 0, VK_CONTROL, 2, VK_SPACE, 1, 2, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(InputFixture, AParentThatTakesAKeyKeepsItFromTheList)
{
    MakeRows(0);
    Click(1, 0);
    // The answer 1 means that the parent has used the key, so the focus must stay at row 1
    // although Down would move it to 2.
    dialog.notifyAnswers[UINT(ODLN_KEYDOWN)] = 1;
    Tap(VK_DOWN);
    EXPECT_EQ(list.GetFocus(nullptr), 1);
    const std::vector<ODListNotify> keys = dialog.Notes(ODLN_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    // The record names the focused row from before the key; column -1 stands for the whole row, as
    // there is no cell focus here.
    EXPECT_EQ(keys[0].row, 1);
    EXPECT_EQ(keys[0].column, -1);
}

TEST_F(InputFixture, LeftAndRightWalkTheCellsThatTakeTheFocus)
{
    Make(ODLS_CELLFOCUS);
    Columns({60, 60, 60});
    // The definition is copied, given one more flag and set again, so the column's other settings
    // stay as they were.
    ODListColumn locked = *list.GetColumnDef(1);
    locked.flags |= ODLCF_NOCELLFOCUS;
    ASSERT_TRUE(list.SetColumnDef(1, &locked));
    Rows({"a", "b"});
    Click(1, 0);
    ASSERT_EQ(FocusColumn(), 0);
    const struct {
        WORD key;
        int column;
    } steps[] = {
        {VK_LEFT, -1},                                // left of the first column: the whole row
        {VK_LEFT, -1}, {VK_RIGHT, 0}, {VK_RIGHT, 2},  // past the column that never takes it
        {VK_RIGHT, 2},                                // the last stays
        {VK_LEFT, 0},
    };
    // The steps build on each other from column 0. Column 1 is skipped both ways: Right goes from
    // 0 to 2 and Left from 2 to 0, while the row stays 1 throughout.
    for (const auto& s : steps) {
        Tap(s.key);
        EXPECT_EQ(FocusColumn(), s.column) << "after " << (s.key == VK_LEFT ? "left" : "right");
        EXPECT_EQ(list.GetFocus(nullptr), 1);
    }
    EXPECT_FALSE(list.SetFocusCell(1, 1));  // never by the program either
}

TEST_F(InputFixture, TypingStartsEditingTheFocusedCell)
{
    MakeRows(ODLS_CELLFOCUS);
    Click(2, 1);
    // Tap takes a virtual key, and 'Q' without Shift is translated to a small q; that character
    // starts the edit and replaces the cell's text.
    Tap('Q');
    const HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TextOf(editor), "q");
    ASSERT_EQ(Edits(ODLN_BEGINEDIT).size(), 1u);
    EXPECT_EQ(Edits(ODLN_BEGINEDIT)[0].character, 'q');
    Tap(VK_RETURN);
    EXPECT_TRUE(EditorGone());
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "q");
    // Once Enter has stored the text the focus goes back to the list, so further keys reach it
    // again.
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    EXPECT_TRUE(list.HasFocus());
}

TEST_F(InputFixture, AReadOnlyRowNeverEdits)
{
    MakeRows(ODLS_CELLFOCUS);
    ASSERT_TRUE(list.SetItemState(3, ODLIS_READONLY, ODLIS_READONLY));
    Click(3, 1);
    // The three ways into an edit are tried in turn: a second click, a typed letter and a call
    // from the program. None may even ask the parent, so no begin record is expected.
    Click(3, 1, 40);
    Tap('Z');
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(list.BeginEdit(3, 1, 13));
    EXPECT_TRUE(Edits(ODLN_BEGINEDIT).empty());
    EXPECT_EQ(std::string(list.GetItemText(3, 1)), "r3");
}

TEST_F(InputFixture, EscLeavesTheCellAndItsFocus)
{
    MakeRows(ODLS_CELLFOCUS);
    Click(1, 1);
    Click(1, 1, 40);
    ASSERT_NE(Editor(), nullptr);
    // The editor was opened by a click, which leaves the caret at the end, so the letter is added
    // to "r1" instead of replacing it.
    Tap('X');
    Tap(VK_ESCAPE);
    EXPECT_TRUE(EditorGone());
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "r1");
    EXPECT_EQ(list.GetFocus(nullptr), 1);
    EXPECT_EQ(FocusColumn(), 1);
    const std::vector<EditNote> ended = Edits(ODLN_ENDEDIT);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].character, 27);
    // The parent still hears what was typed, "r1x", although Esc leaves the cell at "r1" and the
    // focus on it.
    EXPECT_EQ(ended[0].text, "r1x");
}

TEST_F(InputFixture, TreeBoxesArrowsAndDoubleClicksOpenAndWalkTheTree)
{
    Make(ODLS_TREE);
    Columns({150});
    ODListTreeNode* a = list.InsertTreeItem("a", -1, -1, -1, ODLTI_ROOT, ODLTI_LAST);
    ASSERT_NE(list.InsertTreeItem("a1", -1, -1, -1, a, ODLTI_LAST), nullptr);
    ASSERT_NE(list.InsertTreeItem("a2", -1, -1, -1, a, ODLTI_LAST), nullptr);
    ASSERT_NE(list.InsertTreeItem("b", -1, -1, -1, ODLTI_ROOT, ODLTI_LAST), nullptr);
    // New children do not open their parent, so just the two root items are shown at first.
    ASSERT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
    const int box = list.GetRowHeight() / 2 - list.GetCellMargin();  // within the box left of "a"
    using Rows = std::vector<std::string>;

    Click(0, 0, box);
    EXPECT_EQ(Shown(), (Rows{"a", "a1", "a2", "b"}));
    // Opening a node sends two records: the first asks before the change and the second reports it
    // once done.
    ASSERT_EQ(dialog.Notes(ODLN_ITEMEXPANDING).size(), 1u);
    ASSERT_EQ(dialog.Notes(ODLN_ITEMEXPANDED).size(), 1u);
    EXPECT_EQ(dialog.Notes(ODLN_ITEMEXPANDED)[0].treeItem, a);
    EXPECT_EQ(dialog.Notes(ODLN_CLICK).back().flags, 0x020u);

    Click(3, 0, 30);  // elsewhere first, so that the next press is no double click
    // With this answer the parent refuses the change, here a collapse. The rows stay, and the
    // count of finished changes stays at the one from the first click.
    dialog.notifyAnswers[UINT(ODLN_ITEMEXPANDING)] = 1;
    Click(0, 0, box);
    EXPECT_EQ(Shown(), (Rows{"a", "a1", "a2", "b"}));
    EXPECT_EQ(dialog.Notes(ODLN_ITEMEXPANDED).size(), 1u);
    // The refusal must be gone before the arrow keys, since two of the steps below collapse and
    // expand the same node.
    dialog.notifyAnswers.clear();

    Click(0, 0, 30);
    const struct {
        WORD key;
        int focus;
        Rows shown;
    } steps[] = {
        {VK_RIGHT, 1, {"a", "a1", "a2", "b"}},  // expanded: to the first child
        {VK_LEFT, 0, {"a", "a1", "a2", "b"}},   // a leaf: to its parent
        {VK_LEFT, 0, {"a", "b"}},               // expanded: collapses
        {VK_RIGHT, 0, {"a", "a1", "a2", "b"}},  // collapsed: expands
    };
    // The steps depend on their order: each starts from the focus and the open or closed state
    // that the one before it left behind.
    for (const auto& step : steps) {
        Tap(step.key);
        EXPECT_EQ(list.GetFocus(nullptr), step.focus);
        EXPECT_EQ(Shown(), step.shown);
    }
    EXPECT_EQ(Selected(), (std::set<int>{0}));

    // The tree is open again here, so position 3 is "b"; this click also keeps the next press on
    // "a" from counting as a double click.
    Click(3, 0, 30);
    Click(0, 0, 30);
    Click(0, 0, 30);  // the second press at once is a double click
    EXPECT_FALSE(dialog.Notes(ODLN_DBLCLK).empty());
    EXPECT_EQ(Shown(), (Rows{"a", "b"}));
}

// Collects what the list hands to its hover hook, so that the test can compare it afterwards.
class HoverList : public CODListCtrl {
public:
    struct Cell {
        int row, column;
        std::string text;
        DWORD state;
    };
    std::vector<Cell> cells;
    void OnHoverCell(const ODListItem& cell) override
    {
        // The text is copied into a string for the later comparison; a null text is stored as an
        // empty one.
        cells.push_back({cell.row, cell.column, cell.text ? cell.text : "", cell.state});
    }
};

TEST_F(InputFixture, ThePointerOverACellTextHandsOnTheCellWithItsTextAndState)
{
    HoverList hover;
    // A list of its own is needed, as the hook is a virtual method. It takes the next control id
    // so as not to share the one of the fixture's list.
    ASSERT_TRUE(hover.Create(WS_CHILD | WS_VISIBLE | ODLS_HOVERCELL, {0, 0, 300, 200}, &dialog, kListId + 1));
    ODListColumn c;
    c.width = 120;
    c.text = "c0";
    ASSERT_EQ(hover.InsertColumnDef(0, &c), 0);
    ASSERT_GE(hover.ShowColumn(0, 0), 0);
    ASSERT_GE(hover.AddItem("apple"), 0);
    ASSERT_GE(hover.AddItem(""), 0);
    hover.SelectItem(0, FALSE);  // the hook sees the row's state
    hover.SetFocus();
    RECT r0, r1;
    ASSERT_TRUE(hover.GetCellRect(0, 0, &r0, 0));
    ASSERT_TRUE(hover.GetCellRect(1, 0, &r1, 0));
    // Ten pixels past the margin falls inside "apple" in row 0; the same x in row 1 meets an empty
    // text.
    const int textX = r0.left + hover.GetCellMargin() + 10;
    const struct {
        const char* name;
        POINT at;
        bool named;
    } cases[] = {
        {"an empty text", {textX, (r1.top + r1.bottom) / 2}, false},
        {"the margin", {r0.left + 2, (r0.top + r0.bottom) / 2}, false},
        {"a text", {textX, (r0.top + r0.bottom) / 2}, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        hover.cells.clear();
        MoveCursorTo(hover.m_hWnd, t.at);
        PumpTranslatedFor(30);
        // The hook must stay silent over the margin and the empty text, and run at least once over
        // "apple".
        EXPECT_EQ(!hover.cells.empty(), t.named);
        // The hook may run more than once while messages are pumped, so each recorded cell is
        // checked; where none is expected the loop has nothing to do.
        for (const auto& cell : hover.cells) {
            EXPECT_EQ(std::make_pair(cell.row, cell.column), std::make_pair(0, 0));
            EXPECT_EQ(cell.text, "apple");
            EXPECT_EQ(cell.state & ODLIS_SELECTED, DWORD(ODLIS_SELECTED));
        }
    }
}

TEST_F(InputFixture, AWheelNotchScrollsByTheSetting)
{
    // Declared first, so the user's setting is put back however the test ends, also when an
    // assertion returns early.
    WheelSetting keep;
    Make(0);
    Columns({100});
    // Sixty rows give the list enough to scroll for the steps of 3 and 5 rows and for a whole
    // page.
    for (int i = 0; i < 60; ++i) {
        char text[16];
        wsprintfA(text, "row %d", i);
        ASSERT_GE(list.AddItem(text), 0);
    }
    const int page = list.GetVisibleCount(TRUE);
    // A page of three rows or fewer could not be told apart from the setting "3".
    ASSERT_GT(page, 3);
    // The setting "-1" stands for a whole page: the list reports -1 lines, and one notch brings
    // the row number `page` to the top.
    struct Case {
        const char* setting;
        int lines;
        int top;
    } cases[] = {{"3", 3, 3}, {"-1", -1, page}, {"5", 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_TRUE(WheelSetting::Write(c.setting));
        // Writing to the registry alone tells the list nothing; this message makes it take up the
        // new value. It goes to the list directly, not to the whole desktop.
        list.SendMessage(WM_SETTINGCHANGE, SPI_SETWHEELSCROLLLINES, 0);
        EXPECT_EQ(list.GetWheelScrollLines(), c.lines);
        list.ScrollTo(SB_VERT, 0);
        list.SetFocus();
        // Windows may send the wheel to the focused window or to the one under the pointer, so the
        // list is made both.
        MoveCursorTo(list.m_hWnd, {50, 60});
        // A negative turn scrolls down: from the top, "5" puts row 5 first. The same turn the
        // other way must come back exactly to 0.
        Wheel(-WHEEL_DELTA);
        EXPECT_EQ(list.GetTopPosition(), c.top);
        Wheel(WHEEL_DELTA);
        EXPECT_EQ(list.GetTopPosition(), 0);
    }
}

}  // namespace
