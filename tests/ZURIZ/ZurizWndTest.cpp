// CZurizWnd's movement: the speed gate, steps that keep vanishing nodes behind the tail, their
// undo, head reports, the obstacle cycle and contacts, growth while burning, salvage, the
// speed values and the zuriz-kind names.
#include "ZurizWnd.h"

#include "TestLog.h"
#include "ViewFixture.h"

#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Both the refused undo and the refused head report are looked up in the log under this source and
// line, so the two tests depend on the same pair.
const char kLogSource[] = "ZurizWnd";
constexpr int kLogLine = 1848;

// Each case starts from a fresh view, because the gate counts its calls. With speed 3 three calls
// are held back and the fourth passes, giving 4, 8 and 12; with speed 0 no call is held back.
TEST(ZurizWndGate, PassesOnEverySpeedPlusOnethCall)
{
    struct Case {
        int speed;
        std::vector<int> passes;  // calls 1..12 that pass
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1, {2, 4, 6, 8, 10, 12}},
        {3, {4, 8, 12}},
    };
    for (const Case& c : cases) {
        TestView v;
        v.SetSpeed(c.speed);
        std::vector<int> passes;
        for (int call = 1; call <= 12; ++call)
            if (v.SpeedGate())
                passes.push_back(call);
        EXPECT_EQ(c.passes, passes) << "speed " << c.speed;
    }
}

// An unsupported value is replaced, not refused: SetSpeed returns true for each input, while 2, 4,
// -1 and 255 end up as 1. Just 0, 1 and 3 are kept as given.
TEST(ZurizWndGate, SpeedValuesAreFastNormalOrSlow)
{
    const int in[] = {0, 1, 2, 3, 4, -1, 255};
    const int out[] = {0, 1, 1, 3, 1, 1, 1};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; ++i) {
        TestView v;
        EXPECT_TRUE(v.SetSpeed(in[i]));
        EXPECT_EQ(out[i], v.GetSpeed()) << in[i];
    }
}

// The gate has to compare with "at least", not with equality. The counter stands at 2 when the
// limit drops to 1, so an equality check would already have missed its value and the call would be
// held back.
TEST(ZurizWndGate, LoweringTheSpeedBelowTheCounterStillPasses)
{
    TestView v;
    v.SetSpeed(3);
    v.SpeedGate();
    v.SpeedGate();  // counter 2
    v.SetSpeed(1);
    EXPECT_TRUE(v.SpeedGate());
}

// Speed, flags, phase and the vanishing list are first moved off the values a load gives, so that
// the second load has something to reset. A loaded map starts at speed 1 and phase 9 with no
// flags.
TEST(ZurizWndMap, LoadResetsSpeedPhaseFlagsAndVanishingNodes)
{
    TestView v;
    LoadViewMap(v, SimpleMap());
    v.SetSpeed(3);
    v.SetEffectFlags(ZF_FLASH);
    v.SetPhase(18);
    ASSERT_TRUE(v.Step());
    // Proves the step did leave a node behind; without it the final zero would say nothing about
    // the reset.
    ASSERT_EQ(1, v.GetVanishingCount());
    LoadViewMap(v, SimpleMap());
    EXPECT_EQ(1, v.GetSpeed());
    EXPECT_EQ(9, v.GetPhase());
    EXPECT_EQ(0, v.GetFlags());
    EXPECT_EQ(0, v.GetVanishingCount());
}

// The head starts at column 5 and moves one cell a step, so twelve steps bring it to 17, the last
// column of the board. Steps 1 to 10 each add a trimmed node to the vanishing ones; steps 11 and
// 12 take one out for the new head and put one in.
TEST(ZurizWndStep, ConstantLengthKeepsTenVanishingNodes)
{
    TestView v;
    LoadViewMap(v, SimpleMap("", 5, 6, DIR_RIGHT));
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(v.Step()) << i;
        EXPECT_EQ(5, v.GetLength());
    }
    // 12 steps trimming one node each: ten kept, then the oldest reused.
    EXPECT_EQ(10, v.GetVanishingCount());
    // The stored count and the nodes really linked behind the tail are checked separately, since a
    // step changes both and they have to agree.
    EXPECT_EQ(10, v.NodesBehindTail());
    EXPECT_EQ(std::make_pair(17, 6), v.Body().front());
    EXPECT_EQ(5u, v.Body().size());
}

// The nine pending cells are used up by nine steps that add a head and trim nothing, so the body
// reaches 5 + 9 = 14 with no vanishing nodes. Taking 12 off then puts 12 nodes behind the tail at
// once, more than the ten that steady movement builds up.
TEST(ZurizWndStep, SuddenShorteningIsWorkedOffByReuse)
{
    TestView v;
    LoadViewMap(v, SimpleMap("", 5, 6, DIR_RIGHT));
    v.Grow(9, 0);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(v.Step());
    ASSERT_EQ(14, static_cast<int>(v.Body().size()));
    ASSERT_EQ(0, v.GetVanishingCount());
    v.Grow(-12, 0);
    // Grow changes the length; Trim is what moves the surplus nodes out of the body here, without
    // waiting for a step.
    v.Trim();
    EXPECT_EQ(12, v.GetVanishingCount());
    v.Turn(DIR_DOWN);
    ASSERT_TRUE(v.Step());  // reuses a vanishing node, trims one: still 12
    EXPECT_EQ(12, v.GetVanishingCount());
    EXPECT_EQ(12, v.NodesBehindTail());
    EXPECT_EQ(2, v.GetLength());
}

// The view's own seat may step into a wall or past column 17, whereas another seat's view refuses
// and returns false. A looker-on's local view follows the rule for other seats, so being local is
// not enough by itself.
TEST(ZurizWndStep, OtherSeatsDoNotStepIntoWallsItemsOrOffTheBoard)
{
    struct Case {
        const char* name;
        int headX;
        bool wall, local, lookerOn, steps;
    } cases[] = {
        {"wall", 9, true, false, false, false},
        {"off the board", 17, false, false, false, false},
        {"free", 9, false, false, false, true},
        {"own zuriz into a wall", 9, true, true, false, true},
        {"own zuriz off the board", 17, false, true, false, true},
        {"looker-on's local view", 17, false, true, true, false},
    };
    for (const Case& c : cases) {
        TestView v(c.local);
        v.recorder.lookerOn = c.lookerOn;
        LoadViewMap(v, SimpleMap("", c.headX, 6, DIR_RIGHT));
        if (c.wall) {
            // The wall goes into the cell right in front of the head, (10,6) for a head at (9,6),
            // so the very next step meets it.
            ASSERT_TRUE(v.SetCellType(c.headX + 1, 6, CELL_WALL));
        }
        Cells before = v.Body();
        EXPECT_EQ(c.steps, v.Step()) << c.name;
        if (!c.steps) {
            // A refused step must leave the whole chain as it was, not just the head.
            EXPECT_EQ(before, v.Body()) << c.name;
        }
    }
}

// The default map has the head at (9,6) heading right, which makes (10,6) the cell the step would
// enter.
TEST(ZurizWndStep, OtherSeatsDoNotStepOntoAnItem)
{
    TestView v;
    LoadViewMap(v, SimpleMap());
    ASSERT_TRUE(v.SetCellItem(10, 6, PROP_FLASH));
    EXPECT_FALSE(v.Step());
    EXPECT_EQ(std::make_pair(9, 6), v.Body().front());
}

// The step moves the head to (10,6) and the tail node (5,6) behind the tail. Undoing it makes that
// node the tail again and takes the new head off. Pending length stays 0, because the step was
// paid for by trimming and not by growth.
TEST(ZurizWndUndo, TakesBackATrimmingStepToTheSameChain)
{
    TestView v;
    LoadViewMap(v, SimpleMap());
    Cells before = v.Body();
    ASSERT_TRUE(v.Step());
    ASSERT_TRUE(v.UndoStep());
    EXPECT_EQ(before, v.Body());
    EXPECT_EQ(5, v.GetLength());
    EXPECT_EQ(0, v.GetPending());
    EXPECT_EQ(1, v.GetVanishingCount());  // not lowered
    ASSERT_TRUE(v.Step());                // the spare node is used again
    EXPECT_EQ(std::make_pair(10, 6), v.Body().front());
    EXPECT_EQ(5, v.GetLength());
}

// Nothing was trimmed by this step, so there is no old tail to bring back. The undo shortens the
// body from 6 to 5 and returns the used cell to the pending length, 0 to 1. GetLength counts
// pending cells too and therefore still says 6.
TEST(ZurizWndUndo, TakesBackAGrowingStepThroughThePendingLength)
{
    TestView v;
    LoadViewMap(v, SimpleMap());
    v.Grow(1, 0);
    Cells before = v.Body();
    ASSERT_TRUE(v.Step());
    ASSERT_EQ(6u, v.Body().size());
    ASSERT_TRUE(v.UndoStep());
    EXPECT_EQ(before, v.Body());
    EXPECT_EQ(1, v.GetPending());
    EXPECT_EQ(6, v.GetLength());
}

// Shortening from 5 to 2 leaves three vanishing nodes that could serve as a tail, so the refusal
// comes from the body's length and not from a lack of nodes to restore.
TEST(ZurizWndUndo, TwoNodesLeftIsRefusedAndLogged)
{
    TestView v;
    LoadViewMap(v, SimpleMap());
    v.Grow(-3, 0);
    v.Trim();
    ASSERT_EQ(2u, v.Body().size());
    LogWatch log;
    EXPECT_FALSE(v.UndoStep());
    EXPECT_EQ(2u, v.Body().size());
    EXPECT_TRUE(log.Has("Ann : DG_ERROR", kLogLine, kLogSource)) << log.Text();
}

// SyncTo turns a reported head into steps or undos: (11,6) is reached by two steps from (9,6), and
// (8,6) by one undo. DIR_KEEP leaves the heading alone, and a report for the present cell may
// still turn the head. A refused report changes neither position nor heading.
TEST(ZurizWndSync, ReportsForwardBackAndRefused)
{
    struct Case {
        const char* name;
        int x, y, dir;
        bool ok;
        int headX, headY, headDir;
    } cases[] = {
        {"two ahead", 11, 6, DIR_KEEP, true, 11, 6, DIR_RIGHT},
        {"one behind", 8, 6, DIR_KEEP, true, 8, 6, DIR_RIGHT},
        {"here, turning", 9, 6, DIR_UP, true, 9, 6, DIR_UP},
        {"off the line", 10, 5, DIR_KEEP, false, 9, 6, DIR_RIGHT},
        {"reversing", 10, 6, DIR_LEFT, false, 9, 6, DIR_RIGHT},
        {"no direction", 10, 6, 7, false, 9, 6, DIR_RIGHT},
        {"off the board", 30, 6, DIR_KEEP, false, 9, 6, DIR_RIGHT},
    };
    for (const Case& c : cases) {
        TestView v;
        LoadViewMap(v, SimpleMap());
        ASSERT_TRUE(v.Step());  // a vanishing node behind the tail for the undo
        ASSERT_TRUE(v.UndoStep());
        LogWatch log;
        EXPECT_EQ(c.ok, v.SyncTo(c.x, c.y, c.dir)) << c.name;
        int x = -1, y = -1;
        EXPECT_EQ(c.headDir, v.GetHead(&x, &y)) << c.name;
        EXPECT_EQ(std::make_pair(c.headX, c.headY), std::make_pair(x, y)) << c.name;
        EXPECT_EQ(5, v.GetLength()) << c.name;
        // The log entry must appear exactly when the report is refused, so accepted reports are
        // also checked for staying silent.
        EXPECT_EQ(!c.ok, log.Has("Ann : DG_ERROR", kLogLine, kLogSource)) << c.name;
    }
}

// --- Obstacles ---------------------------------------------------------------------------

// The local player's zuriz (9,6) .. (5,6) heading right, playing, on a map with these balks.
void PlayOwn(TestView& v, const std::string& balks)
{
    // An empty balk line gives a map without obstacles, which the growth tests use. A failed
    // ASSERT_TRUE leaves just this helper, which has to return void for the macro to compile.
    LoadViewMap(v, SimpleMap(Lines({"[Balks]", balks})));
    ASSERT_TRUE(v.Go());
}

// A balk line holds kind, column, row, orientation and the lower and upper bound of the wait in
// seconds. Here kind 6 is a fire, 4 a door and 5 a door that already acts while waiting, which is
// why kind 5 sounds on entering the waiting state and the other two on becoming active.
TEST(ZurizWndBalks, CycleWaitsIsActiveForASecondAndRests)
{
    struct Case {
        const char* name;
        const char* balk;
        std::vector<int> idleToWaitingSounds, waitingToActiveSounds;
    } cases[] = {
        {"fire", "Balk001=6,2,2,0,2,2", {}, {SND_BALK_FIRE}},
        {"door", "Balk001=4,2,2,0,2,2", {}, {SND_BALK_DOOR}},
        {"door acting while waiting", "Balk001=5,2,2,1,2,2", {SND_BALK_DOOR}, {}},
    };
    for (const Case& c : cases) {
        TestView v(true);
        PlayOwn(v, c.balk);
        BalkRecord& b = v.GetBalk(0);
        // Compares the event numbers from a given position on and drops the second member of each
        // recorded pair. Marking the list's size before a change separates its sounds from earlier
        // ones.
        auto soundsSince = [&](size_t from) {
            std::vector<int> events;
            for (size_t i = from; i < v.recorder.sounds.size(); ++i) events.push_back(v.recorder.sounds[i].first);
            return events;
        };
        // The 40 ms that start the wait are not taken off it: the countdown still holds the full
        // 2000 afterwards.
        v.Animate(40);
        EXPECT_EQ(BALK_WAITING, b.state) << c.name;
        EXPECT_EQ(2000, b.countdown) << c.name;  // equal bounds: exactly the minimum
        EXPECT_EQ(c.idleToWaitingSounds, soundsSince(0)) << c.name;
        size_t mark = v.recorder.sounds.size();
        v.Animate(1999);
        EXPECT_EQ(BALK_WAITING, b.state) << c.name;
        // Entering the waiting state sends no message; the first one goes out when the obstacle
        // becomes active.
        EXPECT_TRUE(v.recorder.sent.empty()) << c.name;
        // The wait ends as soon as the countdown reaches zero, at 1999 + 1 ms.
        v.Animate(1);
        EXPECT_EQ(BALK_ACTIVE, b.state) << c.name;
        EXPECT_EQ(c.waitingToActiveSounds, soundsSince(mark)) << c.name;
        ASSERT_EQ(1u, v.recorder.sent.size()) << c.name;
        EXPECT_EQ(GM_BALK_STATE, v.recorder.sent[0].id);
        GmBalkState sent = v.recorder.sent[0].As<GmBalkState>();
        EXPECT_EQ(0u, sent.number);
        EXPECT_EQ(1u, sent.state);
        // The active time ends once it exceeds 1000 ms, so exactly 1000 still counts as active and
        // the next millisecond brings the rest.
        v.Animate(1000);
        EXPECT_EQ(BALK_ACTIVE, b.state) << c.name;
        v.Animate(1);
        EXPECT_EQ(BALK_IDLE, b.state) << c.name;
        ASSERT_EQ(2u, v.recorder.sent.size()) << c.name;
        // The message carries 1 for becoming active and 2 for going back to rest.
        EXPECT_EQ(2u, v.recorder.sent[1].As<GmBalkState>().state);
    }
}

// The wait bounds are zero and one Animate call is enough to leave the idle state when timers run,
// so an obstacle still idle after two calls shows that they did not.
TEST(ZurizWndBalks, OnlyTheOwnPlayingZurizRunsTheTimers)
{
    struct Case {
        const char* name;
        bool local, lookerOn, go;
    } cases[] = {
        {"other seat", false, false, true},
        {"looker-on", true, true, true},
        {"not playing", true, false, false},
    };
    for (const Case& c : cases) {
        TestView v(c.local);
        v.recorder.lookerOn = c.lookerOn;
        LoadViewMap(v, SimpleMap(Lines({"[Balks]", "Balk001=6,2,2,0,0,0"})));
        if (c.go) {
            ASSERT_TRUE(v.Go());
        }
        v.Animate(40);
        v.Animate(40);
        EXPECT_EQ(BALK_IDLE, v.GetBalk(0).state) << c.name;
        EXPECT_TRUE(v.recorder.sent.empty()) << c.name;
    }
}

// The map has one obstacle, so number 5 is refused, and so is 9, which is not a valid state. The
// change is accepted on a view that has not been started with Go.
TEST(ZurizWndBalks, OtherSeatsObstaclesChangeByTheirMessages)
{
    TestView v;
    LoadViewMap(v, SimpleMap(Lines({"[Balks]", "Balk001=6,2,2,0,1,1"})));
    EXPECT_TRUE(v.SetBalkState(0, BALK_ACTIVE));
    EXPECT_EQ(BALK_ACTIVE, v.GetBalk(0).state);
    EXPECT_FALSE(v.SetBalkState(5, BALK_ACTIVE));
    EXPECT_FALSE(v.SetBalkState(0, 9));
}

// The reach of a fire depends on the phase within the cell. At phase 18 the head already counts as
// being beside a fire at (10,5), at phase 9 it does not; the tail at (5,6) is the reverse, in
// reach at 9 and out of it at 18. ZF_INVINCIBLE keeps the body from burning but does not save the
// head.
TEST(ZurizWndContact, FireKillsAtTheHeadPointAndBurnsTheBody)
{
    struct Case {
        const char* name;
        const char* balk;
        int phase;
        WORD flags;
        bool dies, burns;
    } cases[] = {
        {"head beside the fire", "Balk001=6,9,5,0,1,1", 9, 0, true, false},
        {"invincible head still dies", "Balk001=6,9,5,0,1,1", 9, ZF_INVINCIBLE, true, false},
        {"next cell beside it, late in the cell", "Balk001=6,10,5,0,1,1", 18, 0, true, false},
        {"next cell beside it, early in the cell", "Balk001=6,10,5,0,1,1", 9, 0, false, false},
        {"body beside the fire", "Balk001=6,7,5,0,1,1", 9, 0, false, true},
        {"invincible body", "Balk001=6,7,5,0,1,1", 9, ZF_INVINCIBLE, false, false},
        {"tail out of range late in the cell", "Balk001=6,5,5,0,1,1", 18, 0, false, false},
        {"tail in range early in the cell", "Balk001=6,5,5,0,1,1", 9, 0, false, true},
        {"already burning", "Balk001=6,7,5,0,1,1", 9, ZF_BURNING, false, false},
    };
    for (const Case& c : cases) {
        TestView v(true);
        PlayOwn(v, c.balk);
        v.SetPhase(c.phase);
        v.SetEffectFlags(c.flags);
        BalkRecord& b = v.GetBalk(0);
        // The state is written directly instead of through Animate, so the recorder holds just
        // what the contact itself causes and not the cycle's own sounds and messages.
        b.state = BALK_ACTIVE;
        v.BalkContact(b);
        EXPECT_EQ(c.dies, v.IsStopped()) << c.name;
        if (c.burns) {
            EXPECT_TRUE(v.GetFlags() & ZF_BURNING) << c.name;
            std::vector<std::pair<int, bool>> sounds = {{SND_BODY_BURNING, false}, {SND_FIRE_BODY, true}};
            EXPECT_EQ(sounds, v.recorder.sounds) << c.name;
            ASSERT_EQ(1u, v.recorder.sent.size()) << c.name;
            EXPECT_EQ(GM_FLAGS, v.recorder.sent[0].id);
            EXPECT_EQ(ZF_BURNING, v.recorder.sent[0].As<GmFlags>().flags);
        } else {
            // A death in contact sends nothing and leaves the flags alone. A body that already
            // burns is likewise not reported a second time.
            EXPECT_EQ(c.flags, v.GetFlags()) << c.name;
            EXPECT_TRUE(v.recorder.sent.empty()) << c.name;
        }
    }
}

// The fire stands at (9,5), the place that kills the head when the fire is active, so surviving
// depends on the state alone.
TEST(ZurizWndContact, IdleAndWaitingFiresDoNothing)
{
    for (BYTE state : {BALK_IDLE, BALK_WAITING}) {
        TestView v(true);
        PlayOwn(v, "Balk001=6,9,5,0,1,1");
        BalkRecord& b = v.GetBalk(0);
        b.state = state;
        v.BalkContact(b);
        EXPECT_TRUE(v.IsPlaying()) << int(state);
    }
}

// The body lies on (9,6) to (5,6). An upright door at (6,5) reaches (6,6), the fourth node, and
// takes that node and the tail: 5 - 2 = 3. A horizontal door at (6,6) also reaches (7,6), and the
// hit nearest the head decides, so three nodes go. A door on the head kills even when invincible
// and sends no length message.
TEST(ZurizWndContact, DoorsCutTheBodyFromTheirCell)
{
    struct Case {
        const char* name;
        const char* balk;
        BYTE state;
        WORD flags;
        int cut;  // 0 none, -1 the zuriz dies
    } cases[] = {
        {"door on the fourth node", "Balk001=4,6,5,1,1,1", BALK_ACTIVE, 0, 2},
        {"waiting door", "Balk001=4,6,5,1,1,1", BALK_WAITING, 0, 0},
        {"door acting while waiting", "Balk001=5,6,5,1,1,1", BALK_WAITING, 0, 2},
        {"idle door acting while waiting", "Balk001=5,6,5,1,1,1", BALK_IDLE, 0, 0},
        {"invincible", "Balk001=4,6,5,1,1,1", BALK_ACTIVE, ZF_INVINCIBLE, 0},
        {"horizontal door on the third node", "Balk001=4,6,6,0,1,1", BALK_ACTIVE, 0, 3},
        {"door on the head", "Balk001=4,9,5,1,1,1", BALK_ACTIVE, 0, -1},
        {"invincible head", "Balk001=4,9,5,1,1,1", BALK_ACTIVE, ZF_INVINCIBLE, -1},
    };
    for (const Case& c : cases) {
        TestView v(true);
        PlayOwn(v, c.balk);
        v.SetEffectFlags(c.flags);
        BalkRecord& b = v.GetBalk(0);
        b.state = c.state;
        v.BalkContact(b);
        EXPECT_EQ(c.cut < 0, v.IsStopped()) << c.name;
        if (c.cut > 0) {
            EXPECT_EQ(5 - c.cut, v.GetLength()) << c.name;
            // The contact trims the chain itself: the body is short at once, with no step or Trim
            // call in between.
            EXPECT_EQ(static_cast<size_t>(5 - c.cut), v.Body().size()) << c.name;
            ASSERT_EQ(1u, v.recorder.sent.size()) << c.name;
            EXPECT_EQ(GM_LENGTH_DELTA, v.recorder.sent[0].id);
            GmLengthDelta sent = v.recorder.sent[0].As<GmLengthDelta>();
            // The message holds the change as a negative number together with the kind of obstacle
            // that caused it.
            EXPECT_EQ(-c.cut, sent.change) << c.name;
            EXPECT_EQ(b.kind, sent.balkKind) << c.name;
            std::vector<std::pair<int, bool>> sounds = {{SND_DOOR_BODY, false}, {SND_SUB_LEN_1, false}};
            EXPECT_EQ(sounds, v.recorder.sounds) << c.name;
        } else {
            EXPECT_TRUE(v.recorder.sent.empty()) << c.name;
            if (c.cut == 0) {
                EXPECT_EQ(5, v.GetLength()) << c.name;
            }
        }
    }
}

// The door reaches (8,6), so four of five nodes go and one is left, too few to live on. Unlike a
// hit on the head, the cut is carried out and reported before the zuriz stops.
TEST(ZurizWndContact, ACutBelowTwoNodesKills)
{
    TestView v(true);
    PlayOwn(v, "Balk001=4,8,5,1,1,1");  // the door on the second node
    BalkRecord& b = v.GetBalk(0);
    b.state = BALK_ACTIVE;
    v.BalkContact(b);
    EXPECT_EQ(1, v.GetLength());
    EXPECT_TRUE(v.IsStopped());
    ASSERT_EQ(1u, v.recorder.sent.size());
    EXPECT_EQ(-4, v.recorder.sent[0].As<GmLengthDelta>().change);
}

// --- Growth ------------------------------------------------------------------------------

TEST(ZurizWndGrowth, BurningGrowsTheOwnZurizByOne)
{
    // BurningGrowth checks seat and flag itself, so it may be called for a view that is not to
    // grow; nothing is changed or sent then.
    struct Case {
        const char* name;
        bool local, lookerOn;
        WORD flags;
        bool grows;
    } cases[] = {
        {"own and burning", true, false, ZF_BURNING, true},
        {"own, not burning", true, false, ZF_FLASH, false},
        {"other seat burning", false, false, ZF_BURNING, false},
        {"looker-on", true, true, ZF_BURNING, false},
    };
    for (const Case& c : cases) {
        TestView v(c.local);
        v.recorder.lookerOn = c.lookerOn;
        // PlayOwn loads the map and starts play for the other seats as well, which leaves seat,
        // looker-on state and flags as the differences between the cases.
        PlayOwn(v, "");
        v.SetEffectFlags(c.flags);
        v.BurningGrowth();
        EXPECT_EQ(c.grows ? 6 : 5, v.GetLength()) << c.name;
        if (c.grows) {
            ASSERT_EQ(1u, v.recorder.sent.size());
            EXPECT_EQ(GM_LENGTH_DELTA, v.recorder.sent[0].id);
            EXPECT_EQ(1, v.recorder.sent[0].As<GmLengthDelta>().change);
        } else {
            EXPECT_TRUE(v.recorder.sent.empty()) << c.name;
        }
    }
}

// The excess is what lies above the starting length of 5. Grown by 7 the length is 12, half of 7
// gives 3, and 9 remain; grown by 8 it loses 4 and also ends at 9. At or below 5 nothing happens.
TEST(ZurizWndGrowth, SalvageTakesHalfTheExcessRoundedTowardZero)
{
    struct Case {
        int grown, change;
    } cases[] = {{7, -3}, {8, -4}, {1, 0}, {0, 0}, {-2, 0}};
    for (const Case& c : cases) {
        TestView v(true);
        PlayOwn(v, "");
        v.Grow(c.grown, 0);
        v.recorder.sounds.clear();
        v.Salvage();
        EXPECT_EQ(5 + c.grown + c.change, v.GetLength()) << c.grown;
        // An excess of 1 rounds to a change of 0, yet the message is still sent; what counts is
        // being longer than 5, not whether the length changes.
        if (5 + c.grown > 5) {
            ASSERT_EQ(1u, v.recorder.sent.size()) << c.grown;
            EXPECT_EQ(c.change, v.recorder.sent[0].As<GmLengthDelta>().change);
        } else {
            EXPECT_TRUE(v.recorder.sent.empty()) << c.grown;
        }
    }
}

// One sound for two calls on the local view means that the shortening is heard and the growth is
// silent. Another seat's view plays neither.
TEST(ZurizWndGrowth, ShorteningTheLocalZurizPlaysItsSound)
{
    for (bool local : {true, false}) {
        TestView v(local);
        v.Grow(-1, 0);
        v.Grow(1, 0);
        EXPECT_EQ(local ? 1u : 0u, v.recorder.sounds.size()) << local;
    }
}

// --- Kind names --------------------------------------------------------------------------

class ZurizWndKindNames : public testing::Test {
protected:
    // The name table is static and shared by all views, so names set in one test would otherwise
    // show up in the next. This puts back the first name that the default test expects, whichever
    // order the tests run in.
    void TearDown() override
    {
        const char names[] = "\xD0\xA1\xC7\xE0\xC9\xDF";
        CZurizWnd::SetKindNames(names, sizeof names);
    }
};

TEST_F(ZurizWndKindNames, ADefaultFirstName)
{
    TestView v;
    EXPECT_STREQ("\xD0\xA1\xC7\xE0\xC9\xDF", v.KindName());
}

// The view asks the table when KindName is called, not when it is made, so names set later still
// apply. Kind 3 is the first one past the three given names and falls back to the first, as do
// negative and very large kinds.
TEST_F(ZurizWndKindNames, KindsOutsideTheTableGiveTheFirstName)
{
    TestView v;  // made before the settings arrive
    const char names[252] = "Green,Red,Gold";
    CZurizWnd::SetKindNames(names, sizeof names);
    struct Case {
        int kind;
        const char* name;
    } cases[] = {{0, "Green"}, {1, "Red"}, {2, "Gold"}, {3, "Green"}, {-1, "Green"}, {1000, "Green"}};
    for (const Case& c : cases) {
        v.SetKind(c.kind);
        EXPECT_STREQ(c.name, v.KindName()) << c.kind;
    }
}

// A name keeps at most 23 bytes: the single-byte one is cut to "a" and 22 more. For the
// double-byte one, 23 would split the twelfth character, so it ends at 22.
TEST_F(ZurizWndKindNames, NamesAreCutAtAWholeCharacterAndTheTableBounded)
{
    // Twelve double-byte characters: 24 bytes, cut to eleven (22 bytes).
    std::string wide;
    for (int i = 0; i < 12; ++i) wide += "\xC7\xE0";
    std::string list = "a" + std::string(40, 'b') + "," + wide;
    for (int i = 0; i < 40; ++i) list += ",n" + std::to_string(i);
    CZurizWnd::SetKindNames(list.c_str(), list.size() + 1);
    EXPECT_EQ("a" + std::string(22, 'b'), CZurizWnd::KindNameAt(0));
    EXPECT_EQ(wide.substr(0, 22), CZurizWnd::KindNameAt(1));
    // Entries 0 and 1 are the long names and n0 is entry 2, so n13 is entry 15, the last of the
    // table. Later names are dropped, and an index equal to the count gives the first name.
    EXPECT_STREQ("n13", CZurizWnd::KindNameAt(kKindNameCount - 1));
    EXPECT_STREQ(CZurizWnd::KindNameAt(0), CZurizWnd::KindNameAt(kKindNameCount));
}

// The array has no terminating zero, so the last name must be ended by the size passed in. Reading
// on for a zero would run past the five bytes.
TEST_F(ZurizWndKindNames, TextIsReadOnlyWithinItsSize)
{
    const char unterminated[5] = {'A', 'b', ',', 'C', 'd'};
    CZurizWnd::SetKindNames(unterminated, sizeof unterminated);
    EXPECT_STREQ("Ab", CZurizWnd::KindNameAt(0));
    EXPECT_STREQ("Cd", CZurizWnd::KindNameAt(1));
}

}  // namespace
