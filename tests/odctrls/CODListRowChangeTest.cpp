// Rows of the list control that come and go while something holds one of them: an open cell
// editor (also while the parent hears of its end), a row whose deletion the parent is hearing of,
// an owner-data row the cache still holds after the list's own rows stood in for a while, and an
// insertion that runs out of memory at any of its allocations.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "ListInputSupport.h"

namespace {

// Column 0 names each row; the rows that hold a column-1 text, by their names.
std::vector<std::string> RowsHolding(CODListCtrl& list, const char* text)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (std::string(list.GetItemText(row, 1)) == text)
            names.push_back(std::string(list.GetItemText(row, 0)));
    return names;
}

// ---- an open editor ----

struct EditCase {
    const char* name;
    bool whileEnding;  // the change comes from the parent as it hears of the editor's end
    std::function<void(CODListCtrl&)> change;
    std::vector<std::string> holders;  // rows that end up with the typed text
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

struct EditTable : InputFixture, ::testing::WithParamInterface<EditCase> {};

// The editor is open on "date" (row 3, column 1) holding "typed"; the change comes; an editor
// still open is ended with Enter. The text lands in "date" wherever it went, or nowhere when
// "date" itself went.
TEST_P(EditTable, TheTypedTextStaysWithItsRow)
{
    const EditCase& c = GetParam();
    MakeRows(0);
    bool changed = false;
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (c.whileEnding && int(hdr->code) == ODLN_ENDEDIT && !changed) {
            changed = true;
            c.change(list);
        }
        return 0;
    };
    ASSERT_TRUE(list.BeginEdit(3, 1, 1));
    const HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    SetWindowTextA(editor, "typed");
    if (!c.whileEnding) {
        c.change(list);
        PumpTranslatedFor(20);
    }
    if (Editor()) {
        SetFocus(Editor());
        Tap(VK_RETURN);
    }
    EXPECT_TRUE(EditorGone());
    EXPECT_EQ(RowsHolding(list, "typed"), c.holders);
    EXPECT_EQ(changed, c.whileEnding);
}

INSTANTIATE_TEST_SUITE_P(
    RowChanges, EditTable,
    ::testing::Values(EditCase{"ARowInsertedAbove", false, [](CODListCtrl& l) { l.InsertItem(0, "new"); }, {"date"}},
                      EditCase{"ARowDeletedAbove", false, [](CODListCtrl& l) { l.DeleteItem(0); }, {"date"}},
                      EditCase{"ARowAddedBelow", false, [](CODListCtrl& l) { l.AddItem("new"); }, {"date"}},
                      EditCase{"ItsOwnRowDeleted", false, [](CODListCtrl& l) { l.DeleteItem(3); }, {}},
                      EditCase{"EveryRowDeleted", false, [](CODListCtrl& l) { l.DeleteAllItems(); }, {}},
                      EditCase{
                          "ARowInsertedAboveAsItEnds", true, [](CODListCtrl& l) { l.InsertItem(0, "new"); }, {"date"}},
                      EditCase{"ARowDeletedAboveAsItEnds", true, [](CODListCtrl& l) { l.DeleteItem(1); }, {"date"}},
                      EditCase{"ItsOwnRowDeletedAsItEnds", true, [](CODListCtrl& l) { l.DeleteItem(3); }, {}},
                      EditCase{"EveryRowDeletedAsItEnds", true, [](CODListCtrl& l) { l.DeleteAllItems(); }, {}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A parent that takes the row away while it hears that an edit begins gets no editor.
TEST_F(InputFixture, AnEditWhoseRowGoesAsItBeginsIsRefused)
{
    MakeRows(0);
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_BEGINEDIT)
            list.DeleteItem(3);
        return 0;
    };
    EXPECT_FALSE(list.BeginEdit(3, 1, 1));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(std::string(list.GetItemText(3, 0)), "elder");
}

// Owner data: a new item count may stand for other rows altogether, so an open edit ends.
TEST_F(InputFixture, ANewItemCountEndsAnOwnerDataEdit)
{
    Make(ODLS_OWNERDATA);
    Columns({100, 100});
    answer = [](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_GETROWDATA) {
            auto* request = reinterpret_cast<ODListDataNotify*>(hdr);
            if (request->item.text)
                wsprintfA(request->item.text, "row%d", request->item.row);
            request->item.mask = ODLIF_TEXT;
        }
        return 0;
    };
    list.SetItemCount(6);
    ASSERT_TRUE(list.BeginEdit(4, 1, 1));
    ASSERT_NE(Editor(), nullptr);
    list.SetItemCount(3);
    EXPECT_TRUE(EditorGone());
    EXPECT_TRUE(Edits(ODLN_ENDEDIT).empty()) << "its text went with the rows";
}

// Owner data turned off and on again leaves the owner's rows in the cache. A row whose state is
// set meanwhile, among the list's own rows, is asked of the owner again once owner data is back.
TEST_F(InputFixture, ARowChangedWhileOwnerDataWasOffIsAskedForAgain)
{
    Make(ODLS_OWNERDATA, {0, 0, 300, 200}, 0);
    Columns({100});
    const char* owner = "before";
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_GETROWDATA) {
            auto* request = reinterpret_cast<ODListDataNotify*>(hdr);
            if (request->item.text)
                wsprintfA(request->item.text, "%s%d", owner, request->item.row);
            request->item.mask = ODLIF_TEXT;
        }
        return 0;
    };
    ASSERT_TRUE(list.SetOption(7, TRUE));
    list.SetItemCount(3);
    ASSERT_EQ(std::string(list.GetItemText(1, 0)), "before1");

    ASSERT_TRUE(list.ModifyStyle(ODLS_OWNERDATA, 0));
    Rows({"own0", "own1"});
    ASSERT_TRUE(list.SetItemState(1, ODLIS_SELECTED, ODLIS_SELECTED));
    ASSERT_TRUE(list.ModifyStyle(0, ODLS_OWNERDATA));
    list.SetItemCount(3);

    owner = "after";
    EXPECT_EQ(std::string(list.GetItemText(1, 0)), "after1");
}

// ---- the parent hearing of a deleted row ----

struct DeleteCase {
    const char* name;
    std::function<void(CODListCtrl&)> meanwhile;  // while the parent hears of row 3 ("r3")
    std::vector<std::string> left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

struct DeleteTable : InputFixture, ::testing::WithParamInterface<DeleteCase> {};

// Row 3 goes, whatever the parent does to the others as it hears of it; every row that goes is
// announced once, with its own data.
TEST_P(DeleteTable, TheAnnouncedRowIsTheOneThatGoes)
{
    const DeleteCase& c = GetParam();
    Make(0);
    Columns({100, 100});
    Rows({"r0", "r1", "r2", "r3", "r4", "r5"});
    for (int row = 0; row < 6; ++row) ASSERT_TRUE(list.SetItemData(row, DWORD_PTR(100 + row)));
    bool done = false;
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_ROWDELETED && !done) {
            done = true;
            c.meanwhile(list);
        }
        return 0;
    };
    list.DeleteItem(3);
    EXPECT_EQ(Shown(), c.left);
    std::vector<DWORD_PTR> announced, expected;
    for (const ODListNotify& n : dialog.Notes(ODLN_ROWDELETED)) announced.push_back(n.data);
    for (int row = 0; row < 6; ++row) {
        char name[8];
        wsprintfA(name, "r%d", row);
        if (std::find(c.left.begin(), c.left.end(), name) == c.left.end())
            expected.push_back(DWORD_PTR(100 + row));
    }
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, expected);
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(list.GetItemData(row), DWORD_PTR(100 + std::stoi(Shown()[size_t(row)].substr(1)))) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, DeleteTable,
    ::testing::Values(DeleteCase{"ARowAboveGoes", [](CODListCtrl& l) { l.DeleteItem(0); }, {"r1", "r2", "r4", "r5"}},
                      DeleteCase{"ARowBelowGoes", [](CODListCtrl& l) { l.DeleteItem(5); }, {"r0", "r1", "r2", "r4"}},
                      DeleteCase{"TheSameRowIsDeletedAgain",
                                 [](CODListCtrl& l) { EXPECT_EQ(l.DeleteItem(3), 0); },
                                 {"r0", "r1", "r2", "r4", "r5"}},
                      DeleteCase{"ARowIsInsertedAbove",
                                 [](CODListCtrl& l) {
                                     l.InsertItem(0, "r9");
                                     l.SetItemData(0, 109);
                                 },
                                 {"r9", "r0", "r1", "r2", "r4", "r5"}},
                      DeleteCase{"EveryRowGoes", [](CODListCtrl& l) { l.DeleteAllItems(); }, {}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// While the list is emptied, the parent can neither add nor take away rows: each is announced
// once and all go.
TEST_F(InputFixture, EmptyingTheListAnnouncesEachRowOnce)
{
    Make(0);
    Columns({100});
    Rows({"r0", "r1", "r2", "r3"});
    for (int row = 0; row < 4; ++row) ASSERT_TRUE(list.SetItemData(row, DWORD_PTR(100 + row)));
    answer = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_ROWDELETED) {
            const auto* n = reinterpret_cast<const ODListNotify*>(hdr);
            EXPECT_EQ(list.DeleteItem(n->row == 0 ? 2 : 0), 0) << "while row " << n->row << " goes";
            EXPECT_EQ(list.InsertItem(0, "late"), -2);
        }
        return 0;
    };
    EXPECT_TRUE(list.DeleteAllItems());
    std::vector<DWORD_PTR> announced;
    for (const ODListNotify& n : dialog.Notes(ODLN_ROWDELETED)) announced.push_back(n.data);
    EXPECT_EQ(announced, (std::vector<DWORD_PTR>{100, 101, 102, 103}));
    EXPECT_EQ(list.GetItemCount(), 0);
    answer = nullptr;
    EXPECT_EQ(list.InsertItem(0, "after"), 0) << "and insertions work again";
}

// ---- running out of memory ----

struct ListState {
    std::vector<std::string> shown, byRow;
    std::vector<int> selected;
    int focus;
    bool operator==(const ListState&) const = default;
};

// An insertion that runs out of memory at any one of its allocations (and every later one) is
// undone whole: rows, display order, selection and focus stay as they were. With eight rows the
// row and display arrays are both full, so the insertion has to grow each of them. The list is
// hidden, so that nothing paints while allocations fail.
TEST_F(InputFixture, AnInsertionOutOfMemoryAtAnyStepLeavesTheListAsItWas)
{
    Make(0, {0, 0, 300, 200}, 0);
    Columns({100, 100});
    Rows({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"});
    ASSERT_TRUE(list.SetItemState(5, ODLIS_SELECTED, ODLIS_SELECTED));
    ASSERT_TRUE(list.SetFocusCell(6, -1));
    auto state = [&] {
        ListState s;
        s.shown = Shown();
        for (int row = 0; row < list.GetItemCount(); ++row) s.byRow.push_back(std::string(list.GetItemText(row, 0)));
        for (int row = list.GetFirstSelectedRow(); row != -2; row = list.GetNextSelectedRow(row))
            s.selected.push_back(row);
        s.focus = list.GetFocus(nullptr);
        return s;
    };
    const ListState before = state();
    int failures = 0, result = -2;
    for (long failFrom = 1; failFrom <= 500 && result < 0; ++failFrom) {
        {
            FailingAllocations failing(failFrom);
            result = list.InsertItem(2, "new");
        }
        if (result >= 0)
            break;
        ++failures;
        EXPECT_EQ(result, -2) << failFrom;
        ASSERT_TRUE(state() == before) << "after failing from allocation " << failFrom;
    }
    EXPECT_GT(failures, 0);
    ASSERT_EQ(result, 2);
    const ListState after = state();
    EXPECT_EQ(after.shown, (std::vector<std::string>{"r0", "r1", "new", "r2", "r3", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(after.selected, (std::vector<int>{6}));
    EXPECT_EQ(after.focus, 7);
}

}  // namespace
