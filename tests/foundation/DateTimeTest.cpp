// Dates and times between their forms, and the level tables. Local times are made with the C
// runtime's mktime, so the cases hold in any time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "Clock.h"
#include "DateTime.h"

namespace {

time_t Local(int year, int month, int day, int hour, int minute, int second)
{
    tm broken = {};
    broken.tm_year = year - 1900;
    broken.tm_mon = month - 1;
    broken.tm_mday = day;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;
    broken.tm_isdst = -1;
    return mktime(&broken);
}

// A calendar time no C runtime converts to a local time, whether time_t has 32 bits or 64: the
// Windows runtime takes none before 1970, and the earliest 64-bit one lies before every year a
// tm can hold.
const time_t kUnconvertible = std::numeric_limits<time_t>::min();

time_t fixedNow;
DWORD fixedTick;
time_t FixedNow() { return fixedNow; }
DWORD FixedTick() { return fixedTick; }
DWORD NoCycles() { return 1; }

class FixedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixedNow = Local(2006, 5, 17, 8, 9, 10);
        saved = SetClock({FixedNow, FixedTick, NoCycles});
    }
    void TearDown() override { SetClock(saved); }
    ClockReadings saved = {};
};

TEST(PackedTime, ParsedFormattedAndUnpacked)
{
    const PackedTime expected = (6u << 24) | (1u << 18) | (2u << 12) | (15u << 6) | 30u;
    EXPECT_EQ(ParsePackedTime("2005-01-02 15:30:59"), expected);
    EXPECT_EQ(ParsePackedTime("05/1/2 15:30"), expected);
    char text[32];
    EXPECT_EQ(FormatPackedTime(text, expected), 19);
    EXPECT_STREQ(text, "2005-01-02 15:30:00");
    tm broken = {};
    broken.tm_wday = 4;
    UnpackTime(0, &broken);
    EXPECT_EQ(broken.tm_year, 99);
    EXPECT_EQ(broken.tm_mon, -1);
    EXPECT_EQ(broken.tm_mday, 0);
    EXPECT_EQ(broken.tm_hour + broken.tm_min + broken.tm_sec, 0);
    EXPECT_EQ(broken.tm_wday, 4);  // left as it was
    // Out-of-range fields carry into the field above: minute 64 is one more hour.
    EXPECT_EQ(ParsePackedTime("2005-01-02 15:64"), expected - 30 + (1u << 6) + 0);
}

TEST(PackedTime, AddingSecondsCrossesTheYear)
{
    const PackedTime late = ParsePackedTime("2005-12-31 23:59");
    EXPECT_EQ(PackedAddSeconds(late, 60), ParsePackedTime("2006-01-01 00:00"));
    EXPECT_EQ(PackedAddSeconds(ParsePackedTime("2006-01-01 00:00"), -60), late);
    EXPECT_EQ(PackedAddSeconds(ParsePackedTime("2005-07-15 12:00"), 86400), ParsePackedTime("2005-07-16 12:00"));
}

TEST(DecimalTime, RoundTrips)
{
    EXPECT_EQ(ParseDecimalTime("2005-01-02 15:30"), 501021530u);
    char text[32];
    FormatDecimalTime(text, 501021530);
    EXPECT_STREQ(text, "2005-01-02 15:30:00");
    EXPECT_EQ(DecimalToTime(501021530), Local(2005, 1, 2, 15, 30, 0));
    EXPECT_EQ(TimeToDecimal(Local(2005, 1, 2, 15, 30, 45)), 501021530u);
    EXPECT_EQ(TimeToDecimal(Local(2005, 7, 2, 15, 30, 45)), 507021530u);  // summer time too
    tm broken;
    DecimalToTm(4212312359u, &broken);
    EXPECT_EQ(broken.tm_year, 142);
    EXPECT_EQ(broken.tm_mon, 11);
    EXPECT_EQ(broken.tm_mday, 31);
    EXPECT_EQ(broken.tm_isdst, 0);
}

TEST(DateHour, MonthZeroIsJanuary)
{
    EXPECT_EQ(DateHourToTime(0), 0);
    EXPECT_EQ(DateHourToTime(2005010212), Local(2005, 1, 2, 12, 0, 0));
    EXPECT_EQ(DateHourToTime(2005000012), Local(2004, 12, 31, 12, 0, 0));
    EXPECT_EQ(DateHourToTime(2005071512), Local(2005, 7, 15, 12, 0, 0));
}

TEST(TimeText, Formats)
{
    const time_t t = Local(2005, 1, 2, 15, 30, 7);
    char out[64];
    EXPECT_EQ(FormatTimeText(out, t), 19);
    EXPECT_STREQ(out, "2005-01-02 15:30:07");
    EXPECT_EQ(FormatTimeStamp(out, t), 17);
    EXPECT_STREQ(out, "20050102_15:30:07");
    struct Case {
        const char *format, *expected;
    } const cases[] = {
        {"%y/%m/%d %h:%i:%s %%", "2005/01/02 15:30:07 %"},
        {"%Y%M%D", "20050102"},
        {"a%xb", "ab"},
        {"end%", "end"},
        {"", ""},
    };
    for (const Case& c : cases) {
        FormatTime(out, t, c.format);
        EXPECT_STREQ(out, c.expected) << c.format;
    }
    std::strcpy(out, "unset");
    FormatTime(out, kUnconvertible, "%Y");
    EXPECT_STREQ(out, "");
    std::strcpy(out, "unset");
    EXPECT_EQ(FormatTimeStamp(out, kUnconvertible), 0);
    EXPECT_STREQ(out, "");
}

TEST(TimeText, Parses)
{
    EXPECT_EQ(ParseTime("2005-01-02 15:30:07"), Local(2005, 1, 2, 15, 30, 7));
    EXPECT_EQ(ParseTime("05.7.2 1:2:3"), Local(2005, 7, 2, 1, 2, 3));
    tm broken = {};
    broken.tm_wday = 6;
    ParseTimeToTm("2005-01-02", &broken);
    EXPECT_EQ(broken.tm_year, 105);
    EXPECT_EQ(broken.tm_mon, 0);
    EXPECT_EQ(broken.tm_mday, 2);
    EXPECT_EQ(broken.tm_hour, 0);
    EXPECT_EQ(broken.tm_wday, 6);
    ParseTimeToTm(nullptr, &broken);
    ParseTimeToTm("2005", nullptr);
}

TEST_F(FixedClock, NowComesFromTheClock)
{
    EXPECT_EQ(ParseTime(""), fixedNow);
    tm broken = {};
    ParseTimeToTm("", &broken);
    EXPECT_EQ(broken.tm_year, 106);
    EXPECT_EQ(broken.tm_min, 9);
    EXPECT_EQ(PackNow(), ParsePackedTime("2006-05-17 08:09"));
    EXPECT_EQ(TimeToDecimal(kUnconvertible), 605170809u);
    char out[32];
    FormatTimeText(out, kUnconvertible);
    EXPECT_STREQ(out, "2006-05-17 08:09:10");
    fixedNow = kUnconvertible;
    EXPECT_EQ(PackNow(), 0u);
}

TEST_F(FixedClock, TickElapsedEitherWay)
{
    fixedTick = 1000;
    EXPECT_EQ(TickElapsed(400), 600u);
    EXPECT_EQ(TickElapsed(1600), 600u);
    fixedTick = 5;  // wrapped past zero since start
    EXPECT_EQ(TickElapsed(0xFFFFFFFBu), 10u);
}

TEST_F(FixedClock, LevelsFromDays)
{
    const time_t start = fixedNow - 300 * 86400 - 5;
    EXPECT_EQ(LevelFromDays12(start, 0), 2);
    EXPECT_EQ(LevelFromDays12(start, start + 299 * 86400), 1);
    EXPECT_EQ(StepFromDays(start, start + 930 * 86400), 10);
    EXPECT_EQ(StepFromDays(start, 0), 5);
}

// Dates in a zone with summer time. The zone comes from TZ as the program starts (the test
// runs named *_summer_time_* set it): the Windows C runtime takes its zone once, so it cannot
// be changed inside the program. Both runtimes read TZ texts with explicit rules alike.
TEST(SummerTime, JulyDatesKeepTheirHour)
{
    const char* zone = std::getenv("TZ");
    if (!zone || !*zone)
        GTEST_SKIP() << "needs a zone with summer time in TZ";
    // The zone is in force: July is summer time, an hour away from the zone's standard time.
    tm july = {};
    july.tm_year = 105;
    july.tm_mon = 6;
    july.tm_mday = 15;
    july.tm_hour = 12;
    july.tm_isdst = 0;
    const time_t asStandard = mktime(&july);
    const time_t summer = Local(2005, 7, 15, 12, 0, 0);
    tm local = {};
#ifdef _WIN32
    ASSERT_EQ(localtime_s(&local, &summer), 0);
#else
    ASSERT_NE(localtime_r(&summer, &local), nullptr);
#endif
    ASSERT_GT(local.tm_isdst, 0) << zone;
    ASSERT_EQ(asStandard - summer, 3600) << zone;

    struct Case {
        const char *text, *hourLater;
    } const cases[] = {
        {"2005-07-15 12:30", "2005-07-15 13:30"},
        {"2024-07-01 00:00", "2024-07-01 01:00"},
        {"2013-07-31 23:59", "2013-08-01 00:59"},
        {"2005-01-15 12:30", "2005-01-15 13:30"},  // standard time as well
    };
    for (const Case& c : cases) {
        const PackedTime packed = ParsePackedTime(c.text);
        EXPECT_EQ(PackedAddSeconds(packed, 0), packed) << c.text;
        EXPECT_EQ(PackedAddSeconds(packed, 3600), ParsePackedTime(c.hourLater)) << c.text;
        const DecimalTime decimal = ParseDecimalTime(c.text);
        EXPECT_EQ(TimeToDecimal(DecimalToTime(decimal)), decimal) << c.text;
    }
    EXPECT_EQ(DateHourToTime(2005071512), summer);
    EXPECT_EQ(ParseTime("2005-07-15 12:00:00"), summer);
    char text[32];
    FormatTimeText(text, ParseTime("2005-07-15 12:30:07"));
    EXPECT_STREQ(text, "2005-07-15 12:30:07");
}

TEST(Levels, Tables)
{
    struct Case {
        int score, level12, level20;
    } const cases[] = {
        {-5, 0, 0},           {0, 0, 0},     {1, 1, 1},     {299, 1, 1},       {300, 2, 1},         {499, 2, 1},
        {500, 2, 2},          {3849, 11, 4}, {3850, 12, 4}, {1000000, 12, 12}, {131071999, 12, 19}, {131072000, 12, 20},
        {2147483647, 12, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelFromScore12(c.score), c.level12) << c.score;
        EXPECT_EQ(LevelFromScore20(c.score), c.level20) << c.score;
    }
    const int thresholds12[] = {300, 610, 930, 1260, 1600, 1950, 2310, 2680, 3060, 3450, 3850};
    for (int level = 2; level <= 12; ++level) EXPECT_EQ(LevelMinScore12(level), thresholds12[level - 2]);
    EXPECT_EQ(LevelMinScore12(1), 0);
    EXPECT_EQ(LevelMinScore12(13), 0);
    EXPECT_EQ(LevelMinScore20(2), 500);
    EXPECT_EQ(LevelMinScore20(20), 131072000);
    EXPECT_EQ(LevelMinScore20(21), 0);
    struct Step {
        int score, step;
    } const steps[] = {{-1, 5}, {929, 5}, {930, 10}, {1949, 10}, {1950, 15}, {3059, 15}, {3060, 20}};
    for (const Step& s : steps) EXPECT_EQ(StepFromScore(s.score), s.step) << s.score;
}

}  // namespace
