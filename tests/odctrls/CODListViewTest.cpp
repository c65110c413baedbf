// The list view in a frame: the list styles taken from the view's window style, one container
// and list made by the first initial update only, resizes before it that move nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include "CODListView.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// A list view whose window style carries the tree style, counting its initial updates.
class TreeListView : public CODListView {
    DECLARE_DYNCREATE(TreeListView)
public:
    int updates = 0;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override
    {
        // Set before the base call, so the base class and the window made from cs already see the
        // tree bit. The list's low style word is later compared with exactly this value.
        cs.style |= ODLS_TREE;
        return CODListView::PreCreateWindow(cs);
    }
    void OnInitialUpdate() override
    {
        ++updates;
        CODListView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(TreeListView, CODListView)

int ChildCount(HWND parent)
{
    int count = 0;
    // Counts direct children only. The list sits inside the container, so a view holding both
    // still counts as one child.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++count;
    return count;
}

struct ListViewFixture : StandInSkinTest {};

TEST_F(ListViewFixture, AFramesViewHostsATreeListMadeOnce)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateWithView(RUNTIME_CLASS(TreeListView), "list", WS_POPUP | WS_VISIBLE, {80, 80, 380, 280}));
    auto* view = static_cast<TreeListView*>(frame.GetActiveView());
    ASSERT_NE(view, nullptr);
    // The test has sent no WM_INITIALUPDATE yet, so the one counted here came from making the
    // frame with its view.
    EXPECT_EQ(view->updates, 1);
    EXPECT_STREQ(view->GetRuntimeClass()->m_pBaseClass->m_lpszClassName, "CODListView");
    CODListCtrl* list = view->GetListCtrl();
    ASSERT_TRUE(list->m_hWnd);
    EXPECT_EQ(list->GetStyle() & 0xFFFF, ODLS_TREE) << "the view's low style word";
    EXPECT_TRUE(list->GetStyle() & WS_TABSTOP);
    EXPECT_EQ(list->GetParent(), &view->GetContainer());
    EXPECT_EQ(view->GetContainer().hostedChild, list);
    ODListColumn column;
    column.text = "name";
    ASSERT_EQ(list->InsertColumnDef(0, &column), 0);
    list->ShowColumn(0, 0);
    EXPECT_EQ(list->AddItem("plain"), -2) << "a tree list takes no plain rows";
    ODListTreeNode* top = list->InsertTreeItem("top", -1, -1, -1, ODLTI_ROOT, ODLTI_LAST);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(list->InsertTreeItem("child", -1, -1, -1, top, ODLTI_LAST), nullptr);
    EXPECT_TRUE(list->ItemHasChildren(top));

    const HWND made = list->m_hWnd;
    // A second update runs the whole handler again. The list must keep its window handle, because
    // a remade list would lose the column and tree items added above.
    view->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(view->updates, 2);
    EXPECT_EQ(list->m_hWnd, made);
    EXPECT_EQ(ChildCount(view->m_hWnd), 1) << "a second update makes no second container";

    // The frame is a borderless popup, so its full 250 x 180 reaches the view and, through it, the
    // container.
    frame.SetWindowPos(nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER);
    RECT box;
    view->GetContainer().GetWindowRect(&box);
    EXPECT_EQ(box.right - box.left, 250);
    EXPECT_EQ(box.bottom - box.top, 180);

    frame.SetForegroundWindow();
    ::SetFocus(nullptr);
    // The focus was cleared just before, so the list can only have it now by being handed it down
    // from the frame.
    frame.SetFocus();
    EXPECT_EQ(::GetFocus(), made) << "the frame gives the focus to the view, the view to the list";
    frame.DestroyWindow();
}

TEST_F(ListViewFixture, AResizeBeforeTheFirstUpdateMovesNothing)
{
    RecordingDialog parent;
    ASSERT_TRUE(parent.Make(60, 60, 300, 200));
    CODListView view;
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_VISIBLE, {0, 0, 200, 100}, &parent, 1));
    // This resize arrives while the view has neither container nor list, so the size handler must
    // cope with both missing.
    view.MoveWindow(0, 0, 160, 90);
    EXPECT_FALSE(view.IsInitialised());
    EXPECT_EQ(ChildCount(view.m_hWnd), 0);
    EXPECT_FALSE(view.GetListCtrl()->m_hWnd);

    view.SendMessage(WM_INITIALUPDATE);
    ASSERT_TRUE(view.GetListCtrl()->m_hWnd);
    RECT box;
    view.GetContainer().GetWindowRect(&box);
    // The container takes the 160 x 90 of the move, not the 200 x 100 the view was created with.
    EXPECT_EQ(box.right - box.left, 160) << "made over the client area as it is then";
    EXPECT_EQ(box.bottom - box.top, 90);
}

}  // namespace
