// Map files parsed into a seat's board (good maps and each kind of bad one), loading from a
// file, and seat snapshots written, read back, and refused when truncated or lying.
#include "KOZuriz.h"

#include "TestLog.h"
#include "ZurizFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

TEST(ZurizMap, GoodMapFillsTheBoard)
{
    // Row and obstacle numbers count from 1 in the text and from 0 on the board, so Row13 is y =
    // 12. An obstacle line holds kind, x, y, orientation, shortest and longest wait.
    const std::string text = Lines({"[Maps]", "Name=A very long map name indeed", "[Props]", "NormBean=4", "WATER=20",
                                    "HEADFIRE=5", "[Datas]", "Row01=3,3,1", "Row02=19,0,-5,1,200",
                                    "Row13=2,0,0,0,0,0,0,"
                                    "0,0,0,0,0,0,0,0,0,0,7,9",
                                    "[Balks]", "Balk001=4,2,4,0,3,8", "Balk002=5,12,2,1,1,1", "Balk003=6,15,10,0,2,4",
                                    "Balk005=6,1,1,0,1,1"}) +
                             StraightZuriz(9, 6, DIR_RIGHT, 6);
    TestZuriz z;
    PlaceMap(z, text);
    EXPECT_EQ(ZS_MAP_PLACED, z.GetState());
    // The name is cut to its first 19 characters.
    EXPECT_STREQ("A very long map nam", z.GetMapName());
    EXPECT_EQ(4, z.GetNormalBeanRun());
    EXPECT_EQ(20, z.GetItemPercent(PROP_WATER));
    EXPECT_EQ(5, z.GetItemPercent(PROP_HEADFIRE));
    // An item the map does not name has a percentage of 0, so it is never drawn.
    EXPECT_EQ(0, z.GetItemPercent(PROP_SUB1));

    // Row 3,3,1: walls at x = 0 and 1 (with an image variant 0..3), a bean candidate at 2.
    EXPECT_EQ(CELL_WALL, z.GetCellType(0, 0));
    // The variant shares the cell's item part, so a wall can seem to hold an item. Code that looks
    // for items has to check the type too.
    EXPECT_LT(z.GetCellItem(0, 0), 4);
    EXPECT_EQ(CELL_WALL, z.GetCellType(1, 0));
    EXPECT_TRUE(z.IsFreeCell(2, 0));
    EXPECT_TRUE(z.IsFreeCell(3, 0));
    // Code 19 is type 3; negative codes and 200 (a negative signed byte) are free cells.
    EXPECT_EQ(CELL_WALL, z.GetCellType(0, 1));
    EXPECT_TRUE(z.IsFreeCell(2, 1));
    EXPECT_TRUE(z.IsFreeCell(4, 1));
    ASSERT_EQ(2, z.GetBeanCandidateCount());
    // Candidates follow row order: the code 1 at (2, 0) comes before the one at (3, 1).
    EXPECT_EQ(0x0002, z.GetBeanCandidate(0));  // low byte x, high byte y
    EXPECT_EQ(0x0103, z.GetBeanCandidate(1));
    EXPECT_EQ(2, z.GetCellType(0, 12));
    EXPECT_EQ(7, z.GetCellType(17, 12));  // text after the 18th code is ignored

    // Obstacles: Balk004 is missing, so Balk005 is never read.
    ASSERT_EQ(3, z.GetBalkCount());
    // Orientation 0 puts the second post two cells to the right, from (2, 4) to (4, 4).
    // Orientation 1 puts it two cells below, from (12, 2) to (12, 4).
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(2, 4));
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(4, 4));
    EXPECT_EQ(0, z.GetCellType(3, 4));  // the doorway stays free
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(12, 2));
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(12, 4));
    EXPECT_EQ(CELL_FIRE, z.GetCellType(15, 10));
    // Balk005 would have put a fire here. Reading stops at the first missing number, so a gap in a
    // map silently drops the obstacles after it.
    EXPECT_EQ(0, z.GetCellType(1, 1));
    const BalkRecord& door = z.GetBalk(0);
    EXPECT_EQ(4, door.kind);
    EXPECT_EQ(3, door.minWait);
    EXPECT_EQ(8, door.maxWait);
    EXPECT_EQ(BALK_IDLE, door.state);
    // The number is the record's place counted from 0, so Balk003 has 2.
    EXPECT_EQ(2, z.GetBalk(2).number);

    EXPECT_EQ(6, z.GetLength());
    EXPECT_EQ(6, z.GetInitialLength());
}

TEST(ZurizMap, DefaultsWithoutMapsAndProps)
{
    TestZuriz z;
    PlaceMap(z, StraightZuriz(9, 6, DIR_RIGHT, 5));
    EXPECT_STREQ("\xCE\xB4\xD6\xAA", z.GetMapName());  // 未知 in GBK
    EXPECT_EQ(1, z.GetNormalBeanRun());
}

struct BadMap {
    const char* name;
    std::string text;
    bool logged;  // the bad-map record (line 1509)
};

std::string Zuriz(std::initializer_list<std::string> nodes)
{
    std::string text = "[Zuriz]\r\n";
    int i = 1;
    // An empty string still uses up its number and writes a line such as "Zuriz3=" with no value,
    // which is how a gap is made.
    for (const std::string& n : nodes) text += "Zuriz" + std::to_string(i++) + "=" + n + "\r\n";
    return text;
}

// A valid body to append to maps whose fault lies elsewhere, so that only this fault can get them
// refused. It has to be defined before kBadMaps, whose initializers use it.
const std::string kFive = StraightZuriz(9, 6, DIR_RIGHT, 5);

// A body needs at least five nodes, and reading ends at the first empty one, so the gap leaves
// only two. Numbers are cut to a byte before the range check: 274 becomes 18, one past the last
// column, and 260 becomes 4, one past the last direction. A door is checked with its second post:
// from x = 16 it would stand at 18, from y = 11 at 13.
const BadMap kBadMaps[] = {
    {"FourNodes", StraightZuriz(9, 6, DIR_RIGHT, 4), true},
    {"GapEndsTheZuriz", Zuriz({"9,6,3", "8,6,3", "", "6,6,3", "5,6,3", "4,6,3"}), true},
    {"NoZurizSection", Lines({"[Maps]", "Name=x"}), true},
    {"LeadingBlankLineHidesEverything", "\r\n" + kFive, true},
    {"NodeOutsideTheGrid", Zuriz({"17,6,3", "18,6,3", "15,6,3", "14,6,3", "13,6,3"}), true},
    {"NodeAboveTheGrid", Zuriz({"9,-1,3", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"NodeNotADirection", Zuriz({"9,6,4", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"NodeCutToAColumnOffTheGrid", Zuriz({"274,6,3", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"NodeCutToNoDirection", Zuriz({"9,6,260", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"NodeMissingItsDirection", Zuriz({"9,6", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"NodeNotANumber", Zuriz({"9,six,3", "8,6,3", "7,6,3", "6,6,3", "5,6,3"}), true},
    {"FireOutsideTheGrid", Lines({"[Balks]", "Balk001=6,18,0,0,1,2"}) + kFive, true},
    {"DoorPostOffTheRightEdge", Lines({"[Balks]", "Balk001=4,16,0,0,1,2"}) + kFive, true},
    {"DoorPostOffTheBottom", Lines({"[Balks]", "Balk001=5,0,11,1,1,2"}) + kFive, true},
    {"ObstacleCutToARowOffTheGrid", Lines({"[Balks]", "Balk001=6,1,-1,0,1,2"}) + kFive, true},
    {"DoorOfAnyKindNeedsItsSecondPost", Lines({"[Balks]", "Balk001=16,16,1,0,1,2"}) + kFive, true},
    {"ObstacleWithFiveValues", Lines({"[Balks]", "Balk001=6,1,1,0,1"}) + kFive, true},
};

class ZurizBadMap : public testing::TestWithParam<BadMap> {};

TEST_P(ZurizBadMap, IsRefusedWithItsRecordAndLeavesNoPlacedMap)
{
    const BadMap& c = GetParam();
    TestZuriz z;
    // A state other than the initial one, so that a parse which touches it before failing is
    // noticed.
    z.SetState(ZS_SEATED);
    // Created after the setup, so that it watches only the parse.
    LogWatch log;
    EXPECT_FALSE(z.ParseMapData(c.text.data(), c.text.size()));
    EXPECT_FALSE(z.IsMapPlaced());
    EXPECT_EQ(ZS_SEATED, z.GetState());
    EXPECT_EQ(c.logged, log.Has("DG_ERROR", 1509)) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Maps, ZurizBadMap, testing::ValuesIn(kBadMaps),
                         [](const testing::TestParamInfo<BadMap>& i) { return std::string(i.param.name); });

// Numbers beyond the byte they are stored in are cut to it, as long as what they then name
// lies on the board.
TEST(ZurizMap, ValuesBeyondTheirByteAreCut)
{
    // Each number here lies outside its byte, yet names something on the board once cut. The same
    // rule refuses a map when the cut value falls off the grid.
    const std::string text =
        Lines({"[Props]", "FLASH=256", "SUB2=-1", "WATER=300", "[Datas]", "Row05=259,-129,256,4294967299,513",
               "[Balks]", "Balk001=6,1,1,0,1,256", "Balk002=16,258,8,0,-1,511", "Balk003=22,5,0,-1,2,3"}) +
        Zuriz({"9,262,259", "8,6,3", "7,6,3", "6,6,3", "5,6,3"});
    TestZuriz z;
    PlaceMap(z, text);
    // 256 leaves 0, -1 becomes 255 and 300 leaves 44. Percentages are therefore not held to 100.
    EXPECT_EQ(0, z.GetItemPercent(PROP_FLASH));
    EXPECT_EQ(255, z.GetItemPercent(PROP_SUB2));
    EXPECT_EQ(44, z.GetItemPercent(PROP_WATER));

    // Row05 is y = 4: 259 is a wall, -129 is 127 (type 15), 256 is 0; a number beyond the int
    // range is read as the largest int, whose byte is -1 (free); 513 is 1, a bean candidate.
    EXPECT_EQ(CELL_WALL, z.GetCellType(0, 4));
    EXPECT_EQ(15, z.GetCellType(1, 4));
    EXPECT_TRUE(z.IsFreeCell(2, 4));
    // The number in the map is 2 to the power of 32, plus 3. Keeping only its low bits would give
    // 3 and a wall here, so a free cell shows that it was limited to the largest int first.
    EXPECT_TRUE(z.IsFreeCell(3, 4));
    ASSERT_EQ(1, z.GetBeanCandidateCount());
    // The fifth code of Row05 is at x = 4, y = 4.
    EXPECT_EQ(0x0404, z.GetBeanCandidate(0));

    ASSERT_EQ(3, z.GetBalkCount());
    EXPECT_EQ(0, z.GetBalk(0).maxWait);
    // Kind 16 acts as a door: its cell gets the kind's low four bits (0) as its type.
    const BalkRecord& odd = z.GetBalk(1);
    EXPECT_EQ(16, odd.kind);
    // 258 is cut to 2, and 511 below to 255.
    EXPECT_EQ(2, odd.x);
    EXPECT_EQ(255, odd.minWait);
    EXPECT_EQ(255, odd.maxWait);
    EXPECT_EQ(0, z.GetCellType(2, 8));
    // Kind 22 writes type 6; orientation -1 is 255, a vertical obstacle.
    EXPECT_EQ(255, z.GetBalk(2).orientation);
    // 22 is 16 + 6, and the low four bits give the cell's type, here fire. The record keeps the
    // whole kind.
    EXPECT_EQ(CELL_FIRE, z.GetCellType(5, 0));

    // The head: y 262 is 6, direction 259 is right.
    int x = -1, y = -1;
    EXPECT_EQ(DIR_RIGHT, z.GetHead(&x, &y));
    EXPECT_EQ(9, x);
    EXPECT_EQ(6, y);
    EXPECT_EQ(5, z.GetLength());
}

TEST(ZurizMap, FourNodesFailAfterTheCellsAndNameWereRead)
{
    std::string text = Lines({"[Maps]", "Name=Lake", "[Datas]", "Row01=3"}) + StraightZuriz(9, 6, DIR_RIGHT, 4);
    TestZuriz z;
    z.SetState(ZS_SEATED);
    // The body is checked after the name and cells have been stored, so a refused map leaves the
    // board partly changed. Only the state tells that no map is placed; do not take false to mean
    // untouched. ReadSnapshot, in contrast, changes nothing when it refuses.
    EXPECT_FALSE(z.ParseMapData(text.data(), text.size()));
    EXPECT_STREQ("Lake", z.GetMapName());
    EXPECT_EQ(CELL_WALL, z.GetCellType(0, 0));
}

TEST(ZurizMap, ExtremeButFittingValuesAreAccepted)
{
    // These values sit on the limits. The doors' second posts reach x = 15 + 2 = 17 and y = 10 + 2
    // = 12, the last column and row. The nodes are not neighbours, and one lies on a typed cell:
    // parsing checks only that each is on the grid and has a valid direction.
    std::string text = Lines({"[Datas]", "Row01=127,-128,255,16", "[Balks]", "Balk001=4,15,0,0,0,255",
                              "Balk002=5,0,10,1,255,0", "Balk003=6,17,12,9,1,1"}) +
                       Zuriz({"17,12,0", "17,11,1", "0,0,2", "0,1,3", "5,5,0"});
    TestZuriz z;
    PlaceMap(z, text);
    // 127 has its low four bits set, giving type 15. -128 is negative and 255 is -1 as a signed
    // byte, so both give free cells.
    EXPECT_EQ(15, z.GetCellType(0, 0));
    EXPECT_EQ(0, z.GetCellType(1, 0));
    EXPECT_EQ(0, z.GetCellType(2, 0));
    // Code 16 has no type bits: a free cell, not a cell with a random item in it.
    EXPECT_TRUE(z.IsFreeCell(3, 0));
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(17, 0));
    EXPECT_EQ(CELL_DOOR_POST, z.GetCellType(0, 12));
    EXPECT_EQ(3, z.GetBalkCount());
}

TEST(ZurizMap, ANewMapReplacesTheBoardAlsoOnAnEmptySeat)
{
    TestZuriz z;
    std::string first = SimpleMap(Lines({"[Datas]", "Row01=3", "[Balks]", "Balk001=6,3,3,0,1,2"}));
    ASSERT_TRUE(z.ParseMapData(first.data(), first.size()));
    z.SetState(ZS_EMPTY);
    // This map has neither cells nor obstacles, so a wall or obstacle found afterwards would be
    // left over from the first one.
    std::string second = SimpleMap("", 4, 7, DIR_UP);
    ASSERT_TRUE(z.ParseMapData(second.data(), second.size()));
    // Five nodes and not ten: the old body is dropped, not extended.
    EXPECT_EQ(5u, z.Body().size());
    EXPECT_EQ(std::make_pair(4, 7), z.Body().front());
    EXPECT_EQ(0, z.GetBalkCount());
    EXPECT_EQ(0, z.GetCellType(0, 0));
}

TEST(ZurizMap, LoadMapReadsTheFileWhole)
{
    const char* path = "zuriz_map.tmp";
    std::string text = SimpleMap(Lines({"[Datas]", "Row01=3"}));
    // Binary mode keeps the CR LF line ends as they are; text mode on Windows would write an extra
    // CR.
    FILE* f = fopen(path, "wb");
    ASSERT_TRUE(f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    TestZuriz z;
    z.SetState(ZS_SEATED);
    EXPECT_TRUE(z.LoadMap(path));
    EXPECT_EQ(CELL_WALL, z.GetCellType(0, 0));

    // Opening for writing again empties the file. It has to stay there until the empty case has
    // run, and be removed before the missing one.
    f = fopen(path, "wb");
    fclose(f);
    LogWatch log;
    EXPECT_FALSE(z.LoadMap(path));  // empty
    remove(path);
    EXPECT_FALSE(z.LoadMap(path));  // missing
    EXPECT_FALSE(z.LoadMap(nullptr));
    // A file that gives no data fails silently. The bad-map record is written for text that was
    // read but could not be used.
    EXPECT_TRUE(log.Empty());
}

// ---- snapshots ----

std::vector<BYTE> Snapshot(CKOZuriz& z)
{
    size_t size = 0;
    std::unique_ptr<BYTE[]> data = z.WriteSnapshot(&size);
    // A failed write becomes an empty vector, which the callers notice by its size.
    if (!data)
        return {};
    return std::vector<BYTE>(data.get(), data.get() + size);
}

TEST(ZurizSnapshot, RoundTripsTheWholeBoard)
{
    TestZuriz a;
    PlaceMap(a, SimpleMap(Lines({"[Datas]", "Row01=3,1", "Row04=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9", "[Balks]",
                                 "Balk001=4,2,4,0,3,8", "Balk002=6,12,2,1,1,1"})));
    // One step after a turn leaves the head at (10, 6), leaving downwards but entered from the
    // left. Its direction bytes then differ, so a mix-up between leaving and entering shows.
    a.Turn(DIR_DOWN);
    a.StepHead();
    a.Trim();
    a.SetFlags(ZF_HEADFIRE | ZF_FLASH);
    a.SetCellItem(5, 5, PROP_SPEEDUP);
    // These values arise in play and cannot come from the map text, so they prove that the running
    // state is carried too.
    a.GetBalk(0).state = BALK_ACTIVE;
    a.GetBalk(0).activeTime = 350;
    a.GetBalk(1).countdown = -20;

    std::vector<BYTE> bytes = Snapshot(a);
    // An 8-byte header, 18 x 13 = 234 cells, two obstacle records of 40 bytes and five nodes of 5
    // bytes make 347.
    ASSERT_EQ(8u + 234 + 2 * 40 + 5 * 5, bytes.size());
    // The header is four 16-bit numbers, low byte first: the flags, then the byte lengths of
    // cells, obstacles and nodes.
    EXPECT_EQ(ZF_HEADFIRE | ZF_FLASH, bytes[0] | bytes[1] << 8);
    EXPECT_EQ(234, bytes[2] | bytes[3] << 8);
    EXPECT_EQ(80, bytes[4] | bytes[5] << 8);
    EXPECT_EQ(25, bytes[6] | bytes[7] << 8);
    // The obstacles follow the cells. Within a record the kind is at byte 0, the active time at 4,
    // x at 8 and the state at 16; moving a field in BalkRecord could break these offsets.
    const BYTE* firstBalk = bytes.data() + 8 + 234;
    EXPECT_EQ(4, firstBalk[0]);
    EXPECT_EQ(350, firstBalk[4] | firstBalk[5] << 8);
    EXPECT_EQ(2, firstBalk[8]);
    EXPECT_EQ(BALK_ACTIVE, firstBalk[16]);
    const BYTE* head = bytes.data() + 8 + 234 + 80;
    // A node is x, y and three directions, the last being the one it was entered by. The segment
    // kind is not sent.
    EXPECT_EQ(10, head[0]);
    EXPECT_EQ(6, head[1]);
    EXPECT_EQ(DIR_DOWN, head[2]);
    EXPECT_EQ(DIR_DOWN, head[3]);
    EXPECT_EQ(DIR_RIGHT, head[4]);

    TestZuriz b;
    b.SetState(ZS_READY);
    ASSERT_TRUE(b.ReadSnapshot(bytes.data(), bytes.size()));
    EXPECT_EQ(ZS_MAP_PLACED, b.GetState());
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(SEG_SPARE, b.GetHeadSegment()->kind);  // restored nodes keep kind 0
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(PROP_SPEEDUP, b.GetCellItem(5, 5));
    EXPECT_EQ(9, b.GetCellType(16, 3));
    ASSERT_EQ(2, b.GetBalkCount());
    EXPECT_EQ(350, b.GetBalk(0).activeTime);
    // The countdown can be below zero and has to keep its sign.
    EXPECT_EQ(-20, b.GetBalk(1).countdown);
    EXPECT_EQ(1, b.GetBalk(1).number);
    // Writing the restored board again gives the same bytes, which also covers the fields not
    // compared above.
    EXPECT_EQ(bytes, Snapshot(b));
}

TEST(ZurizSnapshot, WithoutBodyPlacesTheMapWithLengthZero)
{
    TestZuriz a;
    a.SetState(ZS_SEATED);
    std::vector<BYTE> bytes = Snapshot(a);
    // Only the header and the cells remain; the obstacle and node parts are empty. Such a snapshot
    // is valid, so a seat can have its map placed and still have no head.
    ASSERT_EQ(8u + 234, bytes.size());
    TestZuriz b;
    b.SetState(ZS_SEATED);
    ASSERT_TRUE(b.ReadSnapshot(bytes.data(), bytes.size()));
    EXPECT_EQ(ZS_MAP_PLACED, b.GetState());
    EXPECT_EQ(0, b.GetLength());
    EXPECT_EQ(nullptr, b.GetHeadSegment());
}

struct BadSnapshot {
    const char* name;
    size_t cut;  // bytes removed from the end of a good snapshot
    int field;   // header field index to overwrite (-1 none), or a byte offset when >= 8
    int value;
};

// The good snapshot: 2 obstacles and 5 nodes, 8 + 234 + 80 + 25 = 347 bytes.
const BadSnapshot kBadSnapshots[] = {
    {"Empty", 347, -1, 0},
    {"HeaderCut", 342, -1, 0},
    {"BodyCutByOneByte", 1, -1, 0},
    {"GridShorterThanTheBoard", 0, 1, 233},
    {"GridLongerThanTheBoard", 0, 1, 235},
    {"ObstaclesLongerThanSent", 0, 2, 120},
    {"ObstaclesNotWholeRecords", 0, 2, 79},
    {"NodesLongerThanSent", 0, 3, 30},
    {"NodesNotWholeRecords", 0, 3, 24},
    {"AllLengthsHuge", 0, 3, 0xFFFF},
    {"NodeOutsideTheGrid", 0, 8 + 234 + 80 + 5, 18},
    {"NodeNotADirection", 0, 8 + 234 + 80 + 3, 4},
    {"ObstacleOutsideTheGrid", 0, 8 + 234 + 9, 13},
    {"ObstacleStateUnknown", 0, 8 + 234 + 16, 3},
};

class ZurizSnapshotRefused : public testing::TestWithParam<BadSnapshot> {};

TEST_P(ZurizSnapshotRefused, ChangesNothing)
{
    const BadSnapshot& c = GetParam();
    TestZuriz a;
    PlaceMap(a, SimpleMap(Lines({"[Balks]", "Balk001=4,2,4,0,3,8", "Balk002=6,12,2,1,1,1"})));
    std::vector<BYTE> bytes = Snapshot(a);
    // The cases address bytes by fixed offsets, which are right only for this size.
    ASSERT_EQ(347u, bytes.size());
    bytes.resize(bytes.size() - c.cut);
    // The header takes bytes 0 to 7, so a number from 8 on is a plain byte offset, and 0 to 3
    // picks a 16-bit header field. Field 1 with 233 writes 233 to byte 2 and 0 to byte 3.
    if (c.field >= 8) {
        bytes[static_cast<size_t>(c.field)] = static_cast<BYTE>(c.value);
    } else if (c.field >= 0) {
        bytes[static_cast<size_t>(c.field) * 2] = static_cast<BYTE>(c.value);
        bytes[static_cast<size_t>(c.field) * 2 + 1] = static_cast<BYTE>(c.value >> 8);
    }

    TestZuriz b;
    // This board differs from the sent one in its wall, body and obstacles, so even a partly
    // applied snapshot would show.
    PlaceMap(b, SimpleMap(Lines({"[Datas]", "Row01=3"}), 4, 7, DIR_UP));
    std::vector<BYTE> before = Snapshot(b);
    // Cutting all 347 bytes leaves nothing to point at, so that case also covers a null pointer.
    EXPECT_FALSE(b.ReadSnapshot(bytes.empty() ? nullptr : bytes.data(), bytes.size()));
    EXPECT_EQ(ZS_MAP_PLACED, b.GetState());
    // Comparing whole snapshots shows that everything is checked before anything is stored.
    EXPECT_EQ(before, Snapshot(b));
}

INSTANTIATE_TEST_SUITE_P(Snapshots, ZurizSnapshotRefused, testing::ValuesIn(kBadSnapshots),
                         [](const testing::TestParamInfo<BadSnapshot>& i) { return std::string(i.param.name); });

TEST(ZurizSnapshot, TrailingBytesAfterTheBodyAreIgnored)
{
    TestZuriz a;
    PlaceMap(a, SimpleMap());
    std::vector<BYTE> bytes = Snapshot(a);
    // The header's lengths say where the nodes end, so extra bytes are harmless while missing ones
    // are refused.
    bytes.push_back(0xEE);
    TestZuriz b;
    b.SetState(ZS_SEATED);
    EXPECT_TRUE(b.ReadSnapshot(bytes.data(), bytes.size()));
    EXPECT_EQ(a.Body(), b.Body());
}

}  // namespace
