// The main dialog's side of the seats' views, in a dialog of template 103 made in this process
// with its own first initialisation on the built skin: the views made and seated from the seat
// table, for a player and for a looker-on, a round played through the dialog's frame loop
// whose composed frames show each zuriz's head where its model has it, what a send that
// stalls inside a step lets in (nothing that changes a view until the step has ended), and a
// step or view timer that throws, after which the ticks, the view timers and the messages go on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameMessages.h"
#include "GameResources.h"
#include "KOMemBitmap.h"
#include "MapText.h"
#include "MessagePump.h"
#include "MsgFrame.h"
#include "SeatRules.h"
#include "SocketFixture.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// The application's seat table for a user at mySeat (4 and above: a looker-on), the seats
// of occupied filled.
void SeatTheTable(BYTE mySeat, const bool (&occupied)[4])
{
    theApp.m_mySeat = mySeat;
    theApp.m_watching = mySeat >= kSeatCount;
    theApp.m_online = theApp.m_watching;  // a player practises offline, a looker-on watches a table
    theApp.m_initialised = 1;             // no start-up window, no socket to open
    for (int i = 0; i < kSeatCount; ++i) {
        SeatInfo& seat = theApp.m_seats[i];
        seat = SeatInfo{};
        seat.seat = BYTE(i);
        seat.occupied = occupied[i];
        seat.displayPos = BYTE((i + 4 - mySeat % 4) % 4);
        if (occupied[i]) {
            std::snprintf(seat.name, sizeof seat.name, "player%d", i);
            std::snprintf(seat.nickname, sizeof seat.nickname, "Nick%d", i);
        }
    }
}

struct SeatingCase {
    const char* what;
    BYTE mySeat;
    bool occupied[4];
};

}  // namespace

TEST(ZurizDlgViews, TheSeatTableMakesAndSeatsTheFourViews)
{
    ASSERT_TRUE(UseGameResources());
    const SeatingCase cases[] = {
        {"a player at seat 1, seat 3 empty", 1, {true, true, true, false}},
        {"a looker-on watching seat 2", 6, {true, false, true, true}},
    };
    for (const SeatingCase& c : cases) {
        SeatTheTable(c.mySeat, c.occupied);
        CZurizDlg dialog;
        ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr)) << c.what;
        const int big = c.mySeat % 4;
        for (int i = 0; i < kSeatCount; ++i) {
            CZurizWnd* view = dialog.SeatView(i);
            ASSERT_NE(view, nullptr) << c.what << ", seat " << i;
            EXPECT_EQ(view->IsLocal(), i == big) << c.what << ", seat " << i;
            EXPECT_EQ(view->GetSeat(), i) << c.what;
            EXPECT_EQ(view->GetTeam(), 'C' + i) << c.what;
            EXPECT_EQ(view->GetDisplayPos(), (i + 4 - big) % 4) << c.what;
            EXPECT_EQ(view->GetState(), c.occupied[i] ? ZS_SEATED : ZS_EMPTY) << c.what << ", seat " << i;
            EXPECT_STREQ(view->GetName(), theApp.m_seats[i].name) << c.what;
        }
        EXPECT_EQ(dialog.SeatView(4), nullptr);
        dialog.DestroyWindow();
    }
}

// A seat number beyond the four, as a message may carry one, reaches no seat's view, avatar or
// board place, and seating a view there changes no seat.
TEST(ZurizDlgViews, ASeatBeyondTheFourReachesNoSeat)
{
    ASSERT_TRUE(UseGameResources());
    SeatTheTable(1, {true, true, true, true});
    CZurizDlg dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    CZurizWnd* seated[kSeatCount];
    for (int i = 0; i < kSeatCount; ++i) seated[i] = dialog.SeatView(i);
    // Never dereferenced: a check that fails puts the seats back before the dialog deletes them.
    CZurizWnd* const stray = reinterpret_cast<CZurizWnd*>(&seated);
    for (const int seat : {4, 5, 255, -1}) {
        dialog.SetSnake(seat, stray);
        for (int i = 0; i < kSeatCount; ++i) {
            EXPECT_EQ(dialog.SeatView(i), seated[i]) << "seat " << seat << " reached seat " << i;
            dialog.SetSnake(i, seated[i]);
        }
        EXPECT_EQ(dialog.SeatView(seat), nullptr) << seat;
        EXPECT_EQ(dialog.Avatar(seat), nullptr) << seat;
        EXPECT_EQ(dialog.ViewRect(seat), nullptr) << seat;
    }
    dialog.DestroyWindow();
}

namespace {

// The head sprites of the built skin are this green (the body's colour around black eyes);
// no board back, wall or mark uses it.
const WORD kHeadGreen = CKOMemBitmap::RGBTo565(RGB(60, 190, 80));

// Pixels of the head's green in the back buffer within the rectangle.
int GreenPixels(const CKOMemBitmap& frame, const RECT& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += frame.GetPixel565(x, y) == kHeadGreen;
    return n;
}

// Where a seat's head is drawn in the window: its view's head rectangle moved by the view's place.
RECT HeadInWindow(CZurizWnd* view)
{
    int x = 0, y = 0, w = 0, h = 0;
    view->GetHeadPixel(&x, &y, &w, &h);
    RECT place;
    view->GetViewRect(&place);
    return {place.left + x, place.top + y, place.left + x + w, place.top + y + h};
}

std::string WriteMap(const std::string& text)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "dialog_round" + std::to_string(GetCurrentProcessId()) + ".map";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return "";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST(ZurizDlgViews, ARoundThroughTheFrameLoopShowsEachHeadWhereItsModelHasIt)
{
    ASSERT_TRUE(UseGameResources());
    SeatTheTable(1, {true, true, true, true});
    CZurizDlg dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    // Each seat on its own board: five nodes heading right from (5, 6), free cells around.
    const std::string map = WriteMap(SimpleMap("", 5, 6, DIR_RIGHT, 5));
    ASSERT_FALSE(map.empty());
    for (int i = 0; i < kSeatCount; ++i) {
        ASSERT_TRUE(dialog.SeatView(i)->LoadMap(map.c_str())) << "seat " << i;
        ASSERT_TRUE(dialog.SeatView(i)->Go()) << "seat " << i;
    }
    DeleteFileA(map.c_str());
    CZurizWnd* own = dialog.SeatView(1);
    own->QueueTurn(DIR_UP, 0);

    // A cell is three passes of the speed gate, which passes every second step at normal speed:
    // twelve steps move each zuriz on, the own one turning up on the way.
    for (int frame = 0; frame < 4; ++frame) {
        dialog.StepViews(3);
        dialog.ComposeFrame(3 * dialog.TickPeriod(), true);
    }
    int x = -1, y = -1;
    own->GetHead(&x, &y);
    EXPECT_EQ(own->GetHeadSegment()->departure, DIR_UP) << "the queued turn was taken";
    EXPECT_LT(y, 6);
    for (int i = 0; i < kSeatCount; ++i) {
        CZurizWnd* view = dialog.SeatView(i);
        if (i != 1) {
            view->GetHead(&x, &y);
            EXPECT_GT(x, 5) << "seat " << i << " moved on its own";
        }
        const RECT head = HeadInWindow(view);
        RECT place;
        view->GetViewRect(&place);
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &head, &place) && EqualRect(&inside, &head)) << "seat " << i;
        // The head's cell shows the head; the cell two ahead of it, where no zuriz is, does not.
        EXPECT_GT(GreenPixels(dialog.BackBuffer(), head), (head.right - head.left) * (head.bottom - head.top) / 4)
            << "seat " << i;
        const int dx = view->GetHeadSegment()->departure == DIR_RIGHT ? 2 : 0;
        const int dy = view->GetHeadSegment()->departure == DIR_UP ? -2 : 0;
        const int w = head.right - head.left, h = head.bottom - head.top;
        const RECT ahead = {head.left + dx * w, head.top + dy * h, head.right + dx * w, head.bottom + dy * h};
        EXPECT_EQ(GreenPixels(dialog.BackBuffer(), ahead), 0) << "seat " << i;
    }
    dialog.DestroyWindow();
}

namespace {

// A view whose first frame step dispatches the game timer, as a send that stalls inside the
// step does; it counts how deep its steps nest.
class ReentrantView : public CZurizWnd {
public:
    CZurizDlg* dialog = nullptr;
    int depth = 0, deepest = 0, frames = 0;
    void OnFrame(int period) override
    {
        deepest = std::max(deepest, ++depth);
        if (++frames == 1) {
            Sleep(20);  // more than a tick period has passed when the timer comes
            dialog->SendMessage(WM_TIMER, CZurizDlg::kTimerGame);
        }
        CZurizWnd::OnFrame(period);
        --depth;
    }
};

}  // namespace

TEST(ZurizDlgViews, AGameTickInsideATickIsSkipped)
{
    ASSERT_TRUE(UseGameResources());
    SeatTheTable(1, {true, true, true, true});
    CZurizDlg dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    dialog.SetTickPeriod(1);
    auto* view = new ReentrantView;
    view->dialog = &dialog;
    delete dialog.SeatView(0);
    dialog.SetSnake(0, view);  // the dialog deletes it with the others
    Sleep(20);
    dialog.SendMessage(WM_TIMER, CZurizDlg::kTimerGame);
    EXPECT_GT(view->frames, 0);
    EXPECT_EQ(view->deepest, 1);
    dialog.DestroyWindow();
}

namespace {

// What reached the views, in order: each step's start and end, and each change made to a view
// from outside its step (its second, growth and trimming, its start, an item put on a cell).
std::vector<std::string> g_viewLog;
bool g_stepOpen = false;

// A view that logs its steps and changes, and draws nothing (its board has no map); the
// stalling one sends a frame too large for the socket's buffers from inside its first step, as
// a step's report does when the server stops reading. Another has its dialog's timers 3 and 5
// fire inside its first step; a throwing one throws once, in its step or its second, as one does
// that runs out of memory.
class LoggingView : public CZurizWnd {
public:
    CZurizDlg* stallOn = nullptr;   // the dialog whose send stalls, for the first step only
    CZurizDlg* timersOn = nullptr;  // the dialog whose timers fire inside the first step
    bool throwInStep = false, throwInSecond = false;
    bool own = false;
    bool IsLocal() override { return own; }
    void OnFrame(int) override
    {
        g_viewLog.push_back("step");
        if (CZurizDlg* dialog = std::exchange(timersOn, nullptr)) {
            dialog->SendMessage(WM_TIMER, CZurizDlg::kTimerSecond);
            dialog->SendMessage(WM_TIMER, CZurizDlg::kTimerBurning);
        }
        ThrowOnce(throwInStep);
        g_stepOpen = true;
        if (CZurizDlg* dialog = std::exchange(stallOn, nullptr)) {
            const std::string body(4 << 20, 'x');
            MsgFrame frame = BuildMsgFrame(0x2E0FF, 0, body.data(), body.size());
            dialog->SendGameMsg(reinterpret_cast<MsgHeader*>(frame.Data()));
        }
        g_stepOpen = false;
        g_viewLog.push_back("end");
    }
    void Animate(int) override {}
    void OnSecond(int) override
    {
        ThrowOnce(throwInSecond);
        g_viewLog.push_back("second");
    }
    static void ThrowOnce(bool& armed)
    {
        if (!std::exchange(armed, false))
            return;
        g_viewLog.push_back("throw");
        throw std::bad_alloc();
    }
    bool OnGo() override
    {
        g_viewLog.push_back("go");
        return false;  // stays as it is
    }
    bool Grow(int, int) override
    {
        g_viewLog.push_back("grow");
        return true;
    }
    bool Trim() override
    {
        g_viewLog.push_back("trim");
        return true;
    }
    bool SetCellItem(int, int, int) override
    {
        g_viewLog.push_back("cell");
        return true;
    }
};

// Logging views in place of the dialog's four, seat 1 the own one, each with its map placed;
// timers 3 and 5 only fire when a test sends them.
void SeatLoggingViews(CZurizDlg& dialog)
{
    dialog.KillTimer(CZurizDlg::kTimerSecond);
    dialog.KillTimer(CZurizDlg::kTimerBurning);
    for (int i = 0; i < kSeatCount; ++i) {
        auto* view = new LoggingView;
        view->own = i == 1;
        view->SetSeat(BYTE(i));
        view->SetState(ZS_MAP_PLACED);
        view->SetOwner(&dialog);
        delete dialog.SeatView(i);
        dialog.SetSnake(i, view);  // the dialog deletes it with the others
    }
}

// The application's socket connected to the server, the sink's handlers in place and the
// dialog the main window that they forward to: the server's end, or INVALID_SOCKET.
SOCKET ConnectTheDialog(CZurizDlg& dialog, Listener& server)
{
    theApp.m_socket.m_showErrors = FALSE;
    if (!theApp.m_socket.ConnectServer("127.0.0.1", server.Port(), FALSE))
        return INVALID_SOCKET;
    const SOCKET peer = server.Accept();
    theApp.m_sink.RegisterHandlers();
    theApp.m_pMainWnd = &dialog;
    return peer;
}

// An item put on seat 2's board, sent by the server; true once it waits whole in the socket.
bool SendAnItemPlaced(SOCKET peer)
{
    const GmBeanPlaced bean = {3, 4, PROP_ADD1, 2};
    const MsgFrame placed = BuildMsgFrame(GM_BEAN_PLACED, 0, &bean, sizeof bean);
    if (!SendBytes(peer, std::string(reinterpret_cast<const char*>(placed.Data()), placed.Size())))
        return false;
    const DWORD start = ::GetTickCount();
    while (theApp.m_socket.BytesAvailable() < int(placed.Size())) {
        if (::GetTickCount() - start >= 5000)
            return false;
        ::Sleep(1);
    }
    return true;
}

// The peer's reading starts once a stalled send has dispatched everything queued before it:
// the thread's timers come only when no other message waits.
HANDLE g_peerMayRead = nullptr;
bool g_releasedInsideStep = false;
void CALLBACK LetThePeerRead(HWND, UINT, UINT_PTR, DWORD)
{
    if (::WaitForSingleObject(g_peerMayRead, 0) == WAIT_OBJECT_0)
        return;
    g_releasedInsideStep = g_stepOpen;
    // The game message's read notification may still be on its way from the system: this
    // one stands for it.
    theApp.m_socket.OnReceive(0);
    ::SetEvent(g_peerMayRead);
}

}  // namespace

// A send inside a step stalls while the server does not read; timers 3 and 5 and the
// countdown's last tick fire and a game message arrives meanwhile. Each changes the views once,
// after the step has ended.
TEST(ZurizDlgViews, TimersAndMessagesDuringAStalledStepChangeTheViewsAfterIt)
{
    ASSERT_TRUE(UseGameResources());
    ASSERT_TRUE(AfxSocketInit());
    SeatTheTable(1, {true, true, true, true});
    CZurizDlg dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    SeatLoggingViews(dialog);
    auto* own = static_cast<LoggingView*>(dialog.SeatView(1));
    own->SetFlags(ZF_BURNING);

    Listener server;
    const SOCKET peer = ConnectTheDialog(dialog, server);
    ASSERT_NE(peer, INVALID_SOCKET);
    // Armed only now: the connect's wait runs the game timer, and a step there would take the
    // one stall.
    own->stallOn = &dialog;
    const int small = 4096;
    ::setsockopt(theApp.m_socket.m_hSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    // In the socket before the step begins.
    ASSERT_TRUE(SendAnItemPlaced(peer));

    g_viewLog.clear();
    g_releasedInsideStep = false;
    g_peerMayRead = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread reader([peer] {
        ::WaitForSingleObject(g_peerMayRead, 10000);
        ReadToClose(peer, 20000);
    });
    dialog.PostMessage(WM_TIMER, CZurizDlg::kTimerSecond);
    dialog.PostMessage(WM_TIMER, CZurizDlg::kTimerBurning);
    dialog.ShowCountdownPicture(0);
    dialog.PostMessage(WM_TIMER, CZurizDlg::kTimerCountdown);
    const UINT_PTR release = ::SetTimer(nullptr, 0, 10, LetThePeerRead);
    dialog.SetTickPeriod(1);
    ::Sleep(5);  // a step is due
    dialog.SendMessage(WM_TIMER, CZurizDlg::kTimerGame);

    const std::vector<std::string> changes = {"second", "second", "second", "second", "grow", "trim",
                                              "go",     "go",     "go",     "go",     "cell"};
    auto changesSeen = [&] {
        return size_t(std::count_if(g_viewLog.begin(), g_viewLog.end(),
                                    [](const std::string& e) { return e != "step" && e != "end"; })) >= changes.size();
    };
    PumpUntil(changesSeen, 10000);
    ::KillTimer(nullptr, release);
    ::SetEvent(g_peerMayRead);
    theApp.m_socket.Close();
    reader.join();
    ::CloseHandle(g_peerMayRead);
    theApp.m_pMainWnd = nullptr;

    EXPECT_TRUE(g_releasedInsideStep) << "the send did not stall";
    // Nothing between a step's start and its end; every change once, in the order it came.
    std::vector<std::string> seen;
    bool inStep = false;
    for (const std::string& entry : g_viewLog) {
        if (entry == "step" || entry == "end") {
            inStep = entry == "step";
            continue;
        }
        EXPECT_FALSE(inStep) << entry << " inside a step";
        seen.push_back(entry);
    }
    EXPECT_EQ(seen, changes);
    dialog.DestroyWindow();
}

namespace {

struct ThrowCase {
    const char* what;
    bool inStep;                       // else in seat 0's second, the first deferred timer's work
    std::vector<std::string> changes;  // what reaches the views after the throw, in order
};

}  // namespace

// Timers 3 and 5 fire inside a step, and the step or the second that it defers throws; the
// window procedure reports it. The next tick runs each timer that has not run yet once, as
// after any view work, steps the views again, and lets through the message that has waited in
// the socket since the throw.
TEST(ZurizDlgViews, AfterViewWorkThatThrowsTheTicksTimersAndMessagesGoOn)
{
    ASSERT_TRUE(UseGameResources());
    ASSERT_TRUE(AfxSocketInit());
    const ThrowCase cases[] = {
        {"a step", true, {"second", "second", "second", "second", "grow", "trim", "cell"}},
        {"a deferred timer", false, {"grow", "trim", "cell"}},
    };
    for (const ThrowCase& c : cases) {
        SeatTheTable(1, {true, true, true, true});
        CZurizDlg dialog;
        ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr)) << c.what;
        SeatLoggingViews(dialog);
        auto* own = static_cast<LoggingView*>(dialog.SeatView(1));
        own->SetFlags(ZF_BURNING);
        Listener server;
        const SOCKET peer = ConnectTheDialog(dialog, server);
        ASSERT_NE(peer, INVALID_SOCKET) << c.what;
        // Armed only now, with the boxes recorded: the game timer already runs, and a tick that
        // the connect's wait dispatched would take the first step, its timers and its throw,
        // whose box nobody would answer.
        BoxRecorder boxes;
        own->timersOn = &dialog;
        own->throwInStep = c.inStep;
        static_cast<LoggingView*>(dialog.SeatView(0))->throwInSecond = !c.inStep;

        g_viewLog.clear();
        dialog.SetTickPeriod(1);
        ::Sleep(5);  // a step is due
        dialog.SendMessage(WM_TIMER, CZurizDlg::kTimerGame);
        ASSERT_EQ(BoxRecorder::boxes.size(), 1u) << c.what << ": the error box";
        EXPECT_TRUE(BoxRecorder::boxes[0].style & MB_ICONSTOP) << c.what;
        ASSERT_TRUE(SendAnItemPlaced(peer)) << c.what;
        ::Sleep(5);
        dialog.SendMessage(WM_TIMER, CZurizDlg::kTimerGame);
        PumpUntil([] { return std::count(g_viewLog.begin(), g_viewLog.end(), "cell") > 0; }, 5000);
        theApp.m_socket.Close();
        theApp.m_pMainWnd = nullptr;

        const auto thrown = std::find(g_viewLog.begin(), g_viewLog.end(), "throw");
        ASSERT_NE(thrown, g_viewLog.end()) << c.what;
        std::vector<std::string> changes;
        std::copy_if(thrown + 1, g_viewLog.end(), std::back_inserter(changes),
                     [](const std::string& e) { return e != "step" && e != "end"; });
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_GT(std::count(thrown + 1, g_viewLog.end(), "step"), 0) << c.what << ": no step after the throw";
        EXPECT_EQ(BoxRecorder::boxes.size(), 1u) << c.what;
        dialog.DestroyWindow();
    }
}
