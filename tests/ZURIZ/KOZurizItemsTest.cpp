// CKOZuriz's beans, items and obstacles: free cells, placing the bean sequence, generating it on
// maps with few candidate cells, taking items, obstacle states and head-fire burning.
#include "KOZuriz.h"

#include "TestLog.h"
#include "ZurizFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// A sequence whose entry i lies at (i % 18, 12 - i / 18 % 3) with kind 1, and one entry changed.
void FillSequence(CKOZuriz& z, int changed = -1, BeanEntry entry = {})
{
    BeanEntry beans[kBeanCount];
    // Entry 20 lies at (2, 11), as 20 % 18 is 2 and 20 / 18 % 3 is 1. From entry 54 on the cells
    // repeat, and all of them stay in rows 10 to 12, clear of a body in row 6.
    for (int i = 0; i < kBeanCount; ++i)
        beans[i] = {static_cast<BYTE>(i % 18), static_cast<BYTE>(12 - i / 18 % 3), PROP_ADD1};
    if (changed >= 0)
        beans[changed] = entry;
    // The sequence crosses the interface as raw bytes, so BeanEntry's layout has to match the byte
    // format exactly.
    z.SetBeanSequence(reinterpret_cast<const BYTE*>(beans));
}

TEST(ZurizBeans, FreeCellsHoldNoBodyNoItemAndNoType)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row01=3"})));
    EXPECT_TRUE(z.IsFreeCell(1, 0));
    EXPECT_FALSE(z.IsFreeCell(0, 0));   // wall
    EXPECT_FALSE(z.IsFreeCell(7, 6));   // body
    EXPECT_FALSE(z.IsFreeCell(18, 0));  // outside
    // The cell's type stays 0 here, so the item alone makes it occupied.
    z.SetCellItem(2, 0, PROP_ADD1);
    EXPECT_FALSE(z.IsFreeCell(2, 0));
}

TEST(ZurizBeans, PlacingStartsAfterTheIndexAndWraps)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // Entry 0 gets a cell and kind of its own, so the bean found below can only come from there.
    FillSequence(z, 0, {4, 4, PROP_SPEEDUP});
    // Placing looks from the entry after the index, so 99 wraps to 0. The refused 100 has to leave
    // 99 in place, or the wrap would not be reached.
    ASSERT_TRUE(z.SetBeanIndex(99));
    EXPECT_FALSE(z.SetBeanIndex(100));
    ASSERT_TRUE(z.PlaceNextBean());
    EXPECT_EQ(0, z.GetBeanIndex());
    EXPECT_EQ(PROP_SPEEDUP, z.GetCellItem(4, 4));
}

TEST(ZurizBeans, OccupiedEntriesAreSkippedAndBurningPlacesWater)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // Entry 2 is the first that can be placed: the search begins at 1, which is moved onto the
    // body below.
    FillSequence(z, 2, {3, 3, PROP_HEADFIRE});
    BeanEntry entries[kBeanCount];
    z.GetBeanSequence(reinterpret_cast<BYTE*>(entries));
    entries[1] = {7, 6, PROP_ADD1};  // on the body
    z.SetBeanSequence(reinterpret_cast<const BYTE*>(entries));
    z.SetBeanIndex(0);
    // While this flag is set, a head-fire entry comes out as water. The sequence itself still says
    // head fire.
    z.SetFlags(ZF_BURNING);
    ASSERT_TRUE(z.PlaceNextBean());
    EXPECT_EQ(2, z.GetBeanIndex());
    EXPECT_EQ(PROP_WATER, z.GetCellItem(3, 3));
}

TEST(ZurizBeans, NoFittingEntryFails)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    BeanEntry beans[kBeanCount];
    // The body covers (5, 6) to (9, 6), so these entries fail on an occupied cell, while entries 5
    // and 6 each fail for a reason of their own.
    for (BeanEntry& b : beans) b = {8, 6, PROP_ADD1};  // all on the body
    beans[5] = {1, 1, 0};                              // no item: never placed
    beans[6] = {30, 1, 1};                             // outside the board
    z.SetBeanSequence(reinterpret_cast<const BYTE*>(beans));
    z.SetBeanIndex(10);
    // The search gives up after going round the whole sequence and puts the index back, so a later
    // try starts from the same place once a cell has come free.
    EXPECT_FALSE(z.PlaceNextBean());
    EXPECT_EQ(10, z.GetBeanIndex());
    EXPECT_EQ(0, z.GetCellItem(1, 1));
}

struct GenerateCase {
    const char* name;
    const char* props;  // the Props section's lines after its header
    const char* row;    // Row01
    // The number of cells coded 1 in the row, since that code marks a bean candidate.
    int candidates;
    const char* kinds;  // the kinds of the first entries, as digits of item ids (a = 10 ...)
};

// NormBean is the run of normal beans before each item draw, and the percentages decide the draw.
// A run of 2 with water at 100 gives 1, 1, 3 over and over. With SUB1 and WATER both at 100, the
// running sum already exceeds every draw at SUB1, so id 2 comes out each time. Without percentages
// each draw misses and gives a normal bean, even with a run of 0.
const GenerateCase kGenerates[] = {
    {"OnlyNormalBeansWithoutPercentages", "NormBean=0", "1,1", 2, "1111111111"},
    {"RunOfTwoThenWater", "NormBean=2\r\nWATER=100", "0,0,1", 1, "1131131131"},
    {"EveryEntryAnItemWithRunZero", "NormBean=0\r\nHEADFIRE=100", "1,0,0,1,0,1", 3, "eeeeeeeeee"},
    {"FirstIdWhoseSumExceedsTheDraw", "NormBean=0\r\nSUB1=100\r\nWATER=100", "1", 1, "2222222222"},
};

class BeanGeneration : public testing::TestWithParam<GenerateCase> {};

TEST_P(BeanGeneration, DrawsCellsFromTheCandidatesAndKindsFromTheRun)
{
    const GenerateCase& c = GetParam();
    TestZuriz z;
    PlaceMap(z, SimpleMap(std::string("[Props]\r\n") + c.props + "\r\n[Datas]\r\nRow01=" + c.row + "\r\n"));
    ASSERT_EQ(c.candidates, z.GetBeanCandidateCount());
    std::set<std::pair<int, int>> cells;
    // A candidate packs its cell into one number, x in the low byte and y in the high byte.
    for (int i = 0; i < c.candidates; ++i) cells.insert({z.GetBeanCandidate(i) & 0xFF, z.GetBeanCandidate(i) >> 8});
    // The seed only makes a run repeatable. The percentages are 0 or 100, so the kinds do not
    // depend on the draws, and the cells are checked only for being candidates.
    srand(7);
    // Any index but 0 would do: it shows that generating starts the sequence afresh.
    z.SetBeanIndex(55);
    ASSERT_TRUE(z.GenerateBeanSequence());
    EXPECT_EQ(0, z.GetBeanIndex());
    std::string kinds;
    for (int i = 0; i < kBeanCount; ++i) {
        const BeanEntry& e = z.GetBeanEntry(i);
        // Cells may repeat. With a single candidate all hundred entries share it, and placing
        // later skips those that are occupied.
        EXPECT_TRUE(cells.count({e.x, e.y})) << i;
        if (i < 10)
            kinds += "0123456789abcdef"[e.kind];
    }
    EXPECT_EQ(c.kinds, kinds);
}

INSTANTIATE_TEST_SUITE_P(Maps, BeanGeneration, testing::ValuesIn(kGenerates),
                         [](const testing::TestParamInfo<GenerateCase>& i) { return std::string(i.param.name); });

TEST(ZurizBeans, MissedItemDrawsGiveNormalBeans)
{
    TestZuriz z;
    // A draw hits for FLASH half the time. A miss has to yield a normal bean, not an empty entry.
    PlaceMap(z, SimpleMap(Lines({"[Props]", "NormBean=1", "FLASH=50", "[Datas]", "Row02=1"})));
    srand(3);
    ASSERT_TRUE(z.GenerateBeanSequence());
    int flashes = 0;
    for (int i = 0; i < kBeanCount; ++i) {
        int kind = z.GetBeanEntry(i).kind;
        ASSERT_TRUE(kind == PROP_ADD1 || kind == PROP_FLASH) << kind;
        flashes += kind == PROP_FLASH;
        if (i > 0 && kind == PROP_FLASH) {
            EXPECT_EQ(PROP_ADD1, z.GetBeanEntry(i - 1).kind);  // a run of one normal bean before each item
        }
    }
    // Since no two items are adjacent, at most 50 of the 100 entries can be flashes, and 50 would
    // mean that no draw ever missed. The lower bound is loose, so it holds for other random
    // generators too.
    EXPECT_GT(flashes, 10);
    EXPECT_LT(flashes, 50);
}

TEST(ZurizBeans, NoCandidateCellGivesNoSequenceInsteadOfDividingByZero)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap());
    // These entries lie on free cells and could be placed. The failing PlaceNextBean at the end
    // therefore shows that a failed generation also drops the old sequence.
    FillSequence(z);
    ASSERT_EQ(0, z.GetBeanCandidateCount());
    EXPECT_FALSE(z.GenerateBeanSequence());
    EXPECT_EQ(0, z.GetBeanIndex());
    EXPECT_FALSE(z.PlaceNextBean());
}

TEST(ZurizBeans, OnlyTheFirstHundredCandidatesInRowOrderAreKept)
{
    std::string datas = "[Datas]\r\n";
    // Six rows of 18 make 108 candidates, eight more than are kept. The body is put in row 9, away
    // from them.
    for (int y = 1; y <= 6; ++y) datas += "Row0" + std::to_string(y) + "=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";
    TestZuriz z;
    PlaceMap(z, SimpleMap(datas, 9, 9, DIR_RIGHT));
    ASSERT_EQ(100, z.GetBeanCandidateCount());
    EXPECT_EQ(0x0000, z.GetBeanCandidate(0));
    EXPECT_EQ(0x0001, z.GetBeanCandidate(1));
    EXPECT_EQ(0x0100, z.GetBeanCandidate(18));
    // Rows 0 to 4 supply 90 candidates, so number 99 is the tenth of row 5, at x = 9. The cell
    // (10, 5) is the first one dropped.
    EXPECT_EQ((5 << 8) | 9, z.GetBeanCandidate(99));
    EXPECT_TRUE(z.IsFreeCell(10, 5));  // a free cell all the same
}

TEST(ZurizItems, TakeItemPeeksOrRemovesTheNamedItem)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row01=3"})));
    z.SetCellItem(4, 4, PROP_FLASH);
    // The item is passed both ways: PROP_NONE asks what lies there and leaves it, while a named
    // item is removed only if it is the one in the cell.
    BYTE item = PROP_NONE;
    EXPECT_TRUE(z.TakeItem(4, 4, &item));
    EXPECT_EQ(PROP_FLASH, item);
    EXPECT_EQ(PROP_FLASH, z.GetCellItem(4, 4));

    // Naming the wrong item fails and leaves the cell as it was, so a stale request cannot remove
    // something else.
    item = PROP_WATER;
    EXPECT_FALSE(z.TakeItem(4, 4, &item));
    EXPECT_EQ(PROP_FLASH, z.GetCellItem(4, 4));
    item = PROP_FLASH;
    EXPECT_TRUE(z.TakeItem(4, 4, &item));
    EXPECT_EQ(0, z.GetCellItem(4, 4));

    item = PROP_NONE;
    EXPECT_FALSE(z.TakeItem(5, 5, &item));
    // A wall's image variant reads as an item; callers only peek at free cells.
    item = PROP_NONE;
    // The wall's variant may be 0, which reads as no item, so the expected answer is taken from
    // the cell itself.
    EXPECT_EQ(z.GetCellItem(0, 0) != 0, z.TakeItem(0, 0, &item));
    EXPECT_LT(item, 4);
}

TEST(ZurizBalks, StatesChangeByNumber)
{
    TestZuriz z;
    PlaceMap(z, SimpleMap(Lines({"[Balks]", "Balk001=6,2,2,0,1,3", "Balk002=4,4,1,0,2,2"})));
    ASSERT_EQ(2, z.GetBalkCount());
    // Records are counted from 0 in map order, so Balk002 is record 1 and carries the number 1.
    BalkRecord& door = z.GetBalk(1);
    EXPECT_EQ(BALK_IDLE, door.state);
    EXPECT_EQ(1, door.number);
    // A leftover time makes the reset visible: entering a state starts its clock again at 0.
    door.activeTime = 700;
    EXPECT_TRUE(z.SetBalkState(1, BALK_ACTIVE));
    EXPECT_EQ(BALK_ACTIVE, door.state);
    EXPECT_EQ(0, door.activeTime);
    EXPECT_TRUE(z.SetBalkState(1, BALK_WAITING));
    EXPECT_EQ(BALK_WAITING, door.state);
    // With two records, 1 is the last valid number. Below, 3 is no known state, and the refusal
    // leaves the record idle.
    EXPECT_FALSE(z.SetBalkState(2, BALK_ACTIVE));
    EXPECT_FALSE(z.SetBalkState(0, 3));
    EXPECT_EQ(BALK_IDLE, z.GetBalk(0).state);
}

TEST(ZurizBalks, WaitIsDrawnFromTheRangeAndEqualBoundsGiveTheMinimum)
{
    BalkRecord balk;
    balk.minWait = 4;
    balk.maxWait = 4;
    // The bounds are in seconds and the result in milliseconds.
    EXPECT_EQ(4000, BalkWaitMs(balk));
    balk.minWait = 2;
    balk.maxWait = 5;
    // The upper bound is exclusive: 2 to 5 gives 2000, 3000 or 4000, always whole seconds.
    for (int i = 0; i < 50; ++i) {
        int32_t ms = BalkWaitMs(balk);
        EXPECT_GE(ms, 2000);
        EXPECT_LT(ms, 5000);
        EXPECT_EQ(0, ms % 1000);
    }
    balk.minWait = 9;
    balk.maxWait = 3;
    // Reversed bounds still may not give less than the minimum.
    EXPECT_GE(BalkWaitMs(balk), 9000);
}

struct BurnCase {
    const char* name;
    int x, y;
    // Obstacles remaining of the three on the board. Burning a wall leaves the count at 3, because
    // a wall is a cell and not an obstacle.
    int balksLeft;
    int cellsCleared[4][2];  // cells that must now be free ground; -1 ends
};

// Board: wall at (0, 0); horizontal door posts (4, 2) and (6, 2); vertical door posts (10, 1) and
// (10, 3); fire at (14, 4).
const BurnCase kBurns[] = {
    {"Wall", 0, 0, 3, {{0, 0}, {-1, -1}}},
    {"HorizontalDoorSecondPost", 6, 2, 2, {{4, 2}, {6, 2}, {-1, -1}}},
    {"VerticalDoorFirstPost", 10, 1, 2, {{10, 1}, {10, 3}, {-1, -1}}},
    {"Fire", 14, 4, 2, {{14, 4}, {-1, -1}}},
    {"DoorwayIsNoPost", 5, 2, 3, {{-1, -1}}},
};

class HeadFireBurn : public testing::TestWithParam<BurnCase> {};

TEST_P(HeadFireBurn, RemovesWallsAndWholeObstacles)
{
    const BurnCase& c = GetParam();
    TestZuriz z;
    // Each door's second post lies two cells from its first, to the right for orientation 0 and
    // below for 1. The fire takes a single cell.
    PlaceMap(z, SimpleMap(Lines({"[Datas]", "Row01=3", "[Balks]", "Balk001=4,4,2,0,1,2", "Balk002=5,10,1,1,1,2",
                                 "Balk003=6,14,4,0,1,2"}),
                          9, 9, DIR_RIGHT));
    // The burns below rely on this layout, so a board parsed differently stops the test here.
    ASSERT_EQ(CELL_DOOR_POST, z.GetCellType(6, 2));
    ASSERT_EQ(CELL_DOOR_POST, z.GetCellType(10, 3));
    ASSERT_EQ(CELL_FIRE, z.GetCellType(14, 4));
    // Six cells are typed at first: one wall, four door posts and one fire.
    int typedBefore = 0;
    for (int x = 0; x < kGridWidth; ++x)
        for (int y = 0; y < kGridHeight; ++y) typedBefore += z.GetCellType(x, y) != 0;
    // The call succeeds even for the doorway, where it removes nothing, so its result does not
    // tell whether anything burned.
    EXPECT_TRUE(z.BurnBalkAt(c.x, c.y));
    EXPECT_EQ(c.balksLeft, z.GetBalkCount());
    int cleared = 0;
    for (const auto& cell : c.cellsCleared) {
        // Rows after the end mark are zero-filled and would otherwise be read as the wall cell (0,
        // 0).
        if (cell[0] < 0)
            break;
        EXPECT_EQ(0, z.GetCellType(cell[0], cell[1]));
        // A wall's image variant sits in the item part and has to go as well, or the cell would
        // not be free.
        EXPECT_EQ(0, z.GetCellItem(cell[0], cell[1]));
        ++cleared;
    }
    int typedAfter = 0;
    for (int x = 0; x < kGridWidth; ++x)
        for (int y = 0; y < kGridHeight; ++y) typedAfter += z.GetCellType(x, y) != 0;
    // The count over the whole board catches cells cleared by mistake: a burned door takes 6 to 4,
    // and the doorway leaves 6.
    EXPECT_EQ(typedBefore - cleared, typedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cells, HeadFireBurn, testing::ValuesIn(kBurns),
                         [](const testing::TestParamInfo<BurnCase>& i) { return std::string(i.param.name); });

}  // namespace
