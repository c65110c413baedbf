// CLocalZuriz: the turn queue, the hold before a blocked cell, the look-ahead, arriving items,
// the per-second effects and their speed precedence, and the looker-on's view.
#include "LocalZuriz.h"

#include "LocalFixture.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reads the turn queue from its first slot up to the first kNoTurn. The size check comes first
// because a full queue has no kNoTurn to stop at.
std::vector<BYTE> Queue(const TestLocal& z)
{
    std::vector<BYTE> keys;
    for (int i = 0; i < CLocalZuriz::kTurnQueueSize && z.TurnQueue()[i] != CLocalZuriz::kNoTurn; ++i)
        keys.push_back(z.TurnQueue()[i]);
    return keys;
}

// Each case fills the queue, makes its calls to NextTurn in order, and then compares what is left.
// The keys are 0 up, 1 left, 2 down, 3 right. In the first case, moving left with 3, 0, 0 queued,
// the 3 would reverse him, so it is dropped together with the first 0, which is the turn taken.
// The second 0 then equals the heading, so the answer is -1 and it stays.
TEST(LocalZurizTurns, NextTurnTakesTheFirstAcceptableKey)
{
    struct Call {
        int current, expected;
    };
    // leftRight is passed along with each key, flags and hold are set before the first call, and
    // rest is the queue expected after the last call. A refused key does not always leave the
    // queue: a lone 2 stays there while he moves up, but five refused keys are all cleared.
    struct Case {
        const char* name;
        int leftRight;
        WORD flags;
        int hold;
        std::vector<int> keys;
        std::vector<Call> calls;
        std::vector<BYTE> rest;
    } cases[] = {
        {"a reversal goes with the turn behind it; the same heading stays queued",
         0,
         0,
         0,
         {3, 0, 0},
         {{DIR_LEFT, DIR_UP}, {DIR_UP, -1}},
         {0}},
        {"left-right only: up and down change nothing, left while moving down turns right",
         1,
         0,
         0,
         {0, 2, 1},
         {{DIR_DOWN, DIR_RIGHT}},
         {}},
        {"left-right only: another key turns clockwise", 1, 0, 0, {3}, {{DIR_UP, DIR_RIGHT}}, {}},
        {"reverse: left while moving up turns right", 0, ZF_REVERSE, 0, {1}, {{DIR_UP, DIR_RIGHT}}, {}},
        {"reverse: the opposite key is still refused", 0, ZF_REVERSE, 0, {2}, {{DIR_UP, -1}}, {2}},
        {"the heading is taken unchanged while held", 0, ZF_REVERSE, 1, {3}, {{DIR_RIGHT, DIR_RIGHT}}, {}},
        {"five refused keys empty the queue", 0, 0, 0, {2, 0, 2, 0, 2}, {{DIR_UP, -1}}, {}},
        {"a sixth key is dropped", 0, 0, 0, {1, 1, 1, 1, 1, 0}, {}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap());
        // The round must be running before this line, because keys pressed outside the play are
        // not queued. The flags are set only afterwards, so the reversed key has to come out of
        // NextTurn and not out of QueueTurn.
        for (int key : c.keys) z.QueueTurn(key, c.leftRight);
        z.SetEffectFlags(c.flags);
        z.SetHold(c.hold);
        // -1 means that no queued key gives a turn. While held, the present heading counts as an
        // answer too: moving right with a 3 queued returns right and uses the key up, even with
        // the reverse flag set.
        for (const Call& call : c.calls) EXPECT_EQ(call.expected, z.NextTurn(call.current)) << c.name;
        EXPECT_EQ(c.rest, Queue(z)) << c.name;
    }
}

// A loaded map alone is not play, so the first key is lost and not kept for the start. Only the
// key pressed after Go is stored, and loading a map again empties the queue, so no turn carries
// over into the next round.
TEST(LocalZurizTurns, KeysAreQueuedOnlyWhilePlaying)
{
    TestLocal z;
    LoadViewMap(z, SimpleMap());
    z.QueueTurn(DIR_UP, 0);
    EXPECT_TRUE(Queue(z).empty());
    ASSERT_TRUE(z.Go());
    z.QueueTurn(DIR_UP, 0);
    EXPECT_EQ(std::vector<BYTE>{DIR_UP}, Queue(z));
    LoadViewMap(z, SimpleMap());
    EXPECT_TRUE(Queue(z).empty());
}

// Head at (5,6) heading right, a wall at (7,6): the cell after the next one. Fast, so every
// frame step passes the gate: phase 9 -> 18 -> 27, then the hold.
std::string WallTwoAhead() { return SimpleMap(Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,3"}), 5, 6, DIR_RIGHT); }

// Ticks 1 and 2 take the phase from 9 to 18 and 27. Ticks 3 to 7 then count the hold from 1 to 5
// with the head still in (5,6), and tick 8 steps into (6,6), which clears the hold and puts the
// phase back to 9.
TEST(LocalZurizHold, GraceFiveHoldsFivePassingTicksThenStepsAndDies)
{
    TestLocal z;
    StartRound(z, WallTwoAhead());
    z.SetSpeed(0);
    ASSERT_EQ(5, z.GetTurnGrace());
    std::vector<int> holds, heads;
    for (int tick = 1; tick <= 8; ++tick) {
        z.OnFrame(0);
        holds.push_back(z.GetHoldCount());
        heads.push_back(z.HeadCell().first);
    }
    EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 3, 4, 5, 0}), holds);
    EXPECT_EQ((std::vector<int>{5, 5, 5, 5, 5, 5, 5, 6}), heads);
    EXPECT_EQ(9, z.GetPhase());
    // The wall at (7,6) is now the next cell, and the hold is not given a second time: this tick
    // kills him. The report carries (6,6), the cell the head stands in, not the cell of the wall.
    z.OnFrame(0);
    EXPECT_TRUE(z.IsStopped());
    ASSERT_FALSE(z.recorder.sent.empty());
    EXPECT_EQ(GM_ZURIZ_DEAD, z.recorder.sent.back().id);
    GmZurizDead dead = z.recorder.sent.back().As<GmZurizDead>();
    EXPECT_EQ(6, dead.x);
    EXPECT_EQ(6, dead.y);
}

// Four ticks bring the hold to 2. The queued turn ends it on the next tick instead of letting it
// run to 5. The head still enters (6,6), the cell it was moving towards, and only its departure
// from there is up.
TEST(LocalZurizHold, ATurnDuringTheHoldStepsAtOnce)
{
    TestLocal z;
    StartRound(z, WallTwoAhead());
    z.SetSpeed(0);
    for (int tick = 1; tick <= 4; ++tick) z.OnFrame(0);
    ASSERT_EQ(2, z.GetHoldCount());
    z.QueueTurn(DIR_UP, 0);
    z.OnFrame(0);
    EXPECT_EQ(0, z.GetHoldCount());
    EXPECT_EQ(std::make_pair(6, 6), z.HeadCell());
    EXPECT_EQ(DIR_UP, z.GetHeadSegment()->departure);
    ASSERT_FALSE(z.recorder.sent.empty());
    EXPECT_EQ(GM_HEAD_POS, z.recorder.sent[0].id);  // a turning step reports the head
    EXPECT_EQ(DIR_UP, z.recorder.sent[0].As<GmHeadPos>().direction);
    // With the head leaving upwards the next cell is (6,5), so the wall at (7,6) no longer
    // matters. Without the turn this tick would have been the deadly one.
    z.OnFrame(0);
    EXPECT_TRUE(z.IsPlaying());
}

// With a grace of 0 the third tick steps at once: phase 18, phase 27, then (6,6). Compare this
// with the default of 5, where the same step comes on tick 8.
TEST(LocalZurizHold, NoGraceStepsInFrontOfTheWall)
{
    TestLocal z;
    StartRound(z, WallTwoAhead());
    z.SetSpeed(0);
    z.SetTurnGrace(0);
    for (int tick = 1; tick <= 3; ++tick) z.OnFrame(0);
    EXPECT_EQ(std::make_pair(6, 6), z.HeadCell());
}

// Runs frame steps until the head leaves its cell (at most a cell's worth at normal speed).
void StepOnce(TestLocal& z)
{
    // The loop ends on a step, on a death or after eight frames, whichever is first. A test that
    // needs the step therefore has to check for its result, since a head that never moved also
    // comes back from here.
    std::pair<int, int> start = z.HeadCell();
    for (int i = 0; i < 8 && z.IsPlaying() && z.HeadCell() == start; ++i) z.OnFrame(0);
}

// The bean lies right in front of the head, which starts in (9,6) heading right. Eating it removes
// only the burning flag, so the flags message carries ZF_FLASH alone, and it has to come before
// the bean's own message. The sound of the fire is stopped and the cell is emptied.
TEST(LocalZurizLookAhead, WaterBeanWhileBurningSendsTheFlagsFirst)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    z.SetFlags(ZF_BURNING | ZF_FLASH);
    ASSERT_TRUE(z.SetCellItem(10, 6, PROP_WATER));
    StepOnce(z);
    ASSERT_GE(z.recorder.sent.size(), 2u);
    EXPECT_EQ(GM_FLAGS, z.recorder.sent[0].id);
    EXPECT_EQ(ZF_FLASH, z.recorder.sent[0].As<GmFlags>().flags);
    EXPECT_EQ(GM_BEAN_EATEN, z.recorder.sent[1].id);
    GmBeanEaten eaten = z.recorder.sent[1].As<GmBeanEaten>();
    EXPECT_EQ(PROP_WATER, eaten.kind);
    EXPECT_EQ(10, eaten.x);
    EXPECT_EQ(1, eaten.seat);
    EXPECT_EQ(std::vector<int>{SND_FIRE_BODY}, z.recorder.stopped);
    EXPECT_EQ(0, z.GetCellItem(10, 6));
}

// Row07 is the row y = 6 and its eleventh value is x = 10, the cell ahead of the head. The wall
// there has type 3, so the report carries 3 * 16 = 48. The door has posts in (10,6) and (12,6),
// and burning the near one must clear both and take the door off the list, leaving only the second
// one.
TEST(LocalZurizLookAhead, HeadFireBurnsWallsAndWholeDoors)
{
    struct Case {
        const char* name;
        std::string extra;
        int reported;
        std::vector<std::pair<int, int>> cleared;
        int balksLeft;
    } cases[] = {
        {"a wall is reported as its type times 16",
         Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,0,0,0,3"}),
         48,
         {{10, 6}},
         0},
        {"a door post removes the whole door",
         Lines({"[Balks]", "Balk001=4,10,6,0,1,1", "Balk002=6,2,2,0,1,1"}),
         CELL_DOOR_POST * 16,
         {{10, 6}, {12, 6}},
         1},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap(c.extra));
        z.SetFlags(ZF_HEADFIRE);
        StepOnce(z);
        ASSERT_TRUE(z.IsPlaying()) << c.name;
        // The head enters the burnt cell in the same move, so the obstacle has to be gone before
        // the check for a deadly cell is made.
        EXPECT_EQ(std::make_pair(10, 6), z.HeadCell()) << c.name;
        ASSERT_FALSE(z.recorder.sent.empty()) << c.name;
        EXPECT_EQ(GM_ITEM_TAKEN, z.recorder.sent[0].id) << c.name;
        GmItemTaken taken = z.recorder.sent[0].As<GmItemTaken>();
        EXPECT_EQ(c.reported, taken.item) << c.name;
        EXPECT_EQ(10, taken.x) << c.name;
        for (const auto& cell : c.cleared) EXPECT_EQ(0, z.GetCellType(cell.first, cell.second)) << c.name;
        EXPECT_EQ(c.balksLeft, z.GetBalkCount()) << c.name;
    }
}

// The look-ahead already acts on the first frame, well before a step is due, so one OnFrame
// decides each case. In both loops the head in (5,5) moves down towards (5,6). In the first loop
// that cell holds the fourth of five segments, which kills. In the second it holds the last
// segment, which will have moved on by the time the head arrives.
TEST(LocalZurizLookAhead, DeathsAheadAndTheTailThatMovesOn)
{
    struct Case {
        const char* name;
        std::string map;
        bool dies;
    } cases[] = {
        {"a wall without head fire", SimpleMap(Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,0,0,0,3"})), true},
        {"off the board", SimpleMap("", 17, 6, DIR_RIGHT), true},
        {"own body",
         Lines({"[Maps]", "Name=Loop", "[Zuriz]", "Zuriz1=5,5,2", "Zuriz2=6,5,1", "Zuriz3=6,6,0", "Zuriz4=5,6,3",
                "Zuriz5=4,6,3"}),
         true},
        {"own tail",
         Lines({"[Maps]", "Name=Loop", "[Zuriz]", "Zuriz1=5,5,2", "Zuriz2=6,5,1", "Zuriz3=7,5,1", "Zuriz4=7,6,0",
                "Zuriz5=6,6,3", "Zuriz6=5,6,3"}),
         false},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, c.map);
        z.OnFrame(0);
        EXPECT_EQ(c.dies, z.IsStopped()) << c.name;
        if (c.dies) {
            ASSERT_FALSE(z.recorder.sent.empty()) << c.name;
            EXPECT_EQ(GM_ZURIZ_DEAD, z.recorder.sent.back().id) << c.name;
            EXPECT_NE(z.recorder.sounds.end(), std::find(z.recorder.sounds.begin(), z.recorder.sounds.end(),
                                                         std::make_pair(int(SND_LOST_2), false)))
                << c.name;
        }
    }
}

// Plus one is reported as a bean with the eating sound, while the flash and minus one are reported
// as items with another sound. The taken item must be back at 0 after the step, with the report
// already sent.
TEST(LocalZurizLookAhead, ItemsAreTakenAndReported)
{
    struct Case {
        int item;
        DWORD id;
        int sound;
    } cases[] = {
        {PROP_ADD1, GM_BEAN_EATEN, SND_EAT_NORMAL_BEAN},
        {PROP_FLASH, GM_ITEM_TAKEN, SND_GET_PROP},
        {PROP_SUB1, GM_ITEM_TAKEN, SND_GET_PROP},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap());
        ASSERT_TRUE(z.SetCellItem(10, 6, c.item));
        StepOnce(z);
        ASSERT_FALSE(z.recorder.sent.empty()) << c.item;
        EXPECT_EQ(c.id, z.recorder.sent[0].id) << c.item;
        EXPECT_EQ(c.sound, z.recorder.sounds.at(0).first) << c.item;
        EXPECT_EQ(0, z.GetTakenItem());
    }
}

// --- Arriving items ------------------------------------------------------------------------

EffectRecord ArrivingItem(int kind, bool self = false)
{
    // The record starts zeroed. Persistent plus five lasts 5 seconds and the other kinds 10, and
    // self tells an item he used on himself from one sent by another player.
    EffectRecord r{};
    r.kind = kind;
    r.seconds = kind == PROP_PERSISTADD5 ? 5 : 10;
    r.self = self ? 1 : 0;
    return r;
}

// Speed 1 is normal, 0 is fast and 3 is slow. A speed item cancels the opposite speed only when it
// is used on himself: he goes back to 1 and no entry is taken. The same item from another player
// goes straight to its own speed and takes an entry.
TEST(LocalZurizItems, EachItemsEffectAndReports)
{
    struct Case {
        const char* name;
        int item;
        bool self;
        int speedBefore;
        WORD flagsBefore;
        int lengthChange;
        int speed;
        WORD flags;
        std::vector<DWORD> sent;
        int entryKind;  // entry 1 after the item (0: none taken); invincibility is entry 0
    } cases[] = {
        {"minus one", PROP_SUB1, false, 1, 0, -1, 1, 0, {GM_LENGTH_DELTA}, 0},
        {"water puts the fire out", PROP_WATER, false, 1, ZF_BURNING, 0, 1, 0, {GM_FLAGS}, 0},
        {"invincibility clears the other flags and the speed",
         PROP_INVINCIBILITY,
         false,
         3,
         ZF_FLASH | ZF_BURNING,
         0,
         1,
         ZF_INVINCIBLE,
         {GM_SPEED, GM_FLAGS},
         0},
        {"reverse", PROP_REVERSE, false, 1, 0, 0, 1, ZF_REVERSE, {GM_FLAGS}, PROP_REVERSE},
        {"speed-up", PROP_SPEEDUP, false, 1, 0, 0, 0, 0, {GM_SPEED}, PROP_SPEEDUP},
        {"speed-up at himself while slow: normal", PROP_SPEEDUP, true, 3, 0, 0, 1, 0, {GM_SPEED}, 0},
        {"speed-up from another while slow: fast", PROP_SPEEDUP, false, 3, 0, 0, 0, 0, {GM_SPEED}, PROP_SPEEDUP},
        {"slow-down", PROP_SPEEDDOWN, false, 1, 0, 0, 3, 0, {GM_SPEED}, PROP_SPEEDDOWN},
        {"slow-down at himself while fast: normal", PROP_SPEEDDOWN, true, 0, 0, 0, 1, 0, {GM_SPEED}, 0},
        {"flash", PROP_FLASH, false, 1, 0, 0, 1, ZF_FLASH, {GM_FLAGS}, PROP_FLASH},
        {"empty does nothing here", PROP_EMPTY, false, 1, 0, 0, 1, 0, {}, 0},
        {"plus two", PROP_ADD2, false, 1, 0, 2, 1, 0, {GM_LENGTH_DELTA}, 0},
        {"plus three", PROP_ADD3, false, 1, 0, 3, 1, 0, {GM_LENGTH_DELTA}, 0},
        {"minus two", PROP_SUB2, false, 1, 0, -2, 1, 0, {GM_LENGTH_DELTA}, 0},
        {"persistent plus five grows by the second", PROP_PERSISTADD5, false, 1, 0, 0, 1, 0, {}, PROP_PERSISTADD5},
        {"head fire", PROP_HEADFIRE, false, 1, 0, 0, 1, ZF_HEADFIRE, {GM_FLAGS}, PROP_HEADFIRE},
        {"ignored while invincible", PROP_FLASH, false, 1, ZF_INVINCIBLE, 0, 1, ZF_INVINCIBLE, {}, 0},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap());
        z.SetSpeed(c.speedBefore);
        z.SetEffectFlags(c.flagsBefore);
        // The length is read before the item arrives, so the table can hold changes and not
        // lengths.
        int length = z.GetLength();
        EffectRecord r = ArrivingItem(c.item, c.self);
        z.AddEffect(&r);
        EXPECT_EQ(length + c.lengthChange, z.GetLength()) << c.name;
        EXPECT_EQ(c.speed, z.GetSpeed()) << c.name;
        EXPECT_EQ(c.flags, z.GetFlags()) << c.name;
        // The whole list is compared, so an extra message fails as well as a missing one, and for
        // invincibility the speed must be sent before the flags. It also means that starting the
        // round and the two setters above must leave no message behind.
        EXPECT_EQ(c.sent, z.SentIds()) << c.name;
        EXPECT_EQ(c.entryKind, z.Effects().Entry(1)->kind) << c.name;
        if (c.entryKind) {
            EXPECT_EQ(r.seconds, z.Effects().Entry(1)->seconds) << c.name;
        }
        // The message may be read as a GmLengthDelta only once its id is known to be
        // GM_LENGTH_DELTA. Persistent plus five sends nothing on arrival, so it is not checked
        // here.
        if (!c.sent.empty() && c.sent[0] == GM_LENGTH_DELTA) {
            EXPECT_EQ(c.lengthChange, z.recorder.sent[0].As<GmLengthDelta>().change) << c.name;
        }
    }
}

// Invincibility counts its time in entry 0, apart from the other effects, which start at entry 1.
// It also puts the fire out, so the sound of the fire has to stop with the flag.
TEST(LocalZurizItems, InvincibilityStartsItsTimeAndStopsTheFire)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    z.SetFlags(ZF_BURNING);
    EffectRecord r = ArrivingItem(PROP_INVINCIBILITY);
    z.AddEffect(&r);
    EXPECT_EQ(10, z.Effects().Entry(0)->seconds);
    EXPECT_EQ(std::vector<int>{SND_FIRE_BODY}, z.recorder.stopped);
}

TEST(LocalZurizItems, IdsOutsideTheItemsAreRefusedWithARecord)
{
    // Ids on both sides of the valid range are tried: 0, -1, 18 and 255. Each must be turned away
    // before it can send a message or take an entry.
    for (int kind : {0, -1, 18, 255}) {
        TestLocal z;
        StartRound(z, SimpleMap());
        // The size of the log is noted first, so that only text written by this call is searched
        // and not what earlier cases left there.
        long before = ErrorLogSize();
        EffectRecord r = ArrivingItem(kind);
        EXPECT_FALSE(z.AddEffect(&r)) << kind;
        EXPECT_NE(std::string::npos, ErrorLogSince(before).find("Ann : AddEffect")) << kind;
        EXPECT_TRUE(z.recorder.sent.empty()) << kind;
        EXPECT_EQ(0, z.Effects().Entry(1)->kind) << kind;
    }
    TestLocal z;
    // A null record is refused as well, here on a zuriz that has no round running.
    EXPECT_FALSE(z.AddEffect(nullptr));
}

// --- The second ----------------------------------------------------------------------------

TEST(LocalZurizSecond, AnEffectActsItsSecondsAndEndsAtTheLast)
{
    // Each item arrives with 10 seconds. The end is reported in the tenth second and in no earlier
    // one, as the first message of that second, and it names the item that ended.
    struct Case {
        int item;
        WORD flag;
        int speed;  // the speed while it acts
    } cases[] = {
        {PROP_REVERSE, ZF_REVERSE, 1}, {PROP_FLASH, ZF_FLASH, 1}, {PROP_HEADFIRE, ZF_HEADFIRE, 1},
        {PROP_SPEEDUP, 0, 0},          {PROP_SPEEDDOWN, 0, 3},    {PROP_INVINCIBILITY, ZF_INVINCIBLE, 1},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap());
        EffectRecord r = ArrivingItem(c.item);
        z.AddEffect(&r);
        for (int second = 1; second <= 10; ++second) {
            z.recorder.sent.clear();
            z.OnSecond(0);
            // Items with a flag are not checked in the tenth second. Speed items have no flag and
            // are checked in all ten, so the changed speed must still hold in the very second that
            // reports the end. It goes back to normal with the next OnSecond.
            if (second < 10 || (c.flag == 0)) {
                EXPECT_EQ(c.flag, z.GetFlags()) << c.item << " second " << second;
                EXPECT_EQ(c.speed, z.GetSpeed()) << c.item << " second " << second;
            }
            bool ended = !z.recorder.sent.empty() && z.recorder.sent[0].id == GM_EFFECT_END;
            EXPECT_EQ(second == 10, ended) << c.item << " second " << second;
            if (ended) {
                EXPECT_EQ(c.item, z.recorder.sent[0].As<GmEffectEnd>().item);
            }
        }
        z.DrawEffectEnd();  // an end animation that has played out
        z.recorder.sent.clear();
        z.OnSecond(0);
        EXPECT_EQ(0, z.GetFlags()) << c.item;
        EXPECT_EQ(1, z.GetSpeed()) << c.item;
    }
}

// Two arrivals of 5 seconds make one entry of 10, so each second adds one segment and not two.
// Eleven seconds are run to show that the last one adds nothing: ten changes of 1 and a length 10
// greater.
TEST(LocalZurizSecond, PersistentPlusFiveGrowsOneForEachOfItsSeconds)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    EffectRecord r = ArrivingItem(PROP_PERSISTADD5);
    z.AddEffect(&r);
    z.AddEffect(&r);  // a second one refills the same entry: ten seconds, still one a second
    int length = z.GetLength();
    std::vector<int> changes;
    for (int second = 1; second <= 11; ++second) {
        z.recorder.sent.clear();
        z.OnSecond(0);
        for (const SentMessage& m : z.recorder.sent)
            if (m.id == GM_LENGTH_DELTA)
                changes.push_back(m.As<GmLengthDelta>().change);
    }
    EXPECT_EQ(std::vector<int>(10, 1), changes);
    EXPECT_EQ(length + 10, z.GetLength());
}

// Every OnSecond works the speed out again from the entries in order, so of two speed items the
// one in the later entry decides. An entry that has nothing to do with speed leaves the earlier
// result alone: speed-up followed by flash stays at 0.
TEST(LocalZurizSecond, LaterEntriesWinForTheSpeed)
{
    struct Case {
        int first, second, speed;
    } cases[] = {
        {PROP_SPEEDUP, PROP_SPEEDDOWN, 3},
        {PROP_SPEEDDOWN, PROP_SPEEDUP, 0},
        {PROP_SPEEDUP, PROP_FLASH, 0},
    };
    for (const Case& c : cases) {
        TestLocal z;
        StartRound(z, SimpleMap());
        // Both in the table at once: only a table set by hand holds them together.
        z.Effects().Entry(1)->kind = c.first;
        z.Effects().Entry(1)->seconds = 3;
        z.Effects().Entry(2)->kind = c.second;
        z.Effects().Entry(2)->seconds = 3;
        z.OnSecond(0);
        EXPECT_EQ(c.speed, z.GetSpeed()) << c.first << "," << c.second;
        ASSERT_FALSE(z.recorder.sent.empty());
        EXPECT_EQ(GM_SPEED, z.recorder.sent[0].id);
    }
}

// The slow-down is already running when invincibility arrives. The speed must return to 1 at once,
// without waiting for the next second.
TEST(LocalZurizSecond, InvincibilityOverridesSlowDownAndIgnoresItems)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    EffectRecord down = ArrivingItem(PROP_SPEEDDOWN);
    z.AddEffect(&down);
    z.OnSecond(0);
    ASSERT_EQ(3, z.GetSpeed());
    EffectRecord inv = ArrivingItem(PROP_INVINCIBILITY);
    z.AddEffect(&inv);
    EXPECT_EQ(1, z.GetSpeed());
    // The running slow-down is cut to 0 seconds. If its time were left, the next OnSecond would
    // set the speed to 3 again.
    EXPECT_EQ(0, z.Effects().Entry(1)->seconds);
    // Nine seconds and not ten, because invincibility arrived with 10 and reports its end in the
    // tenth. While it lasts, each new flash is refused and changes neither flags nor speed.
    for (int second = 1; second <= 9; ++second) {
        z.OnSecond(0);
        EffectRecord flash = ArrivingItem(PROP_FLASH);
        EXPECT_FALSE(z.AddEffect(&flash)) << second;
        EXPECT_EQ(ZF_INVINCIBLE, z.GetFlags()) << second;
        EXPECT_EQ(1, z.GetSpeed()) << second;
    }
}

TEST(LocalZurizSecond, ASecondSpeedUpFromAnotherAddsToTheSameEntry)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    EffectRecord up = ArrivingItem(PROP_SPEEDUP);
    z.AddEffect(&up);
    z.OnSecond(0);
    z.AddEffect(&up);
    EXPECT_EQ(PROP_SPEEDUP, z.Effects().Entry(1)->kind);
    // The first arrival gives 10 seconds, one OnSecond leaves 9, and the second arrival adds 10,
    // which makes 19. Entry 2 stays free because the kind is already in the table.
    EXPECT_EQ(19, z.Effects().Entry(1)->seconds);
    EXPECT_EQ(0, z.Effects().Entry(2)->kind);
}

// An effect can be stored before play begins, but its time stands still. After Go it would run
// down, so the zuriz is made network driven before the next OnSecond, and the 10 seconds stay
// untouched there too.
TEST(LocalZurizSecond, NothingRunsForALookerOnOrOutsideThePlay)
{
    TestLocal z;
    LoadViewMap(z, SimpleMap());
    EffectRecord up = ArrivingItem(PROP_FLASH);
    z.AddEffect(&up);
    z.OnSecond(0);  // not playing yet
    EXPECT_EQ(10, z.Effects().Entry(1)->seconds);
    ASSERT_TRUE(z.Go());
    z.SetNetworkDriven(1);
    z.OnSecond(0);
    EXPECT_EQ(10, z.Effects().Entry(1)->seconds);
}

// --- The looker-on's view ------------------------------------------------------------------

TEST(LocalZurizLookerOn, MovesFivePassingStepsOnItsOwnAndSendsNothing)
{
    // Both settings are made before the round starts, so the start itself already runs as a
    // looker-on's and may not send anything either.
    TestLocal z;
    z.recorder.lookerOn = TRUE;
    z.SetNetworkDriven(1);
    StartRound(z, SimpleMap("", 5, 6, DIR_RIGHT));
    z.SetSpeed(0);
    // Forty ticks would be enough for 13 steps at three ticks a step, yet the head goes only from
    // (5,6) to (10,6). After five steps without a report it waits, so the view cannot run far
    // ahead of the real zuriz.
    for (int tick = 0; tick < 40; ++tick) z.OnFrame(0);
    EXPECT_EQ(std::make_pair(10, 6), z.HeadCell());
    EXPECT_EQ(5, z.GetDeadReckoning());
    EXPECT_TRUE(z.recorder.sent.empty());
    // A report of the watched seat resets the count; a turn plays the bend.
    EXPECT_TRUE(z.SyncTo(11, 6, DIR_UP));
    EXPECT_EQ(0, z.GetDeadReckoning());
    EXPECT_EQ(SND_ZURIZ_BEND, z.recorder.sounds.back().first);
    // Even a death is not sent from here: the list of messages must still be empty after it.
    z.Die();
    EXPECT_TRUE(z.recorder.sent.empty());
}

// The bean in (7,6) is not eaten on a guess. The head waits in (6,6), the item stays in its cell,
// and this ordinary wait must not write to the error log.
TEST(LocalZurizLookerOn, StopsBeforeABeanWithoutARecord)
{
    TestLocal z;
    z.recorder.lookerOn = TRUE;
    z.SetNetworkDriven(1);
    StartRound(z, SimpleMap("", 5, 6, DIR_RIGHT));
    z.SetSpeed(0);
    ASSERT_TRUE(z.SetCellItem(7, 6, PROP_ADD1));
    long before = ErrorLogSize();
    for (int tick = 0; tick < 20; ++tick) z.OnFrame(0);
    EXPECT_EQ(std::make_pair(6, 6), z.HeadCell());
    EXPECT_EQ(PROP_ADD1, z.GetCellItem(7, 6));
    EXPECT_EQ("", ErrorLogSince(before));
}

}  // namespace

// --- What the body's drawing shows -----------------------------------------------------------

namespace {

// The table lists arrival before departure, but TurnOrientation takes the departure first. The
// eight real bends use the numbers 0 to 7 once each. Straight on, a reversal and DIR_KEEP also
// give 0, the number of right to down, so 0 by itself does not prove that there is a turn.
TEST(LocalZurizPlan, TurnOrientationsFollowTheTable)
{
    struct Case {
        int arrival, departure, orientation;
    } cases[] = {
        {DIR_UP, DIR_LEFT, 4},   {DIR_UP, DIR_RIGHT, 3},   {DIR_LEFT, DIR_UP, 2},  {DIR_LEFT, DIR_DOWN, 7},
        {DIR_DOWN, DIR_LEFT, 1}, {DIR_DOWN, DIR_RIGHT, 6}, {DIR_RIGHT, DIR_UP, 5}, {DIR_RIGHT, DIR_DOWN, 0},
        {DIR_UP, DIR_UP, 0},     {DIR_UP, DIR_DOWN, 0},    {DIR_KEEP, DIR_UP, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.orientation, TurnOrientation(c.departure, c.arrival)) << c.arrival << "->" << c.departure;
}

// The head's sprites stand at the end of the plan, so they are counted from the back: 0 is the
// last sprite and 1 the one before it. A plan that is too short makes at() throw. The result
// refers into the plan and is valid only as long as that plan is unchanged.
const BodySprite& HeadSprite(const std::vector<BodySprite>& plan, size_t fromEnd = 0)
{
    return plan.at(plan.size() - 1 - fromEnd);
}

// A sprite's left edge is the field origin plus the cell plus the phase, for the first tick 4 + 9
// * 27 + 9 = 256. Phase 27 in one cell is the same place as phase 0 in the next, so dropping to 9
// on the step keeps the glide even.
TEST(LocalZurizPlan, TheHeadGlidesNinePixelsEachPassingTick)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    z.SetFieldOrigin(4, 2, 0, 0);
    z.SetSpeed(0);
    std::vector<int> lefts;
    for (int tick = 0; tick < 5; ++tick) {
        std::vector<BodySprite> plan = z.PlanBody();
        // One sprite for each of the five segments, the tail first and the head last. With four
        // cells between them the tail lies 4 * 27 = 108 pixels behind the head.
        ASSERT_EQ(5u, plan.size());
        const BodySprite& head = HeadSprite(plan);
        EXPECT_EQ(SPRITE_HEAD, head.part);
        EXPECT_FALSE(head.turn);
        EXPECT_EQ(DIR_RIGHT, head.index);
        EXPECT_EQ(2 + 6 * 27, head.place.top);
        EXPECT_EQ(27, head.place.right - head.place.left);
        lefts.push_back(head.place.left);
        EXPECT_EQ(SPRITE_TAIL, plan.front().part);
        EXPECT_EQ(head.place.left - 4 * 27, plan.front().place.left) << "the tail glides with it";
        z.OnFrame(0);
    }
    // Phase 9, 18, 27 in (9,6); the step to (10,6) drops the phase back to 9.
    EXPECT_EQ((std::vector<int>{4 + 243 + 9, 4 + 243 + 18, 4 + 243 + 27, 4 + 270 + 9, 4 + 270 + 18}), lefts);
}

// A turning head is planned as two sprites, the one in the cell ahead first and the one in its own
// cell last. Before the step the bend is in the cell ahead, and after the step it is in the head's
// own cell, so the turn and the straight sprite change places in the plan.
TEST(LocalZurizPlan, ATurnIsDrawnInAnArrivingAndALeavingHalf)
{
    TestLocal z;
    StartRound(z, SimpleMap());
    z.SetFieldOrigin(0, 0, 0, 0);
    z.SetSpeed(0);
    z.SetFlags(ZF_BURNING);
    z.QueueTurn(DIR_UP, 0);
    z.OnFrame(0);  // takes the turn: the head still heads right, wanting up; phase 18
    std::vector<BodySprite> plan = z.PlanBody();
    ASSERT_EQ(6u, plan.size());  // the head in two halves
    RECT front = {270, 162, 297, 189}, own = {243, 162, 270, 189};
    const BodySprite& leaving = HeadSprite(plan, 1);
    EXPECT_TRUE(leaving.turn);
    EXPECT_EQ(0, leaving.half);
    // 5 is the orientation for right to up, and burning adds 8 to a turn's index. A straight
    // sprite has only four directions, so burning adds 4 there.
    EXPECT_EQ(5 + 8, leaving.index);  // entered moving right, leaving up; burning
    // The frame follows the phase: 9, 18 and 27 give frames 0, 1 and 2.
    EXPECT_EQ(1, leaving.frame);
    EXPECT_TRUE(EqualRect(&front, &leaving.place));
    const BodySprite& stay = HeadSprite(plan);
    EXPECT_FALSE(stay.turn);
    EXPECT_EQ(DIR_RIGHT + 4, stay.index);
    EXPECT_EQ(243 + 18, stay.place.left);
    // The straight head runs from 261 to 288, but the clip ends at 270. Without it the sprite
    // would cover the bend drawn in the cell ahead.
    EXPECT_TRUE(EqualRect(&own, &stay.clip));

    z.OnFrame(0);  // phase 27
    z.OnFrame(0);  // the step into (10,6), now heading up; phase 9
    // The new plan replaces the sprites that leaving and stay refer to, so neither may be read
    // from here on.
    plan = z.PlanBody();
    RECT above = {270, 135, 297, 162};
    const BodySprite& ahead = HeadSprite(plan, 1);
    EXPECT_FALSE(ahead.turn);
    EXPECT_EQ(DIR_UP + 4, ahead.index);
    // The head now glides upwards, so the phase is taken from the top: 162 - 9 = 153. The clip to
    // the cell above shows just the 9 rows from 153 to 162, and the bend fills the cell below
    // them.
    EXPECT_EQ(162 - 9, ahead.place.top);
    EXPECT_TRUE(EqualRect(&above, &ahead.clip));
    const BodySprite& arriving = HeadSprite(plan);
    EXPECT_TRUE(arriving.turn);
    EXPECT_EQ(1, arriving.half);
    EXPECT_EQ(5 + 8, arriving.index);
    EXPECT_EQ(0, arriving.frame);
    EXPECT_TRUE(EqualRect(&front, &arriving.place));
}

// The turn is drawn as one sprite in the head's own cell, fixed at the leaving half's last frame,
// so there are five sprites and not six. The ticks in between must change nothing: each left edge
// stays a multiple of 27.
TEST(LocalZurizPlan, ALookerOnsViewDrawsCellByCell)
{
    TestLocal z;
    z.recorder.lookerOn = TRUE;
    z.SetNetworkDriven(1);
    StartRound(z, SimpleMap());
    z.SetFieldOrigin(0, 0, 0, 0);
    ASSERT_TRUE(z.SyncTo(10, 6, DIR_UP));  // a turning report: the head now leaves up
    for (int tick = 0; tick < 3; ++tick) {
        std::vector<BodySprite> plan = z.PlanBody();
        ASSERT_EQ(5u, plan.size()) << tick;
        for (const BodySprite& s : plan) EXPECT_EQ(0, (s.place.left - 0) % 27) << "no glide, tick " << tick;
        const BodySprite& head = HeadSprite(plan);
        EXPECT_TRUE(head.turn);
        EXPECT_EQ(0, head.half);
        EXPECT_EQ(2, head.frame);
        EXPECT_EQ(5, head.index);
        EXPECT_EQ(270, head.place.left);
        z.OnFrame(0);
    }
}

// A new zuriz without a map gives an empty plan, not an error. With the flash running, the body
// stays visible until the first step, since the blink changes with the steps and not with time: at
// speed 0 each state lasts three ticks.
TEST(LocalZurizPlan, NothingIsDrawnWhileBlinkingOffOrWithoutAMap)
{
    TestLocal z;
    EXPECT_TRUE(z.PlanBody().empty());
    StartRound(z, SimpleMap());
    EffectRecord flash = ArrivingItem(PROP_FLASH);
    z.AddEffect(&flash);
    z.SetSpeed(0);
    std::vector<size_t> sizes;
    for (int tick = 0; tick < 9; ++tick) {
        z.OnFrame(0);
        sizes.push_back(z.PlanBody().size());
    }
    // Every step flips the blink: steps at ticks 3, 6 and 9.
    EXPECT_EQ((std::vector<size_t>{5, 5, 0, 0, 0, 5, 5, 5, 0}), sizes);
}

}  // namespace
