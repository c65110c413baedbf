// CKOZuriz's body and life cycle: placing, stepping, growing, trimming, the death test, head
// alignment to reported cells, and the state machine.
#include "KOZuriz.h"

#include "TestLog.h"
#include "ZurizFixture.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    const char* name;
    int dir;
    int headX, headY;  // after one step from (9, 6)
};

// The row number grows downwards, so up lowers y.
const StepCase kSteps[] = {
    {"Up", DIR_UP, 9, 5},
    {"Left", DIR_LEFT, 8, 6},
    {"Down", DIR_DOWN, 9, 7},
    {"Right", DIR_RIGHT, 10, 6},
};

class ZurizStep : public testing::TestWithParam<StepCase> {};

TEST_P(ZurizStep, MovesTheHeadOneCellAndKeepsTheLength)
{
    const StepCase& c = GetParam();
    TestZuriz z;
    // The body trails behind the head against its direction, so the cell ahead is free in each
    // case.
    PlaceMap(z, SimpleMap("", 9, 6, c.dir));
    ASSERT_EQ(5, z.GetLength());
    Cells before = z.Body();
    // A move takes both calls: StepHead adds a node in front, and Trim then takes the tail back to
    // the owed length.
    ASSERT_TRUE(z.StepHead());
    ASSERT_TRUE(z.Trim());
    Cells after = z.Body();
    ASSERT_EQ(5u, after.size());
    EXPECT_EQ(std::make_pair(c.headX, c.headY), after.front());
    // Apart from the new head and the dropped last cell, the cells stay in place and in order.
    EXPECT_EQ(Cells(before.begin(), before.end() - 1), Cells(after.begin() + 1, after.end()));
    EXPECT_EQ(5, z.GetLength());
    int x, y;
    EXPECT_EQ(c.dir, z.GetHead(&x, &y));
}

INSTANTIATE_TEST_SUITE_P(Directions, ZurizStep, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST(Zuriz, MapPlacesTheBodyHeadFirstWithItsDirections)
{
    TestZuriz z;
    // Head (9, 6) heading up; the second node lies below it and was heading up; the rest right.
    PlaceMap(z, Lines({"[Zuriz]", "Zuriz1=9,6,0", "Zuriz2=9,7,0", "Zuriz3=8,7,3", "Zuriz4=7,7,3", "Zuriz5=6,7,3"}));
    EXPECT_EQ(ZS_MAP_PLACED, z.GetState());
    EXPECT_EQ(5, z.GetInitialLength());
    const ZurizSegment* h = z.GetHeadSegment();
    EXPECT_EQ(SEG_BODY, h->kind);
    EXPECT_EQ(DIR_UP, h->requested);
    EXPECT_EQ(DIR_UP, h->departure);
    EXPECT_EQ(DIR_UP, h->arrival);  // the next node's dir
    const ZurizSegment* second = h->next;
    EXPECT_EQ(DIR_UP, second->requested);
    EXPECT_EQ(DIR_RIGHT, second->arrival);
    EXPECT_EQ(DIR_RIGHT, second->next->departure);
    // A node's requested direction comes from the node ahead of it: the third one leaves to the
    // right, but the second was heading up.
    EXPECT_EQ(DIR_UP, second->next->requested);
    // A freshly placed body has no spare node behind its tail.
    EXPECT_EQ(z.GetTailSegment(), z.GetLastSegment());
}

TEST(Zuriz, TurnShowsFromTheStepAfterIt)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // Turn only stores a request. The next step still follows the old departure and hands the
    // request to the new head, which leaves by it one step later.
    z.Turn(DIR_UP);
    ASSERT_TRUE(z.StepHead());
    z.Trim();
    EXPECT_EQ(std::make_pair(10, 6), z.Body().front());  // still right
    EXPECT_EQ(DIR_UP, z.GetHeadSegment()->departure);
    EXPECT_EQ(DIR_RIGHT, z.GetHeadSegment()->arrival);
    ASSERT_TRUE(z.StepHead());
    EXPECT_EQ(std::make_pair(10, 5), z.Body().front());
}

TEST(Zuriz, GrowingKeepsTheTailForThatManySteps)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    z.Grow(2, 0);
    // The length counts the five nodes plus the pending change of two, before the body has grown
    // at all.
    EXPECT_EQ(7, z.GetLength());
    // The first two trims each use up one pending cell and keep the tail at (5, 6). The third
    // moves it to (6, 6), with the head at (12, 6).
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(z.StepHead());
        z.Trim();
    }
    Cells body = z.Body();
    EXPECT_EQ(7u, body.size());
    EXPECT_EQ(std::make_pair(6, 6), body.back());
    EXPECT_EQ(0, z.GetPending());
}

TEST(Zuriz, TrimShortensAtOnceAndKeepsOneSpareNode)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    z.Grow(-2, 0);
    ASSERT_TRUE(z.Trim());
    EXPECT_EQ(3u, z.Body().size());
    // Two nodes were cut off, but only one is kept for reuse.
    EXPECT_EQ(1, z.NodesBehindTail());
    // A step reuses the spare node.
    ASSERT_TRUE(z.StepHead());
    EXPECT_EQ(0, z.NodesBehindTail());
    EXPECT_EQ(3, z.GetLength());  // four nodes, one still owed to the next trim
}

TEST(Zuriz, TrimNeverMovesTheTailPastTheHead)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    z.Grow(-2, 0);
    z.Trim();
    z.Grow(-10, 0);
    ASSERT_TRUE(z.Trim());
    EXPECT_EQ(z.GetHeadSegment(), z.GetTailSegment());
    // Three nodes were left, so the tail can move two cells before it meets the head. Of the ten
    // asked for, eight stay owed, and the length is far below what the death test accepts.
    EXPECT_EQ(-8, z.GetPending());
    EXPECT_TRUE(z.IsHeadDead());
}

TEST(Zuriz, StepIntoATypedCellIsRefusedButOffTheGridIsNot)
{
    TestZuriz z;
    // The eleventh code of Row07 is the cell (10, 6), straight ahead of the head.
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,0,0,0,3"}), 9, 6, DIR_RIGHT));
    LogWatch log;
    EXPECT_FALSE(z.StepHead());
    EXPECT_EQ(std::make_pair(9, 6), z.Body().front());

    // The model's own step does not test the edge; the views do.
    TestZuriz top;
    PlaceMap(top, SimpleMap("", 9, 0, DIR_UP));
    // Row -1 holds no type that could refuse the step. The head really leaves the board, and it is
    // left to IsHeadDead to notice.
    EXPECT_TRUE(top.StepHead());
    EXPECT_EQ(std::make_pair(9, -1), top.Body().front());
    EXPECT_TRUE(top.IsHeadDead());
    EXPECT_TRUE(log.Empty());
}

TEST(Zuriz, DeathTest)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    EXPECT_FALSE(z.IsHeadDead());
    // Turning back onto its own body: up, left, down lands on the second node's old cell.
    z.Grow(3, 0);
    // Each turn takes effect one step late: the head goes to (10, 6), (10, 5) and (9, 5), now
    // leaving downwards. The next step brings it to (9, 6), which the body still covers.
    for (int dir : {DIR_UP, DIR_LEFT, DIR_DOWN}) {
        z.Turn(dir);
        ASSERT_TRUE(z.StepHead());
        z.Trim();
    }
    EXPECT_FALSE(z.IsHeadDead());
    ASSERT_TRUE(z.StepHead());
    EXPECT_EQ(std::make_pair(9, 6), z.Body().front());
    EXPECT_TRUE(z.IsHeadDead());

    TestZuriz two;
    PlaceMap(two, SimpleMap());
    two.Grow(-3, 0);
    two.Trim();
    // Two is the shortest length that lives.
    EXPECT_EQ(2, two.GetLength());
    EXPECT_FALSE(two.IsHeadDead());
    // The death test uses the length with the pending change, so the loss counts at once, before
    // any Trim.
    two.Grow(-1, 0);
    EXPECT_TRUE(two.IsHeadDead());

    TestZuriz stopped;
    PlaceMap(stopped, SimpleMap());
    // A stopped body counts as dead, even though it lies on free cells at full length.
    stopped.Stop();
    EXPECT_TRUE(stopped.IsHeadDead());
}

TEST(Zuriz, WithoutABodyTheLengthIsThePendingChangeAndStepsFailLogged)
{
    TestZuriz z;
    EXPECT_EQ(0, z.GetLength());
    z.Grow(3, 0);
    EXPECT_EQ(3, z.GetLength());
    EXPECT_TRUE(z.IsHeadDead());
    int x = 7, y = 7;
    // Without a head the call returns -1 and leaves the caller's variables alone, so they must not
    // be used without checking the result.
    EXPECT_EQ(-1, z.GetHead(&x, &y));
    EXPECT_EQ(7, x);
    LogWatch log;
    EXPECT_FALSE(z.StepHead());
    EXPECT_FALSE(z.Trim());
    EXPECT_FALSE(z.SyncTo(1, 1, DIR_UP));
    // Each of the three calls writes its own record, so the log tells which one met the missing
    // body.
    EXPECT_TRUE(log.Has("DG_ERROR", 96));
    EXPECT_TRUE(log.Has("DG_ERROR", 189));
    EXPECT_TRUE(log.Has("DG_ERROR", 467));
}

struct CompareCase {
    const char* name;
    int dir, ax, ay, bx, by;
    // The distance along the first head's direction, negative when the second is ahead: heading
    // right from x = 5, a head at 8 gives -3 and one at 3 gives 2.
    int result;
    const char* logged;  // nullptr: no record
    int line;
};

// A head off the line is logged, yet its distance along the direction is still returned: (8, 6)
// gives -3 like (8, 4). The result alone therefore does not prove that the heads are in line.
const CompareCase kCompares[] = {
    {"RightAhead", DIR_RIGHT, 5, 4, 8, 4, -3, nullptr, 0},
    {"RightOffLine", DIR_RIGHT, 5, 4, 8, 6, -3, "CompareHeadPos-RIGHT", 435},
    {"RightBehind", DIR_RIGHT, 5, 4, 3, 4, 2, nullptr, 0},
    {"UpAhead", DIR_UP, 5, 4, 5, 1, -3, nullptr, 0},
    {"UpOffLine", DIR_UP, 5, 4, 6, 4, 0, "CompareHeadPos-UP", 408},
    {"DownAhead", DIR_DOWN, 5, 4, 5, 6, -2, nullptr, 0},
    {"DownOffLine", DIR_DOWN, 5, 4, 4, 6, -2, "CompareHeadPos-DOWN", 417},
    {"LeftAhead", DIR_LEFT, 5, 4, 1, 4, -4, nullptr, 0},
    {"LeftOffLine", DIR_LEFT, 5, 4, 1, 5, -4, "CompareHeadPos-LEFT", 426},
    {"NoDirection", 9, 5, 4, 5, 4, 0, "CompareHeadPos-DEFAULT", 443},
};

class HeadCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(HeadCompare, CountsCellsAheadAndLogsOffLineHeads)
{
    const CompareCase& c = GetParam();
    ZurizSegment a{}, b{};
    // Only the first head gets a direction, as it alone chooses the axis.
    a.departure = static_cast<BYTE>(c.dir);
    a.x = static_cast<int8_t>(c.ax);
    a.y = static_cast<int8_t>(c.ay);
    b.x = static_cast<int8_t>(c.bx);
    b.y = static_cast<int8_t>(c.by);
    LogWatch log;
    EXPECT_EQ(c.result, CompareHeadPos(a, b));
    if (c.logged)
        EXPECT_TRUE(log.Has(c.logged, c.line)) << log.Text();
    else
        EXPECT_TRUE(log.Empty()) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadCompare, testing::ValuesIn(kCompares),
                         [](const testing::TestParamInfo<CompareCase>& i) { return std::string(i.param.name); });

TEST(ZurizSync, StepsForwardToTheReportedCellAndTakesItsDirection)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // The head takes three steps, each with its trim, and only then the reported direction, so the
    // length stays five.
    ASSERT_TRUE(z.SyncTo(12, 6, DIR_DOWN));
    Cells body = z.Body();
    EXPECT_EQ(std::make_pair(12, 6), body.front());
    EXPECT_EQ(5u, body.size());
    EXPECT_EQ(DIR_DOWN, z.GetHeadSegment()->departure);
    // Both directions are set, so the next step already goes down, unlike after Turn.
    EXPECT_EQ(DIR_DOWN, z.GetHeadSegment()->requested);
    // DIR_KEEP leaves the heading as it is, and the two steps follow it downwards.
    ASSERT_TRUE(z.SyncTo(12, 8, DIR_KEEP));
    EXPECT_EQ(std::make_pair(12, 8), z.Body().front());
    EXPECT_EQ(DIR_DOWN, z.GetHeadSegment()->departure);
}

struct SyncRefusal {
    const char* name;
    int x, y, dir;
    int line;  // 0: refused without a record
};

// A direction that is invalid or reverses the head is refused first, with one record for both. A
// cell off the head's line is refused silently, and one on the line but behind the head has a
// record of its own.
const SyncRefusal kSyncRefusals[] = {
    {"Reversal", 10, 6, DIR_LEFT, 478},
    {"NoDirection", 10, 6, 7, 478},
    {"OffTheHeadLine", 10, 7, DIR_RIGHT, 0},
    {"BehindTheHead", 8, 6, DIR_KEEP, 503},
};

class ZurizSyncRefused : public testing::TestWithParam<SyncRefusal> {};

TEST_P(ZurizSyncRefused, LeavesTheHeadWhereItIs)
{
    const SyncRefusal& c = GetParam();
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    LogWatch log;
    EXPECT_FALSE(z.SyncTo(c.x, c.y, c.dir));
    EXPECT_EQ(std::make_pair(9, 6), z.Body().front());
    EXPECT_EQ(DIR_RIGHT, z.GetHeadSegment()->departure);
    if (c.line)
        EXPECT_TRUE(log.Has("DG_ERROR", c.line)) << log.Text();
    else
        EXPECT_TRUE(log.Empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZurizSyncRefused, testing::ValuesIn(kSyncRefusals),
                         [](const testing::TestParamInfo<SyncRefusal>& i) { return std::string(i.param.name); });

TEST(ZurizSync, KeepWithDirection255NeverRefusesAsAReversal)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // The head is already there, so no step is needed and the call still succeeds.
    EXPECT_TRUE(z.SyncTo(9, 6, DIR_KEEP));
    EXPECT_EQ(std::make_pair(9, 6), z.Body().front());
}

TEST(ZurizSync, StopsWhenAStepOnTheWayIsRefused)
{
    TestZuriz z;
    // The twelfth code puts a wall at (11, 6), between the head and the reported cell.
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,0,0,0,0,3"})));
    EXPECT_FALSE(z.SyncTo(13, 6, DIR_KEEP));
    // The step made before the wall is not taken back, so a failed SyncTo may still have moved the
    // head.
    EXPECT_EQ(std::make_pair(10, 6), z.Body().front());
}

TEST(ZurizLife, StatesFollowTheRound)
{
    TestZuriz z;
    EXPECT_EQ(ZS_EMPTY, z.GetState());
    EXPECT_EQ('F', z.GetTeam());
    // Ready can be reached only from an occupied seat.
    EXPECT_FALSE(z.SetReady());
    z.SetResult(1, 10, TRUE);
    EXPECT_EQ(0, z.GetTotalScore());  // nothing in an empty seat
    z.SetState(ZS_SEATED);
    EXPECT_TRUE(z.SetReady());
    EXPECT_TRUE(z.IsReady());
    // Being ready is not enough: Go needs a placed map, and Die a zuriz in play.
    EXPECT_FALSE(z.Go());
    EXPECT_FALSE(z.Die());

    PlaceMap(z, SimpleMap());
    EXPECT_TRUE(z.IsMapPlaced());
    // This makes Go fail on purpose. The seat has to keep its placed map, so that the start can be
    // tried again.
    z.FailOnGo = true;
    EXPECT_FALSE(z.Go());
    EXPECT_EQ(ZS_MAP_PLACED, z.GetState());
    z.FailOnGo = false;
    EXPECT_TRUE(z.Go());
    EXPECT_TRUE(z.IsPlaying());
    EXPECT_TRUE(z.Die());
    EXPECT_TRUE(z.IsStopped());
    EXPECT_TRUE(z.Go());  // a stopped zuriz restarts
    z.Stop();
    EXPECT_TRUE(z.IsStopped());

    // The state stays as it is, but the 4 points still count towards the total.
    z.SetResult(-1, 4, TRUE);
    EXPECT_TRUE(z.IsStopped());  // a negative result sets no state
    z.SetResult(2, 6, TRUE);
    // The last argument decides whether the score is added to the total. Here it is not, so the
    // total is 4 + 6 = 10 while the latest score reads 100.
    z.SetResult(2, 100, FALSE);
    EXPECT_TRUE(z.IsResultKnown());
    EXPECT_EQ(10, z.GetTotalScore());
    EXPECT_EQ(100, z.GetScore());
    EXPECT_EQ(2, z.GetResult());
}

TEST(ZurizLife, ResetClearsTheBoardButKeepsTheBeanSequence)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row01=3,1", "[Balks]", "Balk001=6,5,5,0,1,2"})));
    BYTE sequence[kBeanSequenceBytes];
    // Reset does not interpret the sequence, so arbitrary bytes will do; the pattern only makes
    // lost or shifted ones visible.
    for (int i = 0; i < kBeanSequenceBytes; ++i) sequence[i] = static_cast<BYTE>(i % 7);
    z.SetBeanSequence(sequence);
    z.SetBeanIndex(42);
    z.SetFlags(ZF_BURNING);
    z.Grow(3, 0);
    z.Reset();
    // Whoever sits there stays seated; only the round's data goes.
    EXPECT_EQ(ZS_SEATED, z.GetState());
    EXPECT_EQ(nullptr, z.GetHeadSegment());
    EXPECT_EQ(0, z.GetBalkCount());
    EXPECT_EQ(0, z.GetCellType(0, 0));
    EXPECT_EQ(0, z.GetBeanCandidateCount());
    EXPECT_EQ(0, z.GetPending());
    EXPECT_EQ(0, z.GetFlags());
    EXPECT_STREQ("", z.GetMapName());
    // The index is kept together with the sequence, so placing goes on where it was.
    EXPECT_EQ(42, z.GetBeanIndex());
    BYTE back[kBeanSequenceBytes];
    z.GetBeanSequence(back);
    EXPECT_EQ(0, memcmp(sequence, back, sizeof back));

    TestZuriz empty;
    // The pending change shows whether Reset did anything, as it would have set it to 0.
    empty.Grow(2, 0);
    empty.Reset();  // nothing happens in an empty seat
    EXPECT_EQ(2, empty.GetPending());
}

TEST(ZurizLife, CopyFromTakesBoardBodyAndObstacles)
{
    TestZuriz a;
    PlaceMap(a, SimpleMap(Lines({"[Datas]", "Row01=3", "[Balks]", "Balk001=4,2,2,1,3,5"})));
    // The trim leaves one spare node behind the tail, and the copy has to include it and still
    // know which node is the tail.
    a.Grow(-1, 0);
    a.Trim();
    TestZuriz b;
    b.SetState(ZS_SEATED);
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(a.NodesBehindTail(), b.NodesBehindTail());
    EXPECT_EQ(ZS_MAP_PLACED, b.GetState());
    EXPECT_EQ(CELL_WALL, b.GetCellType(0, 0));
    ASSERT_EQ(1, b.GetBalkCount());
    EXPECT_EQ(5, b.GetBalk(0).maxWait);
    EXPECT_EQ(a.GetInitialLength(), b.GetInitialLength());
}

TEST(ZurizCells, TypeAndItemNibblesAreSeparateAndBounded)
{
    TestZuriz z;
    EXPECT_TRUE(z.SetCellType(3, 4, CELL_WALL));
    EXPECT_TRUE(z.SetCellItem(3, 4, 2));
    EXPECT_EQ(CELL_WALL, z.GetCellType(3, 4));
    EXPECT_EQ(2, z.GetCellItem(3, 4));
    // An item has four bits, so 16 does not fit and is refused. Map values, in contrast, are cut
    // to their byte.
    EXPECT_FALSE(z.SetCellItem(3, 4, 16));
    EXPECT_EQ(2, z.GetCellItem(3, 4));
    // Column 18 and row 13 are the first ones off the 18 x 13 board.
    EXPECT_FALSE(z.SetCellType(18, 0, 3));
    EXPECT_FALSE(z.SetCellItem(0, 13, 1));
    // Outside the board both getters answer 0, the same as for an empty cell, so a 0 does not
    // prove that the cell exists.
    EXPECT_EQ(0, z.GetCellType(-1, 0));
    EXPECT_EQ(0, z.GetCellItem(0, -1));
    int type = 0;
    EXPECT_TRUE(z.GetCellTypeAt(3, 4, &type));
    EXPECT_EQ(CELL_WALL, type);
}

TEST(ZurizCells, IsOnHeadLineFollowsTheHeading)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row07=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3"})));
    EXPECT_TRUE(z.IsOnHeadLine(12, 6));
    // Cells behind the head count as well, since only the row matters when heading sideways.
    // SyncTo has to rule out those behind by itself.
    EXPECT_TRUE(z.IsOnHeadLine(0, 6));
    EXPECT_FALSE(z.IsOnHeadLine(9, 5));
    // The cell is in the right row, but the head could never enter it.
    EXPECT_FALSE(z.IsOnHeadLine(15, 6));  // a wall
}

}  // namespace
