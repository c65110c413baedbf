// CEffectSlots: invincibility in entry 0, one entry per kind, refills, the speed items ending
// each other, and entries outside the table.
#include "EffectSlots.h"
#include "KOZuriz.h"

#include <gtest/gtest.h>

namespace {

EffectRecord Item(int kind, int seconds)
{
    EffectRecord r;
    r.kind = kind;
    r.seconds = seconds;
    return r;
}

TEST(EffectSlots, StartWithInvincibilityAndFreeEntries)
{
    CEffectSlots s;
    EXPECT_EQ(25, s.Count());
    EXPECT_EQ(PROP_INVINCIBILITY, s.Entry(0)->kind);
    EXPECT_EQ(0, s.Entry(0)->seconds);
    for (int i = 1; i < 25; ++i) {
        EXPECT_EQ(0, s.Entry(i)->kind);
        EXPECT_EQ(0, s.Entry(i)->seconds);
    }
}

TEST(EffectSlots, EntriesOutsideTheTableAreNull)
{
    CEffectSlots s;
    for (int i : {-1, 25, 1000, -1000}) EXPECT_EQ(nullptr, s.Entry(i)) << i;
    EXPECT_NE(nullptr, s.Entry(24));
}

TEST(EffectSlots, SameKindRefillsItsEntry)
{
    CEffectSlots s;
    ASSERT_TRUE(s.Add(Item(PROP_FLASH, 10)));
    s.Entry(1)->seconds -= 3;  // three seconds ran
    ASSERT_TRUE(s.Add(Item(PROP_FLASH, 10)));
    EXPECT_EQ(PROP_FLASH, s.Entry(1)->kind);
    EXPECT_EQ(17, s.Entry(1)->seconds);
    EXPECT_EQ(0, s.Entry(2)->kind);
}

TEST(EffectSlots, ExpiredEntryIsReusedForItsKind)
{
    CEffectSlots s;
    s.Add(Item(PROP_REVERSE, 10));
    s.Add(Item(PROP_FLASH, 10));
    s.RemoveKind(PROP_REVERSE);
    EXPECT_EQ(PROP_REVERSE, s.Entry(1)->kind);
    EXPECT_EQ(0, s.Entry(1)->seconds);
    s.Add(Item(PROP_REVERSE, 10));
    EXPECT_EQ(10, s.Entry(1)->seconds);
    EXPECT_EQ(0, s.Entry(3)->kind);
}

TEST(EffectSlots, SpeedItemsEndEachOther)
{
    struct Case {
        int first, second;
    } cases[] = {{PROP_SPEEDDOWN, PROP_SPEEDUP}, {PROP_SPEEDUP, PROP_SPEEDDOWN}};
    for (const Case& c : cases) {
        CEffectSlots s;
        s.Add(Item(c.first, 10));
        s.Add(Item(c.second, 10));
        EXPECT_EQ(c.first, s.Entry(1)->kind);
        EXPECT_EQ(0, s.Entry(1)->seconds);
        EXPECT_EQ(c.second, s.Entry(2)->kind);
        EXPECT_EQ(10, s.Entry(2)->seconds);
    }
}

TEST(EffectSlots, InvincibilityAccumulatesAndStopsTheOthers)
{
    CEffectSlots s;
    s.Add(Item(PROP_FLASH, 10));
    s.Add(Item(PROP_INVINCIBILITY, 10));
    s.Add(Item(PROP_INVINCIBILITY, 10));
    EXPECT_EQ(20, s.Entry(0)->seconds);
    EXPECT_EQ(PROP_FLASH, s.Entry(1)->kind);
    EXPECT_EQ(0, s.Entry(1)->seconds);
}

TEST(EffectSlots, FullTableAddsNothingAndClearKeepsEntryZero)
{
    CEffectSlots s;
    for (int i = 1; i < 25; ++i) s.Entry(i)->kind = 100 + i;
    EXPECT_FALSE(s.Add(Item(PROP_FLASH, 10)));
    for (int i = 1; i < 25; ++i) EXPECT_EQ(0, s.Entry(i)->seconds);
    s.Add(Item(PROP_INVINCIBILITY, 5));
    s.Clear();
    EXPECT_EQ(5, s.Entry(0)->seconds);
    EXPECT_EQ(0, s.Entry(24)->kind);
    s.Reset();
    EXPECT_EQ(0, s.Entry(0)->seconds);
}

}  // namespace
