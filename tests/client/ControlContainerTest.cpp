// The class library's control container with the stand-in controls of KOChatEx.ocx: creation
// in place, moves through the site, the end with no reference left, the template's
// placeholder replaced, dispatch calls and their results, and events routed to the owner.
#include <gtest/gtest.h>

#include "ClassLib.h"
#include "ControlContainer.h"
#include "MessagePump.h"
#include "StandInControls.h"
#include "WindowPlace.h"

namespace {

// A wrapper of the stand-in extended chat, as the control wrappers of the program are made.
class CChatWrapper : public CWnd {
public:
    // DDX_Control is handed a control id and a wrapper but no class id, so the wrapper has to name
    // its class itself. The direct CreateControl calls pass the id as an argument.
    const CLSID* GetControlClassId() const override { return &kStandInChatExId; }
};

// Drives both ways of creating a control, CreateControl and DDX_Control, into failure.
class CUnknownWrapper : public CWnd {
public:
    const CLSID* GetControlClassId() const override { return &kUnknownId; }
    // No server is registered for it.
    static constexpr CLSID kUnknownId = {0x0badc0de, 0x1234, 0x4321, {1, 2, 3, 4, 5, 6, 7, 8}};
};

// A host window whose event table takes event 1 of control 77 only.
class CEventOwner : public CWnd {
public:
    // One pair per accepted event, in order of arrival. Tests compare the whole vector, so a stray
    // event shows up as an extra element.
    std::vector<std::pair<long, long>> clicks;
    // A click at (3, 4) comes in as rgvarg[1] = 3 and rgvarg[0] = 4 and is stored as {3, 4}. An
    // event with another argument count leaves no entry.
    void OnClick(DISPPARAMS* params)
    {
        // The arguments arrive last first.
        if (params->cArgs == 2)
            clicks.emplace_back(V_I4(&params->rgvarg[1]), V_I4(&params->rgvarg[0]));
    }
    DECLARE_EVENTSINK_MAP()
};

// The table matches on the pair of control id and event id, so a test must create its control as
// 77 for OnClick to run.
BEGIN_EVENTSINK_MAP(CEventOwner)
    ON_CONTROL_EVENT(77, 1, OnClick)
END_EVENTSINK_MAP()

bool SameRect(const RECT& a, const RECT& b)
{
    // RECT has no operator==, so EXPECT_EQ can't take two of them; the tests wrap this in
    // EXPECT_TRUE instead.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Wrappers are locals of the test bodies, so they are destroyed before host_, the parent of their
// windows.
class ControlContainer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterStandInControls()); }
    void SetUp() override
    {
        // The host must be visible itself, because IsWindowVisible on a child also looks at its
        // ancestors.
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                                   nullptr));
    }
    CEventOwner host_;
    ControlLog log_;
};

}  // namespace

TEST_F(ControlContainer, CreatesInPlaceMovesThroughTheSiteAndEndsWithNoReferenceLeft)
{
    {
        CChatWrapper chat;
        // Edges, not sizes: 100 wide and 200 high.
        const RECT place = {10, 20, 110, 220};
        ASSERT_TRUE(chat.CreateControl(kStandInChatExId, nullptr, WS_VISIBLE, place, &host_, 77));
        ASSERT_TRUE(IsWindow(chat.m_hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(chat.m_hWnd), &chat);
        EXPECT_EQ(GetParent(chat.m_hWnd), host_.m_hWnd);
        EXPECT_EQ(GetDlgCtrlID(chat.m_hWnd), 77);
        EXPECT_TRUE(IsWindowVisible(chat.m_hWnd));
        EXPECT_TRUE(SameRect(PlaceInParent(chat.m_hWnd), place));
        EXPECT_EQ(log_.Take(), std::vector<std::string>{"chatex created"});

        // MoveWindow takes a width and a height, so the right edge is 30 + 50 = 80 and the bottom
        // 40 + 60 = 100.
        chat.MoveWindow(30, 40, 50, 60);
        EXPECT_TRUE(SameRect(PlaceInParent(chat.m_hWnd), RECT{30, 40, 80, 100}));
        // SWP_NOSIZE makes the two zeros count for nothing: the size stays 50 by 60, giving 5 + 50
        // = 55 and 6 + 60 = 66.
        chat.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(SameRect(PlaceInParent(chat.m_hWnd), RECT{5, 6, 55, 66}));
        chat.SetWindowPos(nullptr, 0, 0, 70, 80, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(SameRect(PlaceInParent(chat.m_hWnd), RECT{5, 6, 75, 86}));

        // Kept aside because DestroyWindow clears m_hWnd, and the old handle is still needed to
        // see that the window is gone.
        const HWND window = chat.m_hWnd;
        EXPECT_TRUE(chat.DestroyWindow());
        EXPECT_EQ(chat.m_hWnd, nullptr);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(log_.Take(), std::vector<std::string>{"chatex released"});
        // With the control released, a call has no target and gives 0.
        EXPECT_EQ(chat.InvokeHelper(35, DISPATCH_METHOD, VT_BOOL), 0);
    }
    {
        // A wrapper that goes without DestroyWindow lets go of the control all the same.
        CChatWrapper chat;
        ASSERT_TRUE(chat.CreateControl(kStandInChatExId, nullptr, 0, RECT{0, 0, 10, 10}, &host_, 78));
        EXPECT_FALSE(IsWindowVisible(chat.m_hWnd));
    }
    // Read after the inner scope has closed, so the wrapper's destructor has already run.
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"chatex created", "chatex released"}));
}

TEST_F(ControlContainer, UnregisteredClassFailsCleanly)
{
    CUnknownWrapper wrapper;
    EXPECT_FALSE(
        wrapper.CreateControl(CUnknownWrapper::kUnknownId, nullptr, WS_VISIBLE, RECT{0, 0, 10, 10}, &host_, 5));
    EXPECT_EQ(wrapper.m_hWnd, nullptr);
    // A failed creation must leave no half-made child window in the host.
    EXPECT_EQ(GetWindow(host_.m_hWnd, GW_CHILD), nullptr);
    EXPECT_EQ(wrapper.InvokeHelper(1, DISPATCH_METHOD, VT_I4), 0);
    // In a template, the placeholder stays.
    CWnd placeholder;
    ASSERT_TRUE(
        placeholder.CreateEx(0, "STATIC", "place", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, host_.m_hWnd, HMENU(4003)));
    CDataExchange dx(&host_, FALSE);
    DDX_Control(&dx, 4003, wrapper);
    EXPECT_EQ(wrapper.m_hWnd, nullptr);
    EXPECT_EQ(GetDlgItem(host_.m_hWnd, 4003), placeholder.m_hWnd);
}

TEST_F(ControlContainer, ControlTakesThePlaceholdersRectIdAndOrder)
{
    CWnd before, placeholder, after;
    // The three siblings stand in the order they are created. A dialog's tab order follows that
    // order, so the control has to land between "before" and "after", not at either end.
    ASSERT_TRUE(before.CreateEx(0, "BUTTON", "before", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, host_.m_hWnd, HMENU(1)));
    ASSERT_TRUE(
        placeholder.CreateEx(0, "STATIC", "chat", WS_CHILD | WS_VISIBLE, 40, 50, 150, 170, host_.m_hWnd, HMENU(4003)));
    ASSERT_TRUE(after.CreateEx(0, "BUTTON", "after", WS_CHILD | WS_VISIBLE, 0, 30, 20, 20, host_.m_hWnd, HMENU(2)));
    const HWND placeholderWindow = placeholder.m_hWnd;
    CChatWrapper chat;
    CDataExchange dx(&host_, FALSE);
    DDX_Control(&dx, 4003, chat);
    ASSERT_NE(chat.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(placeholderWindow));
    EXPECT_EQ(GetDlgItem(host_.m_hWnd, 4003), chat.m_hWnd);
    // The placeholder's position and size turned into edges: 40 + 150 = 190 and 50 + 170 = 220.
    EXPECT_TRUE(SameRect(PlaceInParent(chat.m_hWnd), RECT{40, 50, 190, 220}));
    EXPECT_TRUE(IsWindowVisible(chat.m_hWnd));
    EXPECT_EQ(GetWindow(chat.m_hWnd, GW_HWNDPREV), before.m_hWnd);
    EXPECT_EQ(GetWindow(chat.m_hWnd, GW_HWNDNEXT), after.m_hWnd);
    // Bound already: a second exchange leaves it.
    DDX_Control(&dx, 4003, chat);
    EXPECT_EQ(GetDlgItem(host_.m_hWnd, 4003), chat.m_hWnd);
}

TEST_F(ControlContainer, CallsReachTheControlAndResultsAreCoerced)
{
    CChatWrapper chat;
    ASSERT_TRUE(chat.CreateControl(kStandInChatExId, nullptr, WS_VISIBLE, RECT{0, 0, 100, 100}, &host_, 77));
    // Drops the creation line, which is no part of the cases below.
    log_.Take();
    // The expected line reads: flags, member id in decimal, then the arguments in the caller's
    // order. A put of 0x12 is thus "chatex 4 18", since DISPATCH_PROPERTYPUT is 4 and
    // DISPATCH_METHOD is 1.
    struct Case {
        DISPID id;
        WORD flags;
        VARTYPE result;
        std::vector<DispArg> args;
        long expected;
        std::string line;
    };
    // Member 64 is asked for once as VT_I4 and once as VT_BOOL, and both must come back as 1,
    // although a true VARIANT_BOOL is -1.
    const std::vector<Case> cases = {
        {48, DISPATCH_METHOD, VT_BOOL, {DispArg::Long(-7), DispArg::Bool(TRUE)}, TRUE, "chatex 1 48 I4:-7 BOOL:1"},
        {64,
         DISPATCH_METHOD,
         VT_I4,
         {DispArg::Text("\xd5\xc5\xc8\xfd"), DispArg::Long(3)},
         1,
         "chatex 1 64 BSTR:\"\xd5\xc5\xc8\xfd\" I4:3"},
        {64, DISPATCH_METHOD, VT_BOOL, {DispArg::Text(nullptr), DispArg::Long(0)}, TRUE, "chatex 1 64 BSTR:null I4:0"},
        {0x12, DISPATCH_PROPERTYPUT, VT_EMPTY, {DispArg::Text("word")}, 0, "chatex 4 18 BSTR:\"word\""},
        {0x13, DISPATCH_PROPERTYPUT, VT_EMPTY, {DispArg::Short(-2)}, 0, "chatex 4 19 I2:-2"},
        // A result the control does not give is 0; so is every failed call.
        {41, DISPATCH_METHOD, VT_BOOL, {}, 0, "chatex 1 41"},
        {75, DISPATCH_METHOD, VT_BOOL, {DispArg::Long(5)}, 0, "chatex 1 75 I4:? !typemismatch"},
        {75, DISPATCH_METHOD, VT_BOOL, {}, 0, "chatex 1 75 !badparamcount"},
        {0x12, DISPATCH_METHOD, VT_I4, {DispArg::Text("x")}, 0, "chatex 1 18 !membernotfound"},
        {99, DISPATCH_METHOD, VT_I4, {}, 0, "chatex 1 99 !membernotfound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        long result = -1;
        // The arguments go in as a braced list, whose length is fixed when compiling, hence a
        // branch per count. A case with three arguments would need a branch of its own, as the
        // default sends the first two.
        switch (c.args.size()) {
        case 0: result = chat.InvokeHelper(c.id, c.flags, c.result); break;
        case 1: result = chat.InvokeHelper(c.id, c.flags, c.result, {c.args[0]}); break;
        default: result = chat.InvokeHelper(c.id, c.flags, c.result, {c.args[0], c.args[1]}); break;
        }
        EXPECT_EQ(result, c.expected);
        // Exactly one line per call, failed calls included.
        EXPECT_EQ(log_.TakeCalls(), std::vector<std::string>{c.line});
    }
}

TEST_F(ControlContainer, EventsReachTheOwnerByIdAndOthersAreIgnored)
{
    CChatWrapper chat, other;
    ASSERT_TRUE(chat.CreateControl(kStandInChatExId, nullptr, WS_VISIBLE, RECT{0, 0, 100, 100}, &host_, 77));
    ASSERT_TRUE(other.CreateControl(kStandInChatExId, nullptr, WS_VISIBLE, RECT{100, 0, 200, 100}, &host_, 88));
    // SendMessage returns after the window has handled the message, so clicks can be checked
    // without pumping messages.
    chat.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    chat.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 6));   // event 2: not in the table
    other.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(7, 8));  // another control's event 1
    EXPECT_EQ(host_.clicks, (std::vector<std::pair<long, long>>{{3, 4}}));
    // Once the control is gone, nothing more arrives and nothing breaks.
    chat.DestroyWindow();
    other.DestroyWindow();
    // The host outlives both controls, and their teardown must not add an event.
    EXPECT_EQ(host_.clicks.size(), 1u);
}
