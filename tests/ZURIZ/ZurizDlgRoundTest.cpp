// The main dialog's round: the game keys, getting ready, the countdown, throws and their hits,
// and the handlers of the other seats' and the server's messages, on a dialog window of
// template 103 whose four seats hold recording views, and the server's closes during and after
// a round from a loopback peer. The map-file failures end the program:
// each runs in a child copy of this program (the disabled MapDataChild case).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CStatusDlg.h"
#include "EffectSlots.h"
#include "GameResources.h"
#include "Hashes.h"
#include "GameMessages.h"
#include "MessageBoxRecorder.h"
#include "MessagePump.h"
#include "MsgFrame.h"
#include "PropEffect.h"
#include "ReadLaunchRecord.h"
#include "RunProgram.h"
#include "SocketFixture.h"
#include "TempFolder.h"
#include "TestLog.h"
#include "TestProgram.h"
#include "ViewFixture.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

// The bit that marks a message id as the server's form. Message() fills in the header's extra
// field when the bit is set, and Server() strips it from the id in WPARAM while the header in the
// message bytes keeps it.
constexpr DWORD S = kServerForm;

// A view that also records what the dialog asks of it.
class RoundView : public TestView {
public:
    using TestView::TestView;
    // Records the call and does not pass it to the base view, so a key press moves nothing on the
    // board. Direction 2 with a nonzero leftRight is kept as "turn 2 lr", with zero as "turn 2".
    void QueueTurn(int direction, int leftRight) override
    {
        calls.push_back("turn " + std::to_string(direction) + (leftRight ? " lr" : ""));
    }
    void ShowEffect(int item, int count) override
    {
        calls.push_back("show " + std::to_string(item) + " " + std::to_string(count));
    }
    // Keeps the record's kind, seconds and self as text, so 13, 5 and 1 become "effect 13 5 1". It
    // returns true without calling the base, so the dialog sees the effect as accepted while the
    // board stays as it was.
    bool AddEffect(const EffectRecord* record) override
    {
        calls.push_back("effect " + std::to_string(record->kind) + " " + std::to_string(record->seconds) + " " +
                        std::to_string(record->self));
        return true;
    }
    void SendDeath() override { calls.push_back("death"); }
    void SendHead() override { calls.push_back("head"); }
    void SetTurnGrace(int ticks) override { calls.push_back("grace " + std::to_string(ticks)); }
    void OnEffectEnd(int item) override { calls.push_back("end " + std::to_string(item)); }
    std::vector<std::string> calls;
};

// The dialog with its ways out replaced: messages and sounds go into lists instead of to the
// socket and the speaker. Tests compare those lists in order, so a handler that sends or plays
// twice is noticed.
class RoundDialog : public CZurizDlg {
public:
    // Round declares its views after the dialog, so they are already destroyed when this runs. The
    // seats' pointers are cleared here, before the base destructor, so that it finds no pointers
    // to dead views.
    ~RoundDialog() override
    {
        for (int i = 0; i < 4; ++i) SetSnake(i, nullptr);
    }
    // Copies the body out, since the message belongs to the caller and may be gone when a test
    // looks at it. TRUE tells the dialog that the send succeeded.
    BOOL SendGameMsg(MsgHeader* message) override
    {
        // The header's size depends on the id's form, so the start of the body has to be worked
        // out from the id and not from a fixed structure size.
        const BYTE* body = reinterpret_cast<const BYTE*>(message) + MsgHeaderSize(message->id);
        sent.push_back({message->id, std::vector<BYTE>(body, body + message->length)});
        return TRUE;
    }
    void PlaySoundEvent(int event, BOOL) override { sounds.push_back(event); }
    std::vector<DWORD> SentIds() const
    {
        std::vector<DWORD> ids;
        for (const SentMessage& m : sent) ids.push_back(m.id);
        return ids;
    }
    std::vector<SentMessage> sent;
    std::vector<int> sounds;
    using CZurizDlg::OnPeerEffectEnd;

protected:
    // Calls CDialog's version by name and so skips CZurizDlg's own initialisation. What the tests
    // need of it, such as button images, seats and views, is set up by RoundTest::Seat instead.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        return TRUE;
    }
};

// A whole message: the header of its id's form, then the body.
std::vector<BYTE> Message(DWORD id, DWORD extra, const void* body, size_t length)
{
    // The vector starts zeroed, so header fields that are not set below read as 0. The pointers
    // taken from it stay valid because it is not resized afterwards.
    std::vector<BYTE> bytes(MsgHeaderSize(id) + length);
    auto* head = reinterpret_cast<MsgHeader*>(bytes.data());
    head->id = id;
    head->length = DWORD(length);
    // The extra argument has an effect for server-form ids only; the peer messages in these tests
    // pass 0 for it.
    if (id & S)
        head->extra = extra;
    // A message without a body passes a null pointer and length 0, which must not reach memcpy.
    if (length)
        std::memcpy(bytes.data() + MsgHeaderSize(id), body, length);
    return bytes;
}
// Sends the structure byte for byte, so Body must be a plain structure laid out as the message is.
// Its size becomes the header's length, and bodies with a variable tail have to use the overload
// with pointer and length.
template <class Body>
std::vector<BYTE> Message(DWORD id, DWORD extra, const Body& body)
{
    return Message(id, extra, &body, sizeof body);
}

// One text serves as the file on disk, the source of the announced checksum and the board loaded
// into the views, so that the three agree unless a test changes one of them.
const std::string kMap = SimpleMap();

// The dialog window and the four seats' views of one case.
struct Round {
    // The destructor's body runs before the members go, so the window is destroyed while its views
    // and button images still exist. Leaving it to the dialog's own destructor would be too late,
    // since the dialog is declared first and destroyed last.
    ~Round()
    {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
    RoundDialog dialog;
    RoundView views[4];
    CKOMemBitmap strips[CZurizDlg::kButtonCount];  // four frames each, so that the buttons can be disabled
};

// A dialog with four occupied seats and the user at mySeat (4 and above: a looker-on), in a
// program folder of its own.
class RoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseGameResources()); }
    // Table tests call this at the end of each case and the framework calls it once more after the
    // test, so it must stand being run twice. That is why the startup window's pointer is set to
    // null after the delete.
    void TearDown() override
    {
        round.reset();
        // A map fetch leaves this window behind in the application object, which outlives the
        // test. Without the removal the next case would start with the window of the one before.
        if (theApp.m_startupWindow) {
            theApp.m_startupWindow->DestroyWindow();
            delete theApp.m_startupWindow;
            theApp.m_startupWindow = nullptr;
        }
        SetMessageBoxHandler(nullptr);
    }

    // Builds a fresh case: the application's globals, a map file on disk, the dialog window, its
    // buttons and the four views. Table tests call it once per case, and anything a case changes
    // in the globals, such as a key binding, has to be changed after it.
    void Seat(BYTE mySeat, bool online = true)
    {
        MessageBoxRecorder::Texts().clear();
        SetMessageBoxHandler(MessageBoxRecorder::Record);
        lstrcpynA(theApp.m_programFolder, folder.path.c_str(), MAX_PATH);
        theApp.m_mySeat = mySeat;
        // Numbers from 4 up are lookers-on, who watch the seat given by the remainder: 5 watches
        // seat 1.
        theApp.m_watching = mySeat > 3;
        theApp.m_online = online;
        theApp.m_lastTarget = -1;
        std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
        for (int i = 0; i < 4; ++i) {
            SeatInfo& info = theApp.m_seats[i];
            info = {};
            lstrcpynA(info.name, ("seat" + std::to_string(i)).c_str(), sizeof info.name);
            info.seat = BYTE(i);
            info.occupied = 1;
            // Turns the table so that the own or watched seat is at position 0. With mySeat 1,
            // seats 1, 2, 3 and 0 get positions 0, 1, 2 and 3. The added 4 keeps the difference
            // from going negative, as for seat 0 with mySeat 3, which gives position 1.
            info.displayPos = BYTE((i + 4 - mySeat % 4) % 4);
        }
        CreateDirectoryA((folder / "Map").c_str(), nullptr);
        WriteFileText(folder / "Map\\0001.map", kMap);
        // The old round goes first. Assigning alone would build the new dialog while the old one
        // and its window still existed.
        round.reset();
        round = std::make_unique<Round>();
        ASSERT_TRUE(round->dialog.Create(CZurizDlg::kTemplateId, nullptr));
        for (int b = 0; b < CZurizDlg::kButtonCount; ++b) {
            round->strips[b].Create(40, 10);
            round->dialog.GetButton(CZurizDlg::Button(b)).SetImage(&round->strips[b], 4);
        }
        // Starts disabled, so that a test finding it enabled later knows that a map announcement
        // or a map file did it.
        round->dialog.GetButton(CZurizDlg::kGameStart).SetEnabled(FALSE);
        round->dialog.SetMySeat(mySeat);
        for (int i = 0; i < 4; ++i) {
            RoundView& v = round->views[i];
            // The view of the own seat is the local one; for a looker-on it is the view of the
            // watched seat, and the next line marks each view's recorder as a looker-on's.
            v.local = i == mySeat % 4;
            v.recorder.lookerOn = mySeat > 3;
            v.SetSeat(BYTE(i));
            v.SetDisplayPos(theApp.m_seats[i].displayPos);
            // Seats 0 to 3 get teams C, D, E and F, so no two are team mates unless a test puts
            // them together.
            v.SetTeam(BYTE('C' + i));
            v.SetState(ZS_SEATED);
            round->dialog.SetSnake(i, &v);
        }
        // Turns the game keys on, as the item bar does when it gets the focus. The message is
        // handed over directly because no message loop runs here; the "keys off" case sends the
        // opposite one the same way.
        MSG focus = {round->dialog.m_hWnd, WM_PROPBAR_FOCUS, 0, 0, 0, {}};
        round->dialog.PreTranslateMessage(&focus);
    }
    // For a looker-on this is the watched seat's view, not one of the user's own.
    RoundView& Own() { return round->views[theApp.m_mySeat % 4]; }

    // The map placed on the seat's board, playing when asked.
    void Place(int seat, bool playing = true)
    {
        LoadViewMap(round->views[seat], kMap);
        // Loading leaves the board with its map placed and still; Go() starts it. A failed
        // assertion here leaves this helper only, and the calling test runs on with the failure
        // recorded.
        if (playing) {
            ASSERT_TRUE(round->views[seat].Go());
        }
    }
    // Sends the announcement with extra 1, meaning it was granted. Checksum 0 makes the dialog
    // take whatever file is there, and another value that does not match makes it ask the server
    // for the map. Mode 1 is what a round under way announces.
    void AnnounceMap(int number, DWORD checksum, BYTE mode)
    {
        GmMapInfo info = {};
        info.mapNumber = WORD(number);
        info.checksum = checksum;
        info.mode = mode;
        Server(Message(GM_MAP_INFO | S, 1, info));
    }
    // Delivers a message as one from another player. SendMessage returns after the handler has
    // finished, so a temporary vector lives long enough as the argument.
    void Peer(const std::vector<BYTE>& message)
    {
        round->dialog.SendMessage(WM_GAME_PEER, reinterpret_cast<const MsgHeader*>(message.data())->id,
                                  LPARAM(message.data()));
    }
    // WPARAM carries the id without the server bit, while the bytes behind LPARAM keep it, so a
    // handler can still read the header in its server form.
    void Server(const std::vector<BYTE>& message)
    {
        round->dialog.SendMessage(WM_GAME_SERVER, reinterpret_cast<const MsgHeader*>(message.data())->id & ~S,
                                  LPARAM(message.data()));
    }
    // Sends one game key and returns the dialog's answer: 0 when the key was taken, 1 when the
    // dialog left it alone.
    LRESULT Key(WPARAM key, bool ctrl = false)
    {
        BYTE state[256] = {};
        GetKeyboardState(state);
        // The high bit, 0x80, marks a key as held down in the thread's key table. Ctrl is written
        // in both cases, so a key really held on the keyboard cannot disturb the test, and it is
        // cleared again after the message.
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(state);
        const LRESULT result = round->dialog.SendMessage(WM_GAME_KEY, key, 0);
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
        return result;
    }
    bool Enabled(CZurizDlg::Button b) { return round->dialog.GetButton(b).IsEnabled() != FALSE; }
    // Packs the snapshot, state, pending growth and speed into one string, so that a single
    // comparison before and after shows whether a message changed the board.
    std::string Board(int seat)
    {
        size_t size = 0;
        auto bytes = round->views[seat].WriteSnapshot(&size);
        return std::string(reinterpret_cast<const char*>(bytes.get()), size) + char(round->views[seat].GetState()) +
               std::to_string(round->views[seat].GetPending()) + char(round->views[seat].GetSpeed());
    }

    TempFolder folder;
    std::unique_ptr<Round> round;
};

// --- Keys --------------------------------------------------------------------------------------

TEST_F(RoundTest, GameKeysActInTheirOrder)
{
    struct Case {
        const char* name;
        WPARAM key;
        bool ctrl;
        BYTE mySeat;
        std::function<void()> adjust;
        LRESULT result;
        std::vector<std::string> turns;
        std::vector<DWORD> sent;
    };
    // Takes back the focus that Seat gave. The game keys are then off and the dialog answers 1.
    const auto keysOff = [this] {
        MSG blur = {round->dialog.m_hWnd, WM_PROPBAR_BLUR, 0, 0, 0, {}};
        round->dialog.PreTranslateMessage(&blur);
    };
    // With checksum 0 no map is fetched, and the announcement enables the start button, which the
    // start keys depend on.
    const auto announce = [this] { AnnounceMap(1, 0, 0); };
    // A binding can hold a modifier in its high byte: 0x1100 + VK_LEFT is the code of Ctrl, 0x11,
    // above that of the arrow. Ctrl with the arrow then finds this entry and gives "turn 3", while
    // the plain entry for the arrow does not match as long as Ctrl is down.
    const Case cases[] = {
        {"keys off", VK_LEFT, false, 0, keysOff, 1, {}, {}},
        {"left", VK_LEFT, false, 0, {}, 0, {"turn 1"}, {}},
        {"right", VK_RIGHT, false, 0, {}, 0, {"turn 3"}, {}},
        {"up", VK_UP, false, 0, {}, 0, {"turn 0"}, {}},
        {"down, left and right only",
         VK_DOWN,
         false,
         0,
         [] { theApp.m_keys[kKeyOnlyLeftRight] = 1; },
         0,
         {"turn 2 lr"},
         {}},
        {"left and right only is exactly 1",
         VK_DOWN,
         false,
         0,
         [] { theApp.m_keys[kKeyOnlyLeftRight] = 2; },
         0,
         {"turn 2"},
         {}},
        {"looker-on", VK_LEFT, false, 5, {}, 1, {}, {}},
        {"bound twice: the earlier entry",
         VK_LEFT,
         false,
         0,
         [] { theApp.m_keys[kKeyProp] = VK_LEFT; },
         0,
         {"turn 1"},
         {}},
        {"salvage key, salvage enabled",
         VK_F3,
         false,
         0,
         [this] { round->dialog.GetButton(CZurizDlg::kSalvage).SetEnabled(TRUE); },
         0,
         {},
         {GM_SALVAGE}},
        {"salvage key, salvage disabled",
         VK_F3,
         false,
         0,
         [this] { round->dialog.GetButton(CZurizDlg::kSalvage).SetEnabled(FALSE); },
         0,
         {},
         {}},
        {"enter starts", VK_RETURN, false, 0, announce, 0, {}, {GM_READY}},
        {"start key starts", VK_F2, false, 0, announce, 0, {}, {GM_READY}},
        {"enter with the start disabled", VK_RETURN, false, 0, {}, 0, {}, {}},
        {"ctrl and enter does not start", VK_RETURN, true, 0, announce, 0, {}, {}},
        {"ctrl and a bound key", VK_LEFT, true, 0, {}, 0, {}, {}},
        {"a key bound with ctrl",
         VK_LEFT,
         true,
         0,
         [] { theApp.m_keys[kKeyRight] = 0x1100 + VK_LEFT; },
         0,
         {"turn 3"},
         {}},
        {"unbound key is taken", 'Z', false, 0, {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(c.mySeat);
        Place(c.mySeat % 4, false);
        // Runs after Seat, which puts the default keys and buttons back and would undo the change.
        if (c.adjust)
            c.adjust();
        EXPECT_EQ(Key(c.key, c.ctrl), c.result);
        EXPECT_EQ(Own().calls, c.turns);
        EXPECT_EQ(round->dialog.SentIds(), c.sent);
        TearDown();
    }
}

TEST_F(RoundTest, ItemKeysThrowTheFrontItemAtPlayingSeats)
{
    struct Case {
        const char* name;
        WPARAM key;
        int propType;
        bool ownPlaying, targetPlaying;
        int lastTarget;
        std::vector<BYTE> thrown;  // thrower, target, item; empty: nothing thrown
    };
    // The number kept as last target is that of the key, not of the seat. By position with own
    // seat 1, key '1' is number 0 and hits seat 1, and key '2' is number 1 and hits seat 2. By
    // seat, key '3' is number 2 and hits seat 2. It is kept even when the throw does not happen.
    const Case cases[] = {
        {"user key by seat", '3', 0, true, true, 2, {1, 2, PROP_SPEEDUP}},
        {"user key by position: User0 is the own seat", '1', 1, true, true, 0, {1, 1, PROP_SPEEDUP}},
        {"user key by position 1", '2', 1, true, true, 1, {1, 2, PROP_SPEEDUP}},
        {"own zuriz not playing: the target is still kept", '3', 0, false, true, 2, {}},
        {"target not playing", '3', 0, true, false, 2, {}},
        {"the last target's key", VK_SPACE, 0, true, true, 3, {1, 3, PROP_SPEEDUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(1);
        theApp.m_keys[kKeyPropType] = DWORD(c.propType);
        Place(1, c.ownPlaying);
        for (int s : {0, 2, 3}) Place(s, c.targetPlaying);
        if (c.key == VK_SPACE)
            theApp.m_lastTarget = 3;
        // The first item pushed is at the front. A throw uses it up and brings PROP_FLASH forward,
        // so the front item tells afterwards whether anything was thrown.
        round->dialog.PushItem(PROP_SPEEDUP);
        round->dialog.PushItem(PROP_FLASH);
        EXPECT_EQ(Key(c.key), 0);
        EXPECT_EQ(theApp.m_lastTarget, c.lastTarget);
        if (c.thrown.empty()) {
            EXPECT_TRUE(round->dialog.sent.empty());
            EXPECT_EQ(round->dialog.FlyingEffectCount(), 0u);
            EXPECT_EQ(round->dialog.PropBar().Front(), PROP_SPEEDUP);
        } else {
            ASSERT_EQ(round->dialog.sent.size(), 1u);
            const auto use = round->dialog.sent[0].As<GmUseItem>();
            EXPECT_EQ(round->dialog.sent[0].id, GM_USE_ITEM);
            EXPECT_EQ(std::vector<BYTE>({use.thrower, use.target, use.item}), c.thrown);
            EXPECT_EQ(round->dialog.FlyingEffectCount(), 1u);
            EXPECT_EQ(round->dialog.PropBar().Front(), PROP_FLASH);
        }
        TearDown();
    }
}

TEST_F(RoundTest, PropKeyRotatesTheItemBar)
{
    Seat(0);
    // With two items on the bar one press brings the second to the front, without throwing
    // anything.
    round->dialog.PushItem(PROP_SPEEDUP);
    round->dialog.PushItem(PROP_FLASH);
    EXPECT_EQ(Key('S'), 0);
    EXPECT_EQ(round->dialog.PropBar().Front(), PROP_FLASH);
}

// The application's send puts each item the local zuriz takes onto the bar; a burnt cell's
// report (16 and above) is no item.
TEST_F(RoundTest, TakenItemsGoOntoTheItemBarWhenTheirReportIsSent)
{
    Seat(0);
    // The application's own send is under test here, not the dialog's recorder, and it finds the
    // item bar through this pointer. The pointer is set back to null below, before the dialog goes
    // away.
    theApp.m_mainDlg = &round->dialog;
    std::vector<BYTE> flash = Message(GM_ITEM_TAKEN, 0, GmItemTaken{0, PROP_FLASH, 10, 6});
    // The shift puts the cell's kind into the high four bits, so the byte is 16 or more and cannot
    // be mistaken for an item.
    std::vector<BYTE> burnt = Message(GM_ITEM_TAKEN, 0, GmItemTaken{0, BYTE(CELL_WALL << 4), 11, 6});
    theApp.SendGameMsg(reinterpret_cast<MsgHeader*>(flash.data()));
    theApp.SendGameMsg(reinterpret_cast<MsgHeader*>(burnt.data()));
    theApp.m_mainDlg = nullptr;
    EXPECT_EQ(round->dialog.PropBar().Count(), 1);
    EXPECT_EQ(round->dialog.PropBar().Front(), PROP_FLASH);
}

// --- Getting ready, the round start and the countdown ------------------------------------------

TEST_F(RoundTest, StartLoadsTheMapAndReportsReadyOnlyWhenTheMapIsRight)
{
    struct Case {
        const char* name;
        std::string file;  // Map\0001.map once the map was announced
        bool checked;      // the announcement carries the checksum of the announced map
        bool ready;
    };
    const Case cases[] = {
        {"matching map", kMap, true, true},
        {"a map that differs from the announcement", kMap + "\r\n", true, false},
        {"a map that does not load", "[Maps]\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0);
        // The announcement is made while the right file is still on disk, so nothing is fetched
        // and the start is enabled. The file is replaced after that, which leaves the start
        // command to find the difference by itself.
        AnnounceMap(1, c.checked ? HashBytes32(kMap.data(), int(kMap.size())) : 0, 0);
        WriteFileText(folder / "Map\\0001.map", c.file);
        EXPECT_TRUE(Enabled(CZurizDlg::kGameStart));
        EXPECT_TRUE(Enabled(CZurizDlg::kGroupA));
        EXPECT_FALSE(Enabled(CZurizDlg::kSalvage));
        round->dialog.sent.clear();
        // An item left on the bar shows whether getting ready empties it: the front reads 0
        // afterwards.
        round->dialog.PushItem(PROP_FLASH);
        round->dialog.SendMessage(WM_COMMAND, 4055, 0);
        // The team buttons go off as soon as the start is asked for, even if the map then turns
        // out to be wrong.
        EXPECT_FALSE(Enabled(CZurizDlg::kGroupA));
        EXPECT_FALSE(Enabled(CZurizDlg::kGroupB));
        EXPECT_FALSE(Enabled(CZurizDlg::kGroupF));
        if (c.ready) {
            ASSERT_EQ(round->dialog.SentIds(), std::vector<DWORD>{GM_READY});
            const auto ready = round->dialog.sent[0].As<GmReady>();
            EXPECT_EQ(ready.seat, 0);
            // The start index into the beans is below 100, and the own view must hold the number
            // that was sent, since the other players place this seat's beans by it.
            EXPECT_LT(ready.beanStart, 100);
            EXPECT_EQ(Own().GetBeanIndex(), ready.beanStart);
            EXPECT_TRUE(Own().IsReady());
            EXPECT_FALSE(Enabled(CZurizDlg::kGameStart));
            EXPECT_EQ(round->dialog.PropBar().Front(), 0u);
            EXPECT_TRUE(MessageBoxRecorder::Texts().empty());
        } else {
            EXPECT_TRUE(round->dialog.sent.empty());
            EXPECT_EQ(MessageBoxRecorder::Texts(), std::vector<std::string>{"加载地图文件失败"});
        }
        TearDown();
    }
}

TEST_F(RoundTest, TheRoundStartCountsDownAndThenEverySeatedZurizGoes)
{
    Seat(0);
    AnnounceMap(1, 0, 0);
    // An empty seat must be passed over twice: it gets no map when the round starts and does not
    // go when the countdown ends.
    round->views[3].SetState(ZS_EMPTY);
    Server(Message(GM_READY | S, 0, nullptr, 0));
    EXPECT_TRUE(Enabled(CZurizDlg::kSalvage));
    EXPECT_EQ(round->dialog.CountdownIndex(), 3);
    for (int seat : {0, 1, 2}) EXPECT_EQ(round->views[seat].GetState(), ZS_MAP_PLACED);
    EXPECT_TRUE(theApp.IsGaming());
    // The countdown stands at 3 after the start and reaches 0 after three ticks. Four sounds have
    // then been played, 30 three times and 18 last, and the seats still wait.
    for (int i = 0; i < 3; ++i) round->dialog.CountdownTick();
    EXPECT_EQ(round->dialog.CountdownIndex(), 0);
    EXPECT_EQ(round->dialog.sounds, (std::vector<int>{30, 30, 30, 18}));
    for (int seat : {0, 1, 2}) EXPECT_FALSE(round->views[seat].IsPlaying());
    // The fourth tick takes the countdown from 0 to -1 and sets the seated views going. A further
    // tick at -1 must do nothing, which the unchanged number of sounds shows.
    round->dialog.CountdownTick();
    EXPECT_EQ(round->dialog.CountdownIndex(), -1);
    for (int seat : {0, 1, 2}) EXPECT_TRUE(round->views[seat].IsPlaying());
    EXPECT_EQ(round->views[3].GetState(), ZS_EMPTY);
    round->dialog.CountdownTick();
    EXPECT_EQ(round->dialog.sounds.size(), 4u);
}

TEST_F(RoundTest, ARoundStartOnADifferentMapReportsThePlayersDeath)
{
    for (BYTE mySeat : {BYTE(0), BYTE(4)}) {
        SCOPED_TRACE(mySeat);
        Seat(mySeat);
        // The checksum does not match the file, so the announcement already asks for the map. That
        // request is cleared away, and the round start then meets a map that is still wrong.
        AnnounceMap(1, 12345, 0);
        round->dialog.sent.clear();
        const long logBefore = ErrorLogSize();
        Server(Message(GM_READY | S, 0, nullptr, 0));
        EXPECT_EQ(round->dialog.CountdownIndex(), -1);
        // A player who cannot take part reports a death, logs a record and gets one box. A
        // looker-on has no zuriz in the round, so nothing is reported and no box appears.
        if (mySeat == 0) {
            EXPECT_EQ(Own().calls, std::vector<std::string>{"death"});
            EXPECT_NE(ErrorLogSince(logBefore).find("行数: 1142"), std::string::npos);
            EXPECT_EQ(MessageBoxRecorder::Texts().size(), 1u);
        } else {
            EXPECT_TRUE(Own().calls.empty());
            EXPECT_TRUE(MessageBoxRecorder::Texts().empty());
        }
        TearDown();
    }
}

TEST_F(RoundTest, GameOverStopsTheSeatsAndGivesTheResults)
{
    Seat(0);
    Place(0);
    Place(1);
    // Three lists by seat: total scores, results and kinds. Seat 1 thus gets total -1, seat 0 gets
    // result 0 and kind 1, and seat 2 gets its kind although no map was placed on it.
    GmGameOver over = {{2, -1, 0, 0}, {0, 1, -1, -1}, {1, 2, 0, 0}};
    Server(Message(GM_GAME_OVER | S, 0, over));
    // The own zuriz sends its last head position, and does so once.
    EXPECT_EQ(Own().calls, std::vector<std::string>{"head"});
    // Stopped, then given their results.
    EXPECT_EQ(round->views[0].GetState(), ZS_RESULT);
    EXPECT_EQ(round->views[1].GetState(), ZS_RESULT);
    EXPECT_EQ(round->views[0].GetKind(), 1);
    EXPECT_EQ(round->views[2].GetKind(), 0);
    EXPECT_EQ(round->views[1].GetTotalScore(), -1);
    EXPECT_EQ(round->views[0].GetResult(), 0);
    EXPECT_EQ(round->dialog.sounds, std::vector<int>{27});
    EXPECT_FALSE(theApp.IsGaming());
}

// The server lets the game go during a round: its close message, whose box the player reads
// until answering it, or the confirmed exit of the player's own auto-play, which shows none. The
// game then ends by itself, without the refusal of a close during a round, since the session is
// over, and sends nothing more.
TEST_F(RoundTest, WhenTheServerLetsTheGameGoDuringARoundItEndsByItself)
{
    ASSERT_TRUE(AfxSocketInit());
    // The launch record is global, so it is kept here and put back after the loop. The name set
    // next makes the auto-play message, which carries the same name, count as the user's own.
    const LaunchRecord launched = theLaunchRecord;
    SetLaunchText(theLaunchRecord.user, "me");
    char ownName[20] = "me";
    const struct Case {
        const char* name;
        MsgFrame message;
        std::vector<std::string> boxes;
        bool toldClose;  // the game heard the close notification
    } cases[] = {
        {"the server's close", BuildMsgFrame(MSG_SERVER_CLOSE, 0, nullptr, 0), {GameText(29934)}, true},
        {"the own auto-play's exit", BuildMsgFrame(MSG_AUTOPLAY_QUIT, 1, ownName, sizeof ownName), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0);
        AnnounceMap(1, 0, 0);
        Server(Message(GM_READY | S, 0, nullptr, 0));
        ASSERT_TRUE(theApp.IsGaming());
        Listener server;
        theApp.m_socket.m_showErrors = TRUE;
        // The flag would stay set from the case before, and the check below reads it to tell
        // whether the close notification came.
        theApp.m_sink.m_closing = 0;
        theApp.m_sink.RegisterHandlers();  // as the dialog's first initialisation does
        ASSERT_TRUE(theApp.m_socket.ConnectServer("127.0.0.1", server.Port(), TRUE));
        const SOCKET peer = server.Accept();
        ASSERT_NE(peer, INVALID_SOCKET);
        // The sink's closing must reach this dialog, so it stands in as the main window. The
        // pointer is cleared at the end of each case, before the next Seat destroys the dialog it
        // points to.
        theApp.m_pMainWnd = &round->dialog;
        // Shown without being activated. The wait below takes the window's disappearance as the
        // end of the game, which needs it to be visible first.
        round->dialog.ShowWindow(SW_SHOWNA);

        MessageBoxRecorder::Texts().clear();
        const MsgFrame& m = c.message;
        ASSERT_TRUE(SendBytes(peer, std::string(reinterpret_cast<const char*>(m.Data()), m.Size())));
        PumpUntil([&] { return !round->dialog.IsWindowVisible(); }, 10000);
        EXPECT_EQ(MessageBoxRecorder::Texts(), c.boxes);
        EXPECT_FALSE(round->dialog.IsWindowVisible());
        EXPECT_EQ(theApp.m_sink.m_closing, c.toldClose ? 1 : 0);
        EXPECT_EQ(theApp.m_socket.m_hSocket, INVALID_SOCKET);
        // Reads until the game's side closes the connection; an empty text means that no farewell
        // or other message was sent after the session ended.
        EXPECT_EQ(ReadToClose(peer, 5000), "");  // nothing more came: the session was over
        theApp.m_socket.Close();
        theApp.m_pMainWnd = nullptr;
    }
    theLaunchRecord = launched;
}

// --- Seat messages ------------------------------------------------------------------------------

// Each seat message with the given seat byte.
std::vector<std::vector<BYTE>> SeatMessages(BYTE seat)
{
    // The seat byte stands first in some bodies and last in the bean messages, so each is built
    // field by field. The death message is left out on purpose: it does act on the own seat.
    return {
        Message(GM_HEAD_POS, 0, GmHeadPos{seat, 10, 6, DIR_RIGHT}),
        Message(GM_LENGTH_DELTA, 0, GmLengthDelta{seat, 0, {}, 3}),
        Message(GM_ITEM_TAKEN, 0, GmItemTaken{seat, PROP_FLASH, 10, 6}),
        Message(GM_SPEED, 0, GmSpeed{seat, 3, {}}),
        Message(GM_READY, 0, GmReady{seat, 5, {}}),
        Message(GM_BEAN_PLACED, 0, GmBeanPlaced{2, 2, PROP_ADD1, seat}),
        Message(GM_BEAN_EATEN, 0, GmBeanEaten{PROP_ADD1, 10, 6, seat}),
        Message(GM_FLAGS, 0, GmFlags{seat, 0, ZF_BURNING}),
        Message(GM_BALK_STATE, 0, GmBalkState{seat, {}, 0, BALK_ACTIVE}),
    };
}

TEST_F(RoundTest, SeatMessagesOfTheOwnSeatOrPastSeatThreeChangeNothing)
{
    // Seat 1 is tried as the user's own, 4 as the first number past the table and 200 as one far
    // beyond it. The boards are compared as a whole after the messages, and nothing may be sent or
    // played either.
    for (BYTE seat : {BYTE(1), BYTE(4), BYTE(200)}) {
        SCOPED_TRACE(int(seat));
        Seat(seat == 1 ? 1 : 0);
        for (int s = 0; s < 4; ++s) Place(s);
        std::string before[4];
        for (int s = 0; s < 4; ++s) before[s] = Board(s);
        for (const auto& m : SeatMessages(seat)) Peer(m);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Board(s), before[s]) << s;
        EXPECT_TRUE(round->dialog.sent.empty());
        EXPECT_TRUE(round->dialog.sounds.empty());
        TearDown();
    }
}

TEST_F(RoundTest, SeatMessagesOfAnotherSeatReachItsView)
{
    Seat(0);
    Place(2);
    Peer(Message(GM_HEAD_POS, 0, GmHeadPos{2, 11, 6, DIR_UP}));
    int x = 0, y = 0;
    round->views[2].GetHead(&x, &y);
    EXPECT_EQ(x, 11);
    Peer(Message(GM_LENGTH_DELTA, 0, GmLengthDelta{2, 0, {}, 3}));
    EXPECT_EQ(round->views[2].GetPending(), 3);
    Peer(Message(GM_SPEED, 0, GmSpeed{2, 3, {}}));
    EXPECT_EQ(round->views[2].GetSpeed(), 3);
    Peer(Message(GM_FLAGS, 0, GmFlags{2, 0, ZF_FLASH}));
    EXPECT_EQ(round->views[2].GetFlags(), ZF_FLASH);
    Peer(Message(GM_BEAN_PLACED, 0, GmBeanPlaced{11, 4, PROP_FLASH, 2}));
    EXPECT_EQ(round->views[2].GetCellItem(11, 4), PROP_FLASH);
    // Taking an item empties its cell and also moves the head there, so the head's row changes
    // from 6 to 4.
    Peer(Message(GM_ITEM_TAKEN, 0, GmItemTaken{2, PROP_FLASH, 11, 4}));
    EXPECT_EQ(round->views[2].GetCellItem(11, 4), 0);
    round->views[2].GetHead(&x, &y);
    EXPECT_EQ(y, 4);
    EXPECT_TRUE(round->dialog.sounds.empty());  // only a looker-on watching the seat hears it

    // A seat without a map takes only beans, obstacles and its readiness.
    Peer(Message(GM_HEAD_POS, 0, GmHeadPos{3, 11, 6, DIR_UP}));
    // The cell takes the bean although seat 3 has no map. The head position sent just before has
    // no check of its own, beyond not disturbing what follows.
    Peer(Message(GM_BEAN_PLACED, 0, GmBeanPlaced{2, 2, PROP_FLASH, 3}));
    EXPECT_EQ(round->views[3].GetCellItem(2, 2), PROP_FLASH);
    Peer(Message(GM_READY, 0, GmReady{3, 5, {}}));
    EXPECT_TRUE(round->views[3].IsReady());
    EXPECT_EQ(round->dialog.sounds, std::vector<int>{26});
}

TEST_F(RoundTest, AnEffectEndReachesAnotherSeatOnlyWhenCalledDirectly)
{
    Seat(0);
    for (int seat = 0; seat < 4; ++seat) Place(seat);
    const auto end = [](BYTE seat) { return Message(GM_EFFECT_END, 0, GmEffectEnd{seat, PROP_FLASH, {}}); };
    Peer(end(2));  // the dispatcher leaves it alone
    EXPECT_TRUE(round->views[2].calls.empty());
    // Called directly, the handler still sorts out the seats: the own seat 0 and the 7 past the
    // table are dropped, and seat 2 gets the item's number, 8.
    for (const BYTE seat : {BYTE(0), BYTE(2), BYTE(7)}) {
        const auto message = end(seat);
        round->dialog.OnPeerEffectEnd(reinterpret_cast<const MsgHeader*>(message.data()));
    }
    EXPECT_TRUE(round->views[0].calls.empty());
    EXPECT_EQ(round->views[2].calls, std::vector<std::string>{"end 8"});
}

TEST_F(RoundTest, ADeathStopsTheSeatAndTheOwnDeathDisablesTheSalvage)
{
    Seat(0);
    Place(0);
    Place(1);
    round->dialog.GetButton(CZurizDlg::kSalvage).SetEnabled(TRUE);
    Peer(Message(GM_ZURIZ_DEAD, 0, GmZurizDead{1, 10, 6, DIR_RIGHT}));
    EXPECT_EQ(round->views[1].GetState(), ZS_STOPPED);
    EXPECT_TRUE(Enabled(CZurizDlg::kSalvage));
    EXPECT_TRUE(round->views[0].IsPlaying());
    // Unlike the other seat messages, a death is accepted for the own seat. It stops the board and
    // ends the chance of a salvage.
    Peer(Message(GM_ZURIZ_DEAD, 0, GmZurizDead{0, 10, 6, DIR_RIGHT}));
    EXPECT_EQ(round->views[0].GetState(), ZS_STOPPED);
    EXPECT_FALSE(Enabled(CZurizDlg::kSalvage));
}

TEST_F(RoundTest, ANormalBeanOfAnotherTeamGrowsThePlayingOwnZuriz)
{
    struct Case {
        const char* name;
        BYTE kind;
        BYTE eaterTeam;
        bool ownPlaying;
        bool grows;
        bool eaterHasMap;
    };
    // The own zuriz grows when three things hold: the bean is a normal one, the eater is of
    // another team and the own zuriz is playing. Whether the eater's board has its map does not
    // matter, as the last row shows.
    const Case cases[] = {
        {"another team's normal bean", PROP_ADD1, 'A', true, true, true},
        {"a team mate's normal bean", PROP_ADD1, 'B', true, false, true},
        {"another team's water bean", PROP_WATER, 'A', true, false, true},
        {"own zuriz not playing", PROP_ADD1, 'A', false, false, true},
        // A board that waits for its map has no head to move and logs nothing.
        {"the eater's board without its map", PROP_ADD1, 'A', true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0);
        Place(0, c.ownPlaying);
        if (c.eaterHasMap)
            Place(2);
        round->views[0].SetTeam('B');
        round->views[2].SetTeam(c.eaterTeam);
        // Puts the bean on the eater's board first, so that its removal can be seen. On a board
        // without a map it stays where it is.
        round->views[2].SetCellItem(10, 6, c.kind);
        const int pending = round->views[0].GetPending();
        const long logBefore = ErrorLogSize();
        Peer(Message(GM_BEAN_EATEN, 0, GmBeanEaten{c.kind, 10, 6, 2}));
        EXPECT_EQ(ErrorLogSince(logBefore), "");
        int x = 0, y = 0;
        round->views[2].GetHead(&x, &y);
        EXPECT_EQ(x, c.eaterHasMap ? 10 : 0);
        EXPECT_EQ(round->views[2].GetCellItem(10, 6), c.eaterHasMap ? 0 : c.kind);
        // The eater does not grow from this message; the growth seen here is the own zuriz's, by
        // 1, and it is reported to the others as a length change.
        EXPECT_EQ(round->views[2].GetPending(), 0);
        EXPECT_EQ(round->views[0].GetPending(), pending + (c.grows ? 1 : 0));
        if (c.grows) {
            ASSERT_EQ(round->dialog.SentIds(), std::vector<DWORD>{GM_LENGTH_DELTA});
            const auto delta = round->dialog.sent[0].As<GmLengthDelta>();
            EXPECT_EQ(delta.seat, 0);
            EXPECT_EQ(delta.change, 1);
        } else {
            EXPECT_TRUE(round->dialog.sent.empty());
        }
        TearDown();
    }
}

TEST_F(RoundTest, ALookerOnHearsTheBeansOfTheWatchedSeatOnly)
{
    Seat(5);  // watches seat 1
    for (int s = 0; s < 4; ++s) Place(s);
    // Seat 1 is the watched one: a normal bean plays 4, a water bean 5 and an item 8. The same
    // events at seats 2 and 3 are silent. Nothing is sent, so a looker-on's view does not grow
    // from an opponent's bean.
    Peer(Message(GM_BEAN_EATEN, 0, GmBeanEaten{PROP_ADD1, 10, 6, 1}));
    Peer(Message(GM_BEAN_EATEN, 0, GmBeanEaten{PROP_WATER, 11, 6, 1}));
    Peer(Message(GM_BEAN_EATEN, 0, GmBeanEaten{PROP_ADD1, 10, 6, 2}));
    Peer(Message(GM_ITEM_TAKEN, 0, GmItemTaken{1, PROP_FLASH, 12, 6}));
    Peer(Message(GM_ITEM_TAKEN, 0, GmItemTaken{3, PROP_FLASH, 10, 6}));
    EXPECT_EQ(round->dialog.sounds, (std::vector<int>{4, 5, 8}));
    EXPECT_TRUE(round->dialog.sent.empty());
}

// --- Server messages -----------------------------------------------------------------------------

TEST_F(RoundTest, SettingsSetTheTickPeriodKindsPointsAndClock)
{
    struct Case {
        int periodValue;
        int tick;
    };
    // The tick is half the value sent: 80 gives 40 and 50 gives 25. Half of 1 is 0 in whole
    // numbers, and 0 and -6 are no use as a period either, so these three give 40.
    for (const Case c : {Case{80, 40}, Case{50, 25}, Case{1, 40}, Case{0, 40}, Case{-6, 40}}) {
        SCOPED_TRACE(c.periodValue);
        Seat(0);
        GmSettings settings = {};
        // Kinds are indexes into this comma-separated list, counted from 0: kind 2 of seat 1 is
        // "c".
        std::strcpy(settings.kindNames, "a,b,c");
        settings.kind[1] = 2;
        settings.points[1] = 7;
        settings.turnGraceTicks = 5;
        settings.doubleTickPeriodMs = c.periodValue;
        settings.salvageAllowed = 0;
        // The limit comes in milliseconds and the clock keeps whole seconds, rounded down: 180999
        // becomes 180.
        settings.roundTimeLimitMs = 180999;
        round->dialog.GetButton(CZurizDlg::kSalvage).SetEnabled(TRUE);
        Server(Message(GM_SETTINGS | S, 0, settings));
        EXPECT_EQ(round->dialog.TickPeriod(), c.tick);
        EXPECT_EQ(round->views[1].GetKind(), 2);
        EXPECT_EQ(round->views[1].GetTotalScore(), 7);
        EXPECT_EQ(round->views[1].GetResult(), -1);
        EXPECT_STREQ(round->views[1].KindName(), "c");
        EXPECT_EQ(Own().calls, std::vector<std::string>{"grace 5"});
        EXPECT_FALSE(Enabled(CZurizDlg::kSalvage));
        EXPECT_EQ(round->dialog.Clock().m_limit, 180u);
        TearDown();
    }
}

TEST_F(RoundTest, AMapAnnouncementFetchesAMissingOrDifferentMapUnlessItsChecksumIsZero)
{
    struct Case {
        const char* name;
        bool present;
        int checksum;  // 0 none, 1 the file's, 2 another
        bool fetch;
    };
    const Case cases[] = {
        {"checksum 0, no file", false, 0, false},
        {"checksum 0, a file", true, 0, false},
        {"matching file", true, 1, false},
        {"different file", true, 2, true},
        {"no file", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(2);
        // Seat writes the map file each time, so a case without one has to delete it.
        if (!c.present)
            DeleteFileA((folder / "Map\\0001.map").c_str());
        const DWORD sum = HashBytes32(kMap.data(), int(kMap.size()));
        // One more than the right sum is certain to differ from it, whatever the map's text is.
        AnnounceMap(1, c.checksum == 0 ? 0 : c.checksum == 1 ? sum : sum + 1, 0);
        EXPECT_EQ(round->dialog.MapNumber(), 1);
        if (c.fetch) {
            ASSERT_EQ(round->dialog.SentIds(), std::vector<DWORD>{GM_MAP_DATA});
            const auto request = round->dialog.sent[0].As<GmMapDataRequest>();
            EXPECT_EQ(request.seat, 2);
            EXPECT_EQ(request.mapNumber, 1);
            // While the map is on its way the startup window is up and the start button stays off.
            // TearDown removes the window.
            EXPECT_NE(theApp.m_startupWindow, nullptr);
            EXPECT_FALSE(Enabled(CZurizDlg::kGameStart));
        } else {
            EXPECT_TRUE(round->dialog.sent.empty());
            EXPECT_TRUE(Enabled(CZurizDlg::kGameStart));
        }
        TearDown();
    }
}

TEST_F(RoundTest, AMapAnnouncementDuringARoundAsksForTheSeatStates)
{
    for (BYTE mySeat : {BYTE(0), BYTE(6)}) {
        SCOPED_TRACE(int(mySeat));
        Seat(mySeat);
        // Built by hand and not through AnnounceMap, because the bean table has to hold an entry
        // that can be recognised in the views.
        GmMapInfo info = {};
        info.mapNumber = 1;
        info.mode = 1;
        info.beans[0] = {3, 4, PROP_ADD1};
        Server(Message(GM_MAP_INFO | S, 1, info));
        EXPECT_EQ(round->views[1].GetBeanEntry(0).x, 3);
        ASSERT_EQ(round->dialog.SentIds(), std::vector<DWORD>{GM_SEAT_STATE});
        // The request carries the user's own number, even a looker-on's 6, and not the number of
        // the watched seat.
        EXPECT_EQ(round->dialog.sent[0].As<GmSeatRequest>().seat, mySeat);
        EXPECT_EQ(round->dialog.Mode(), 0);
        for (auto b :
             {CZurizDlg::kGroupA, CZurizDlg::kGroupB, CZurizDlg::kGroupF, CZurizDlg::kSalvage, CZurizDlg::kGameStart})
            EXPECT_FALSE(Enabled(b));
        TearDown();
    }
}

TEST_F(RoundTest, AMapFileReplacesTheMapWholeAndCreatesTheMapFolder)
{
    Seat(0);
    // The file has to go before the folder, since RemoveDirectory fails on a folder that is not
    // empty. The handler must then create both.
    DeleteFileA((folder / "Map\\0001.map").c_str());
    RemoveDirectoryA((folder / "Map").c_str());
    const std::string file = SimpleMap("", 8, 6);
    std::vector<BYTE> body(sizeof(GmMapDataHead) + file.size());
    // Map number 7 gives the file name 0007.map. The two sizes are equal and match the bytes that
    // follow the head, as a file that can be taken needs.
    GmMapDataHead head = {7, {}, DWORD(file.size()), 0, DWORD(file.size())};
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, file.data(), file.size());
    Server(Message(GM_MAP_DATA | S, 1, body.data(), body.size()));
    EXPECT_EQ(ReadFileText(folder / "Map\\0007.map"), file);
    // The program folder holds nothing but the map folder, so the save left no other file beside
    // it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Map"});
    EXPECT_TRUE(Enabled(CZurizDlg::kGameStart));
    EXPECT_TRUE(Enabled(CZurizDlg::kGroupA));
    EXPECT_TRUE(round->dialog.sent.empty());
}

// Runs the disabled child case with one map file failure; its exit code and what it logged.
struct ChildRun {
    int exitCode;
    std::string log;
};
// The failure's name and the folder travel in environment variables, which the child inherits. The
// log's size is taken before the run, so what is returned is what was added meanwhile. The
// failure's name is removed afterwards.
ChildRun RunMapDataChild(const std::string& failure, const std::string& programFolder)
{
    SetEnvironmentVariableA("ZURIZ_MAP_FAILURE", failure.c_str());
    SetEnvironmentVariableA("ZURIZ_MAP_FOLDER", programFolder.c_str());
    const long before = ErrorLogSize();
    const int code = RunProgram(TestProgramPath(), ChildCaseArguments("RoundTest.DISABLED_MapDataChild"));
    SetEnvironmentVariableA("ZURIZ_MAP_FAILURE", nullptr);
    return {code, ErrorLogSince(before)};
}

TEST_F(RoundTest, DISABLED_MapDataChild)
{
    char failure[32] = {}, programFolder[MAX_PATH] = {};
    GetEnvironmentVariableA("ZURIZ_MAP_FAILURE", failure, sizeof failure);
    GetEnvironmentVariableA("ZURIZ_MAP_FOLDER", programFolder, sizeof programFolder);
    Seat(0);
    // Seat has just pointed the program at this case's own folder and written a map there. The
    // folder prepared by the parent replaces it afterwards, so the obstacles placed in it are
    // still untouched.
    lstrcpynA(theApp.m_programFolder, programFolder, MAX_PATH);
    const std::string file = kMap;
    const std::string kind = failure;
    // These values describe a file that can be taken, and a failure spoils one of them. For "no
    // folder" and "not writable" they stay as they are, since there the prepared folder causes the
    // failure.
    DWORD extra = 1, fileSize = DWORD(file.size()), dataSize = DWORD(file.size());
    size_t carried = file.size();
    if (kind == "refused")
        extra = 0;
    if (kind == "sizes differ")
        dataSize = fileSize + 1;
    if (kind == "cut short")
        carried = file.size() - 1;
    // A refusal with no body at all still ends the program.
    if (kind == "refused, no body")
        Server(Message(GM_MAP_DATA | S, 0, nullptr, 0));
    if (kind == "announcement refused, no body")
        Server(Message(GM_MAP_INFO | S, 0, nullptr, 0));
    std::vector<BYTE> body(sizeof(GmMapDataHead) + carried);
    GmMapDataHead head = {1, {}, fileSize, 0, dataSize};
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, file.data(), carried);
    Server(Message(GM_MAP_DATA | S, extra, body.data(), body.size()));
    // Reached when the message was taken after all. The exit code 0 then fails the parent's check
    // for kExitFatal.
    std::exit(0);  // the failure did not end the program
}

TEST_F(RoundTest, AMapFileThatCannotBeTakenEndsTheProgramWithItsRecord)
{
    struct Case {
        const char* failure;
        int line;
        void (*prepare)(const TempFolder&);
    };
    // The number is the one that the error record must contain, which tells the places of failure
    // apart. A 0 stands for an end without a record.
    const Case cases[] = {
        {"refused", 931, nullptr},
        {"refused, no body", 931, nullptr},
        {"announcement refused, no body", 0, nullptr},  // ends without a record
        {"sizes differ", 937, nullptr},
        {"cut short", 937, nullptr},
        {"no folder", 953, [](const TempFolder& f) { WriteFileText(f / "Map", "a file in the folder's place"); }},
        {"not writable", 963,
         [](const TempFolder& f) {
             CreateDirectoryA((f / "Map").c_str(), nullptr);
             // A folder with the file's name stands in the way, so the map file cannot be opened
             // for writing although the map folder itself is fine.
             CreateDirectoryA((f / "Map\\0001.map").c_str(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        TempFolder programFolder;
        if (c.prepare)
            c.prepare(programFolder);
        const ChildRun run = RunMapDataChild(c.failure, programFolder.path);
        EXPECT_EQ(run.exitCode, kExitFatal);
        if (!c.line) {
            EXPECT_EQ(run.log.find("MapErr"), std::string::npos) << run.log;
            continue;
        }
        EXPECT_NE(run.log.find("MapErr"), std::string::npos) << run.log;
        // The line break after the number makes the match exact, so a longer number beginning with
        // the same digits does not pass.
        EXPECT_NE(run.log.find("行数: " + std::to_string(c.line) + "\r\n"), std::string::npos) << run.log;
    }
}

TEST_F(RoundTest, SeatStatesPlaceReadOrRefuseTheSeatsBoard)
{
    Seat(0);
    AnnounceMap(1, 0, 1);
    // Without a snapshot the seat loads the announced map.
    GmSeatStateHead head = {0, 2, 0, 0, 4, 0, 0, {}};
    Server(Message(GM_SEAT_STATE | S, 0, head));
    EXPECT_TRUE(round->views[2].IsPlaying());
    // The same message with sub-state 5 leaves the seat stopped instead of playing.
    head.subState = 5;
    head.seat = 3;
    Server(Message(GM_SEAT_STATE | S, 0, head));
    EXPECT_EQ(round->views[3].GetState(), ZS_STOPPED);

    // With one it reads the board from it, then its flags and length change.
    TestZuriz source;
    // The source board starts at 4, 4, and not where the announced map puts it. A head at column 4
    // therefore proves that the board came from the snapshot.
    PlaceMap(source, SimpleMap("", 4, 4, DIR_DOWN));
    size_t size = 0;
    const auto snapshot = source.WriteSnapshot(&size);
    std::vector<BYTE> body(sizeof head + size);
    head = {ZF_FLASH, 1, 0, 2, 4, 0, 0, {}};
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, snapshot.get(), size);
    Server(Message(GM_SEAT_STATE | S, 0, body.data(), body.size()));
    int x = 0, y = 0;
    round->views[1].GetHead(&x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(round->views[1].GetFlags(), ZF_FLASH);
    EXPECT_EQ(round->views[1].GetPending(), 2);
    EXPECT_TRUE(round->views[1].IsPlaying());

    // A snapshot that does not read changes nothing.
    const std::string before = Board(1);
    // Three bytes are cut from the snapshot's end and the flags are changed. The board must
    // compare equal to the one before, and the error log must gain a record.
    body.resize(body.size() - 3);
    reinterpret_cast<GmSeatStateHead*>(body.data())->flags = ZF_BURNING;
    const long logBefore = ErrorLogSize();
    Server(Message(GM_SEAT_STATE | S, 0, body.data(), body.size()));
    EXPECT_EQ(Board(1), before);
    EXPECT_NE(ErrorLogSince(logBefore).find("DG_ERROR"), std::string::npos);

    // Ready states only make the seat ready; a seat byte past 3 is dropped.
    head = {0, 3, 0, 0, 2, 0, 0, {}};
    // Seat 3 was stopped above. It goes back to seated, so that becoming ready is the handler's
    // doing.
    round->views[3].SetState(ZS_SEATED);
    Server(Message(GM_SEAT_STATE | S, 0, head));
    EXPECT_TRUE(round->views[3].IsReady());
    EXPECT_EQ(round->dialog.sounds, std::vector<int>{26});
    head = {0, 9, 0, 0, 4, 0, 0, {}};
    // Nothing is checked after this: the step passes when the handler returns without touching a
    // seat past the table.
    Server(Message(GM_SEAT_STATE | S, 0, head));
}

TEST_F(RoundTest, ASixteenByteSeatStateOnADifferentMapIsReported)
{
    Seat(0);
    AnnounceMap(1, HashBytes32(kMap.data(), int(kMap.size())), 0);
    // The file matches during the announcement, so no fetch is started, and is changed afterwards.
    // The seat state comes without a snapshot, has to load the map from the file and finds it
    // different; the seat then stays seated.
    WriteFileText(folder / "Map\\0001.map", kMap + "\r\n");
    const long logBefore = ErrorLogSize();
    GmSeatStateHead head = {0, 2, 0, 0, 4, 0, 0, {}};
    Server(Message(GM_SEAT_STATE | S, 0, head));
    EXPECT_EQ(round->views[2].GetState(), ZS_SEATED);
    EXPECT_NE(ErrorLogSince(logBefore).find("行数: 2107"), std::string::npos);
    EXPECT_EQ(MessageBoxRecorder::Texts().size(), 1u);
}

TEST_F(RoundTest, TheOwnFinishedSeatStateReenablesTheButtons)
{
    Seat(0);
    AnnounceMap(1, 0, 0);
    // Getting ready disables the buttons and plays sound 26, the single sound expected until the
    // own result arrives.
    round->dialog.SendMessage(WM_COMMAND, 4055, 0);
    EXPECT_FALSE(Enabled(CZurizDlg::kGameStart));
    GmSeatStateHead head = {0, 1, 0, 0, 6, 1, int8_t(-1), {}};
    // Another seat's finished state gives that seat its result and leaves the user's buttons
    // alone. The score of -1 must keep its sign on the way.
    Server(Message(GM_SEAT_STATE | S, 0, head));
    EXPECT_EQ(round->views[1].GetState(), ZS_RESULT);
    EXPECT_EQ(round->views[1].GetScore(), -1);
    EXPECT_EQ(round->views[1].GetTotalScore(), 0);
    for (auto b : {CZurizDlg::kGroupA, CZurizDlg::kGroupB, CZurizDlg::kGroupF, CZurizDlg::kGameStart})
        EXPECT_FALSE(Enabled(b));
    EXPECT_TRUE(round->dialog.sounds == std::vector<int>{26});
    head.seat = 0;
    head.score = 3;
    // The same state for the own seat ends the round for the user: the team and start buttons come
    // back, sound 27 plays and the game no longer counts as running.
    Server(Message(GM_SEAT_STATE | S, 0, head));
    for (auto b : {CZurizDlg::kGroupA, CZurizDlg::kGroupB, CZurizDlg::kGroupF, CZurizDlg::kGameStart})
        EXPECT_TRUE(Enabled(b));
    EXPECT_EQ(round->dialog.sounds, (std::vector<int>{26, 27}));
    EXPECT_FALSE(theApp.IsGaming());
}

TEST_F(RoundTest, ServerThrowsFlyOnceAndOnlyToSeatsWithAMap)
{
    struct Case {
        const char* name;
        DWORD extra;
        GmUseItem use;
        size_t flights;
    };
    // The user's own throw is not flown again when the server repeats it, because it already took
    // off when the key was pressed. The other rows change one thing each: a target without a map,
    // extra 0, an item out of range or a thrower past the table.
    const Case cases[] = {
        {"another seat's throw", 1, {2, 1, PROP_FLASH, 0}, 1},    {"the user's own throw", 1, {0, 1, PROP_FLASH, 0}, 0},
        {"at a seat without a map", 1, {2, 3, PROP_FLASH, 0}, 0}, {"not done", 0, {2, 1, PROP_FLASH, 0}, 0},
        {"an item past the icons", 1, {2, 1, 15, 0}, 0},          {"no item", 1, {2, 1, 0, 0}, 0},
        {"a seat past 3", 1, {7, 1, PROP_FLASH, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seat(0);
        Place(1);
        Server(Message(GM_USE_ITEM | S, c.extra, c.use));
        EXPECT_EQ(round->dialog.FlyingEffectCount(), c.flights);
        TearDown();
    }
}

TEST_F(RoundTest, ItemHitsPlayTheirSoundAndGoToTheOwnZuriz)
{
    struct Case {
        BYTE item;
        BYTE thrower;
        std::vector<int> sounds;
        std::string effect;
        bool barEmptied;
    };
    // Effects are written as item, seconds and self. Most last 10 seconds, while item 13 lasts 5;
    // self is 1 there because the thrower, seat 0, is also the one hit. Item 9 also clears the
    // item bar.
    const Case cases[] = {
        {PROP_EMPTY, 1, {7}, "effect 9 10 0", true},       {PROP_FLASH, 1, {25, 10}, "effect 8 10 0", false},
        {PROP_PERSISTADD5, 0, {}, "effect 13 5 1", false}, {PROP_HEADFIRE, 2, {22}, "effect 14 10 0", false},
        {PROP_ADD2, 2, {}, "effect 10 10 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.item));
        Seat(0);
        Place(0);
        round->dialog.PushItem(PROP_SPEEDUP);
        // Laid out as the flight hands it over on arrival: a server-form header with length 4 and
        // extra 1, then thrower, target, item and a spare byte.
        PropArrivedRecord hit = {{GM_USE_ITEM | S, 4, 1}, {c.thrower, 0, c.item, 0}};
        round->dialog.SendMessage(WM_PROP_ARRIVED, 0, LPARAM(&hit));
        EXPECT_EQ(round->dialog.sounds, c.sounds);
        EXPECT_EQ(Own().calls, (std::vector<std::string>{"show " + std::to_string(c.item) + " -1", c.effect}));
        EXPECT_EQ(round->dialog.PropBar().Front(), c.barEmptied ? 0u : uint32_t(PROP_SPEEDUP));
        TearDown();
    }
    // Another seat's hit is not the big board's; a looker-on only sees it.
    Seat(0);
    PropArrivedRecord other = {{GM_USE_ITEM | S, 4, 1}, {1, 2, PROP_EMPTY, 0}};
    round->dialog.SendMessage(WM_PROP_ARRIVED, 0, LPARAM(&other));
    EXPECT_TRUE(Own().calls.empty());
    TearDown();
    Seat(4);
    // The looker-on at 4 watches seat 0, the one that is hit. The icon is shown, but no effect is
    // added and no sound is played.
    PropArrivedRecord watched = {{GM_USE_ITEM | S, 4, 1}, {1, 0, PROP_EMPTY, 0}};
    round->dialog.SendMessage(WM_PROP_ARRIVED, 0, LPARAM(&watched));
    EXPECT_EQ(Own().calls, std::vector<std::string>{"show 9 -1"});
    EXPECT_TRUE(round->dialog.sounds.empty());
}

TEST_F(RoundTest, TeamSalvageAndBurningAnswers)
{
    Seat(0);
    Place(0);
    // A granted team changes the seat; a refused one shows a box.
    Server(Message(GM_TEAM | S, 1, GmTeam{2, 'A', {}}));
    EXPECT_EQ(round->views[2].GetTeam(), 'A');
    // Extra 0 refuses the change: seat 0 keeps the C that Seat gave it, and the user is told by
    // one box.
    Server(Message(GM_TEAM | S, 0, GmTeam{0, 'B', {}}));
    EXPECT_EQ(round->views[0].GetTeam(), 'C');
    EXPECT_EQ(MessageBoxRecorder::Texts().size(), 1u);
    // An answer for a seat past the table names nobody: no box either.
    for (const DWORD extra : {0u, 1u}) Server(Message(GM_TEAM | S, extra, GmTeam{4, 'B', {}}));
    EXPECT_EQ(MessageBoxRecorder::Texts().size(), 1u);

    // Salvage: refused disables the button; granted keeps it while more are possible.
    round->dialog.GetButton(CZurizDlg::kSalvage).SetEnabled(TRUE);
    // The last field tells whether more salvages are possible. It is 1 here, so the button stays
    // enabled, and the granted salvage starts a flight.
    Server(Message(GM_SALVAGE | S, 1, GmSalvageAnswer{0, 0, 2, 1}));
    EXPECT_TRUE(Enabled(CZurizDlg::kSalvage));
    EXPECT_EQ(round->dialog.FlyingEffectCount(), 1u);
    Server(Message(GM_SALVAGE | S, 0, GmSalvageAnswer{0, 0, 2, 1}));
    EXPECT_FALSE(Enabled(CZurizDlg::kSalvage));
    EXPECT_EQ(round->dialog.FlyingEffectCount(), 1u);
    // The first field names another seat. Its salvage is flown even with extra 0, while the same
    // extra in an answer to the user counts as a refusal and starts no flight.
    Server(Message(GM_SALVAGE | S, 0, GmSalvageAnswer{3, 0, 2, 0}));
    EXPECT_EQ(round->dialog.FlyingEffectCount(), 2u);

    // The server sets the own zuriz burning, and it tells the others.
    Server(Message(GM_SET_BURNING | S, 0, GmSeatNumber{0, {}, 4}));
    EXPECT_EQ(round->views[0].GetFlags() & ZF_BURNING, ZF_BURNING);
    ASSERT_EQ(round->dialog.SentIds(), std::vector<DWORD>{GM_FLAGS});
    EXPECT_EQ(round->dialog.sent[0].As<GmFlags>().flags & ZF_BURNING, ZF_BURNING);
    // Burning set on another seat is not passed on from here, so the number of sent messages stays
    // at 1.
    Server(Message(GM_SET_BURNING | S, 0, GmSeatNumber{2, {}, 4}));
    EXPECT_EQ(round->dialog.sent.size(), 1u);

    // The button commands send their requests.
    round->dialog.sent.clear();
    // The first five commands ask for teams A, B, F, F and C in that order, so two of them lead to
    // the same team. The last one asks for a salvage.
    for (int command : {4059, 4058, 4005, 4053, 4054, 4004}) round->dialog.SendMessage(WM_COMMAND, command, 0);
    ASSERT_EQ(round->dialog.sent.size(), 6u);
    std::string letters;
    for (size_t i = 0; i < 5; ++i) letters += char(round->dialog.sent[i].As<GmTeam>().team);
    EXPECT_EQ(letters, "ABFFC");
    EXPECT_EQ(round->dialog.sent[5].id, GM_SALVAGE);
    EXPECT_FALSE(Enabled(CZurizDlg::kSalvage));
}

TEST_F(RoundTest, AServerStopStopsThePlayingSeats)
{
    Seat(0);
    Place(0);
    Place(1);
    // Seat 2 has its map but has not started. The server's stop is for playing seats, so this one
    // stays as it is.
    Place(2, false);
    Server(Message(GM_ZURIZ_DEAD | S, 0, nullptr, 0));
    EXPECT_EQ(round->views[0].GetState(), ZS_STOPPED);
    EXPECT_EQ(round->views[1].GetState(), ZS_STOPPED);
    EXPECT_EQ(round->views[2].GetState(), ZS_MAP_PLACED);
}

TEST_F(RoundTest, SeatRectIsTheHeadCellOfASeatWithAMap)
{
    Seat(0);
    Place(1);
    RECT rect = {-1, -1, -1, -1};
    // WPARAM is the seat and the rectangle is filled through LPARAM. The answer is false for seat
    // 2, which has no map and so no head cell, and for 7, which is past the table.
    EXPECT_TRUE(round->dialog.SendMessage(WM_SEAT_RECT, 1, LPARAM(&rect)));
    EXPECT_FALSE(round->dialog.SendMessage(WM_SEAT_RECT, 2, LPARAM(&rect)));
    EXPECT_FALSE(round->dialog.SendMessage(WM_SEAT_RECT, 7, LPARAM(&rect)));
}

}  // namespace
