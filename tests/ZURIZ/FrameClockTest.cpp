// The game tick's frame arithmetic: steps per elapsed period, the remainder carried, no frame
// until strictly more than a period has passed, and a period below 1 never divided by.
#include "FrameClock.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    uint32_t now, stamp;
    int period;
    int steps;
    uint32_t newStamp;
};

const Case kCases[] = {
    {"95 ms at 40: two steps, 15 carried", 1095, 1000, 40, 2, 1080},
    {"exactly one period: no frame", 1040, 1000, 40, 0, 1000},
    {"below one period: no frame", 1039, 1000, 40, 0, 1000},
    {"one past a period: one step, 1 carried", 1041, 1000, 40, 1, 1040},
    {"a late tick: every period stepped", 1410, 1000, 40, 10, 1400},
    {"period 20 from the settings", 1095, 1000, 20, 4, 1080},
    {"period 0 counts as 1", 1005, 1000, 0, 5, 1005},
    {"a negative period counts as 1", 1002, 1000, -7, 2, 1002},
    {"the tick count wrapping", 0x50, 0xFFFFFFF0u, 40, 2, 0x40},
    {"the clock going back counts whole", 905, 1000, 40, 2, 890},
};

}  // namespace

TEST(FrameClock, StepsAndCarriedRemainder)
{
    for (const Case& c : kCases) {
        const FrameDue due = TakeFrameTime(c.now, c.stamp, c.period);
        EXPECT_EQ(due.steps, c.steps) << c.what;
        EXPECT_EQ(due.stamp, c.newStamp) << c.what;
    }
}

TEST(FrameClock, ElapsedIsTheFrameTimeAndStaysPositive)
{
    EXPECT_EQ(TakeFrameTime(1095, 1000, 40).elapsedMs, 95);
    EXPECT_EQ(TakeFrameTime(905, 1000, 40).elapsedMs, 95);
    // Half the tick count's range apart: the largest frame time, never a negative one.
    EXPECT_EQ(TakeFrameTime(0x80000000u, 0, 40).elapsedMs, INT32_MAX);
}
