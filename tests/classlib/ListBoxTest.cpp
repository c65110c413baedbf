// CListBox and CDragListBox: texts, item data and owner drawing; the drag-list steps as the
// common controls send them to the parent, handed to the list box's virtuals.
#include "ClassLib.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DrawnListBox : public CListBox {
public:
    std::vector<UINT> drawn;
    void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(item->itemID); }
};

TEST(CListBox, TextsItemDataAndOwnerDrawing)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 120, 120, nullptr, nullptr));
    DrawnListBox list;
    // An owner-drawn list box keeps its own copy of the texts only with LBS_HASSTRINGS; the text
    // checks below depend on it.
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 7));
    EXPECT_EQ(0, list.AddString("one"));
    EXPECT_EQ(1, list.AddString("three"));
    // Inserting at 1 moves "three" to index 2, so the item data set next belongs to "three".
    EXPECT_EQ(1, list.InsertString(1, "two"));
    list.SetItemData(2, 33);
    CString text;
    // The return value is the length of the text, not a success flag.
    EXPECT_EQ(3, list.GetText(1, text));
    EXPECT_STREQ("two", text);
    EXPECT_EQ(DWORD_PTR(33), list.GetItemData(2));
    // The variable still holds "two" here, so the next check shows that a bad index clears it.
    EXPECT_EQ(LB_ERR, list.GetText(9, text));
    EXPECT_TRUE(text.IsEmpty());
    // Returns the number of items left. "three" moves down to index 1, where the search below
    // finds it.
    EXPECT_EQ(2, list.DeleteString(0));
    EXPECT_EQ(1, list.FindStringExact(-1, "three"));

    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = 7;
    draw.itemID = 1;
    draw.hwndItem = list.m_hWnd;
    // Drops whatever real painting has recorded, so only the message sent below counts.
    list.drawn.clear();
    // A list box's draw request goes to its parent, which has to hand it back to the DrawItem of
    // the control named in hwndItem.
    EXPECT_EQ(TRUE, parent.SendMessage(WM_DRAWITEM, 7, LPARAM(&draw)));
    EXPECT_EQ(std::vector<UINT>{1}, list.drawn);
}

// Writes down each step in the order it arrives. The source is -1 for the steps whose virtual is
// not given one.
class RecordingDragList : public CDragListBox {
public:
    struct Step {
        UINT what;
        int source;
        CPoint point;
    };
    std::vector<Step> steps;
    BOOL BeginDrag(CPoint point) override
    {
        steps.push_back({DL_BEGINDRAG, -1, point});
        // The result is the item index, so index 0 refuses the drag and index 1 allows it. FALSE
        // turns off scrolling during the lookup.
        return ItemFromPt(point, FALSE) != 0;  // the first item stays put
    }
    UINT Dragging(CPoint point) override
    {
        steps.push_back({DL_DRAGGING, -1, point});
        return DL_COPYCURSOR;
    }
    void Dropped(int source, CPoint point) override { steps.push_back({DL_DROPPED, source, point}); }
    void CancelDrag(CPoint point) override { steps.push_back({DL_CANCELDRAG, -1, point}); }
};

// What the parent answers to one drag step of the list box at the screen point.
LRESULT SendDragStep(CWnd& parent, CListBox& list, UINT step, CPoint point)
{
    // The structure can live on the stack because SendMessage returns only after the parent has
    // handled the step.
    DRAGLISTINFO info = {step, list.m_hWnd, point};
    return parent.SendMessage(DragListMessage(), WPARAM(list.GetDlgCtrlID()), LPARAM(&info));
}

// Item rectangles are in the list's client coordinates, while drag steps carry screen points, so
// the centre is converted.
CPoint ItemCentreOnScreen(CListBox& list, int index)
{
    CRect item;
    list.GetItemRect(index, &item);
    CPoint centre((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    list.ClientToScreen(&centre);
    return centre;
}

TEST(CDragListBox, DragStepsReachTheListBoxThroughItsParent)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 10, 10, 150, 150, nullptr, nullptr));
    RecordingDragList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_HASSTRINGS, CRect(0, 0, 120, 120), &parent, 8));
    for (const char* text : {"a", "b", "c"}) list.AddString(text);
    const CPoint first = ItemCentreOnScreen(list, 0), second = ItemCentreOnScreen(list, 1),
                 third = ItemCentreOnScreen(list, 2);

    EXPECT_EQ(FALSE, SendDragStep(parent, list, DL_BEGINDRAG, first));
    EXPECT_EQ(TRUE, SendDragStep(parent, list, DL_BEGINDRAG, second));
    EXPECT_EQ(DL_COPYCURSOR, SendDragStep(parent, list, DL_DRAGGING, third));
    // The message carries no source index. The list box has to remember the item where the
    // accepted drag began, which is 1.
    SendDragStep(parent, list, DL_DROPPED, third);
    SendDragStep(parent, list, DL_CANCELDRAG, first);
    SendDragStep(parent, list, DL_DROPPED, first);  // after a cancel: no source

    const struct {
        UINT what;
        int source;
        CPoint point;
    } expected[] = {
        {DL_BEGINDRAG, -1, first}, {DL_BEGINDRAG, -1, second}, {DL_DRAGGING, -1, third},
        {DL_DROPPED, 1, third},    {DL_CANCELDRAG, -1, first}, {DL_DROPPED, -1, first},
    };
    // Checked first because the loop indexes the expected table by the number of recorded steps.
    ASSERT_EQ(std::size(expected), list.steps.size());
    for (size_t i = 0; i < list.steps.size(); ++i) {
        EXPECT_EQ(expected[i].what, list.steps[i].what) << i;
        EXPECT_EQ(expected[i].source, list.steps[i].source) << i;
        EXPECT_TRUE(list.steps[i].point == expected[i].point) << i;
    }

    // The base class: moving over an item, stopping elsewhere.
    CDragListBox plain;
    ASSERT_TRUE(plain.Create(WS_VISIBLE | LBS_HASSTRINGS, CRect(0, 0, 120, 40), &parent, 9));
    plain.AddString("x");
    EXPECT_EQ(TRUE, SendDragStep(parent, plain, DL_BEGINDRAG, ItemCentreOnScreen(plain, 0)));
    EXPECT_EQ(DL_MOVECURSOR, SendDragStep(parent, plain, DL_DRAGGING, ItemCentreOnScreen(plain, 0)));
    // The plain list is 120 wide and 40 high, so this point in the parent lies outside it and hits
    // no item.
    CPoint outside(140, 140);
    parent.ClientToScreen(&outside);
    EXPECT_EQ(DL_STOPCURSOR, SendDragStep(parent, plain, DL_DRAGGING, outside));
}

}  // namespace
