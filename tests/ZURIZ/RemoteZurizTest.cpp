// CRemoteZuriz's dead reckoning: at most five steps past the last report, stops in front of
// beans, items, walls and the board's edge, a step into its own body taken back, and a flashing
// zuriz blinking once per step. Headless.
#include "RemoteZuriz.h"

#include "ViewFixture.h"

#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::pair<int, int>>;

class TestRemote : public CRemoteZuriz {
public:
    TestRemote()
    {
        SetOwner(&recorder);
        SetNames("Bo", "Bobby");
    }
    Cells Body() const { return BodyCells(*this); }
    std::pair<int, int> Head() const { return {head->x, head->y}; }
    RecordingOwner recorder;
};

// A remote zuriz playing on the map, run for enough ticks to make many steps at normal speed.
void StartPlaying(TestRemote& z, const std::string& map)
{
    LoadViewMap(z, map);
    ASSERT_TRUE(z.Go());
}

constexpr int kManyTicks = 200;

TEST(RemoteZurizReckoning, MakesFiveStepsThenWaitsForTheNextReport)
{
    TestRemote z;
    StartPlaying(z, SimpleMap("", 5, 6, DIR_RIGHT));
    for (int i = 0; i < kManyTicks; ++i) z.OnFrame(0);
    EXPECT_EQ(std::make_pair(10, 6), z.Head());
    EXPECT_EQ(5, z.GetDeadReckoning());
    EXPECT_EQ(5u, z.Body().size());

    // A report one cell behind takes a step back, and the zuriz moves on from there.
    ASSERT_TRUE(z.SyncTo(9, 6, DIR_KEEP));
    EXPECT_EQ(0, z.GetDeadReckoning());
    for (int i = 0; i < kManyTicks; ++i) z.OnFrame(0);
    EXPECT_EQ(std::make_pair(14, 6), z.Head());
}

TEST(RemoteZurizReckoning, StepsEveryThirdPassOfItsGate)
{
    TestRemote z;
    StartPlaying(z, SimpleMap("", 5, 6, DIR_RIGHT));
    // Normal speed passes every second tick; the phase starts at 9, so the first step comes
    // with the second pass (tick 4) and the next ones every third (ticks 10, 16).
    std::vector<int> stepTicks;
    for (int tick = 1; tick <= 16; ++tick) {
        const auto before = z.Head();
        z.OnFrame(0);
        if (z.Head() != before)
            stepTicks.push_back(tick);
    }
    EXPECT_EQ((std::vector<int>{4, 10, 16}), stepTicks);
}

TEST(RemoteZurizReckoning, StopsInFrontOfWhatLiesOnItsWay)
{
    struct Case {
        const char* name;
        int headX;  // heading right on row 6
        int item;   // put two cells ahead; 0 none
        bool wall;  // a wall two cells ahead
    } cases[] = {
        {"bean", 9, PROP_ADD1, false}, {"water bean", 9, PROP_WATER, false}, {"item", 9, PROP_SPEEDUP, false},
        {"wall", 9, 0, true},          {"board's edge", 16, 0, false},
    };
    for (const Case& c : cases) {
        TestRemote z;
        StartPlaying(z, SimpleMap("", c.headX, 6, DIR_RIGHT));
        if (c.item) {
            ASSERT_TRUE(z.SetCellItem(c.headX + 2, 6, c.item));
        }
        if (c.wall) {
            ASSERT_TRUE(z.SetCellType(c.headX + 2, 6, CELL_WALL));
        }
        for (int i = 0; i < kManyTicks; ++i) z.OnFrame(0);
        EXPECT_EQ(std::make_pair(c.headX + 1, 6), z.Head()) << c.name;
        // The refused attempts count: the zuriz waits for a report.
        EXPECT_EQ(5, z.GetDeadReckoning()) << c.name;
        EXPECT_EQ(5u, z.Body().size()) << c.name;
    }
}

TEST(RemoteZurizReckoning, AStepIntoItsOwnBodyIsTakenBack)
{
    // Head at (5, 5) heading up into (5, 4), which its body holds.
    const std::string map = Lines({"[Maps]", "Name=Coil", "[Zuriz]", "Zuriz1=5,5,0", "Zuriz2=6,5,1", "Zuriz3=6,4,2",
                                   "Zuriz4=5,4,3", "Zuriz5=4,4,3", "Zuriz6=3,4,3"});
    TestRemote z;
    StartPlaying(z, map);
    const Cells before = z.Body();
    const int length = z.GetLength();
    for (int i = 0; i < kManyTicks; ++i) z.OnFrame(0);
    EXPECT_EQ(before, z.Body());
    EXPECT_EQ(length, z.GetLength());
    EXPECT_EQ(5, z.GetDeadReckoning());
}

TEST(RemoteZurizReckoning, AFlashingZurizBlinksOncePerStep)
{
    TestRemote z;
    StartPlaying(z, SimpleMap("", 5, 6, DIR_RIGHT));
    z.SetFlags(ZF_FLASH);
    int steps = 0, flips = 0, blink = z.GetBlink();
    for (int i = 0; i < kManyTicks; ++i) {
        const auto before = z.Head();
        z.OnFrame(0);
        const bool stepped = z.Head() != before;
        steps += stepped;
        if (z.GetBlink() != blink) {
            EXPECT_TRUE(stepped) << "tick " << i;
            ++flips;
            blink = z.GetBlink();
        } else {
            EXPECT_FALSE(stepped) << "tick " << i;
        }
    }
    EXPECT_EQ(5, steps);
    EXPECT_EQ(5, flips);

    // Without the flag a step shows the zuriz again; a zuriz that does not play is shown.
    z.SetFlags(0);
    ASSERT_TRUE(z.SyncTo(10, 6, DIR_KEEP));
    for (int i = 0; i < kManyTicks; ++i) z.OnFrame(0);
    EXPECT_EQ(1, z.GetBlink());
    z.SetFlags(ZF_FLASH);
    ASSERT_TRUE(z.SyncTo(15, 6, DIR_KEEP));
    for (int i = 0; i < kManyTicks && z.Head() == std::make_pair(15, 6); ++i) z.OnFrame(0);
    ASSERT_EQ(std::make_pair(16, 6), z.Head());
    ASSERT_EQ(0, z.GetBlink());
    z.Stop();
    z.OnFrame(0);
    EXPECT_EQ(1, z.GetBlink());
}

}  // namespace
