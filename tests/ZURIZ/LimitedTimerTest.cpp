// The round clock: tick sequences to the seconds shown, and the glyphs it draws from its skin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IniFile.h"
#include "LimitedTimer.h"
#include "PackFile.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "TestLog.h"

namespace {

// Goes through FormatValue into text, so each comparison covers the counting and the formatting
// together. The longest expected text, "100:00", fits the 16 bytes with its terminator.
std::string Shown(const CLimitedTimer& clock)
{
    char text[16];
    CLimitedTimer::FormatValue(clock.Value(), text, sizeof text);
    return text;
}

// One run of the clock: a limit of 0 counts up from 00:00, any other counts down from it. Only the
// text after the last tick is compared, so a step in between needs a case of its own.
struct TimerCase {
    const char* what;
    DWORD limit;
    DWORD start;
    std::vector<DWORD> ticks;
    std::string shown;
};

// Both ends are included: 1010 to 2500 gives 150 ticks. The end must stay well below the DWORD
// maximum, or t wraps and the loop does not finish.
std::vector<DWORD> Every10Ms(DWORD from, DWORD to)
{
    std::vector<DWORD> ticks;
    for (DWORD t = from; t <= to; t += 10) ticks.push_back(t);
    return ticks;
}

}  // namespace

TEST(LimitedTimer, TickSequencesCountWholeSecondsWithTheRemainderCarried)
{
    // Started at 1000, the clock first passes a full second at tick 2010 and must then count on
    // from 2000, not from 2010. Tick 3001 tells the two apart: it is 1001 ms after 2000 but only
    // 991 ms after 2010.
    std::vector<DWORD> spread = Every10Ms(1010, 2500);
    std::vector<DWORD> spreadThenOne = spread;
    spreadThenOne.push_back(3000);  // 2000 + 1000: the half second was carried
    std::vector<DWORD> spreadThenTwo = spread;
    spreadThenTwo.push_back(3001);
    const std::vector<TimerCase> cases = {
        {"the limit shows at the start", 180, 1000, {}, "03:00"},
        {"ticks over 1.5 s show one second less", 180, 1000, spread, "02:59"},
        {"the half second is carried, not restarted", 180, 1000, spreadThenOne, "02:59"},
        {"and the next second counts 1001 ms after it", 180, 1000, spreadThenTwo, "02:58"},
        {"exactly 1000 ms counts nothing yet", 0, 0, {1000}, "00:00"},
        {"one tick later it catches up", 0, 0, {1000, 1010}, "00:01"},
        {"a count down stops at 0", 2, 0, {5000}, "00:00"},
        {"and stays there", 2, 0, {5000, 9000, 20000}, "00:00"},
        {"without a limit it counts up to three-digit minutes", 0, 0, {6000001}, "100:00"},
        {"a tick count that wraps resets the reference without counting", 0, 0xFFFFFF00u, {100}, "00:00"},
        {"and counts from the new reference", 0, 0xFFFFFF00u, {100, 1200}, "00:01"},
        {"several seconds at once", 0, 0, {3500}, "00:03"},
    };
    for (const TimerCase& c : cases) {
        CLimitedTimer clock;
        clock.m_limit = c.limit;
        // The limit has to be set first, because a started clock shows it before any tick arrives.
        clock.StartAt(c.start);
        for (const DWORD now : c.ticks) clock.Tick(now);
        EXPECT_EQ(Shown(clock), c.shown) << c.what;
    }
}

TEST(LimitedTimer, StopKeepsTheValueAndStartBeginsAgainAtTheLimit)
{
    CLimitedTimer clock;
    clock.m_limit = 60;
    clock.StartAt(0);
    // Three whole seconds of the 3500 ms count, 60 - 3 = 57. Had the clock kept running, the tick
    // at 9000 would have taken it lower.
    clock.Tick(3500);
    clock.Stop();
    clock.Tick(9000);  // stopped: nothing counts
    EXPECT_EQ(clock.Value(), 57u);
    EXPECT_EQ(clock.IsRunning(), 0);
    clock.StartAt(10000);
    EXPECT_EQ(clock.Value(), 60u);
}

namespace {

constexpr DWORD kKey = 0xFF00FF;
// Red rises by 20 a glyph, from 0 to 200, which stays distinct in the five red bits of a 565
// surface. Glyph 3 is 0x3C80C0. The fixed green of 0x80 keeps every glyph different from the key
// colour.
DWORD GlyphColour(int glyph) { return DWORD(glyph * 20) << 16 | 0x80C0; }

// Eleven glyphs of 3 x 4 pixels, glyph g filled with GlyphColour(g); the top-left pixel is the key.
std::vector<BYTE> DigitStrip()
{
    std::vector<DWORD> pixels(33 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 33; ++x) pixels[size_t(y) * 33 + x] = GlyphColour(x / 3);
    // Written after the fill, which would otherwise overwrite it. It costs glyph 0 its corner
    // pixel.
    pixels[0] = kKey;
    return skintest::Bmp24(33, 4, pixels);
}

class ClockSkin : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skintest::WritePackage(folder_ / "skin.kor", {{"on.bmp", skintest::SolidBmp(20, 6, 0x00FF00)},
                                                                  {"off.bmp", skintest::SolidBmp(20, 6, 0x808080)},
                                                                  {"digits.bmp", DigitStrip()}}));
        ASSERT_TRUE(package_.Open((folder_ / "skin.kor").c_str(), FALSE));
        // The digits start at (6, 3) and five of them cover x 6 to 20, inside the enabled back at
        // x 4 to 23, so the back can be seen behind and after them.
        const std::string ini = "[Timer]\r\nEnableBack=on.bmp,4,2,20,6\r\nDisableBack=off.bmp,30,2,0,0\r\n"
                                "Number=digits.bmp,6,3,3,4\r\n";
        ASSERT_TRUE(ini_.LoadFromMemory(ini.data(), ini.size()));
        // Taken just before loading, so that only entries written by LoadSkin itself can fail the
        // check.
        const long logBefore = ErrorLogSize();
        ASSERT_EQ(clock_.LoadSkin(&package_, &ini_), 1);
        EXPECT_EQ(ErrorLogSince(logBefore), "");
        // Wide enough for both backs, the second ending at x 49. Black marks the places where
        // nothing was drawn.
        target_.Create(60, 12);
        target_.FillRect(0, 0, 60, 12, 0);
    }
    COLORREF At(int x, int y) const { return target_.GetPixel(x, y); }
    // Takes the expected colour through the same 16-bit rounding that a canvas pixel undergoes; a
    // plain RGB value would often differ in its low bits.
    static COLORREF Colour(DWORD rgb)
    {
        return CKOMemBitmap::RGB565ToRGB(CKOMemBitmap::RGBTo565(RGB(rgb >> 16, (rgb >> 8) & 255, rgb & 255)));
    }

    // Members are destroyed in reverse order, so the package goes before the folder that holds its
    // file.
    TempFolder folder_;
    CPackFile package_;
    CIniFile ini_;
    CLimitedTimer clock_;
    CKOMemBitmap target_;
};

}  // namespace

TEST_F(ClockSkin, RunningDrawsTheEnabledBackAndOneGlyphPerCharacter)
{
    EXPECT_EQ(clock_.DigitWidth(), 3);
    EXPECT_EQ(clock_.DigitHeight(), 4);
    clock_.m_limit = 754;  // 12:34
    clock_.StartAt(0);
    clock_.Draw(&target_);
    EXPECT_EQ(At(4, 2), Colour(0x00FF00));
    EXPECT_EQ(At(30, 2), Colour(0));  // the disabled back is not drawn
    // Glyph 10 is the colon, after the ten digits.
    const int glyphs[] = {1, 2, 10, 3, 4};
    for (int i = 0; i < 5; ++i) {
        // Samples the middle column of each 3-pixel glyph, so a shift of two pixels or more lands
        // on a neighbour's colour.
        EXPECT_EQ(At(6 + 3 * i + 1, 4), Colour(GlyphColour(glyphs[i]))) << "character " << i;
    }
    EXPECT_EQ(At(6 + 15, 4), Colour(0x00FF00));  // after the last glyph the back shows again
}

TEST_F(ClockSkin, StoppedDrawsOnlyTheDisabledBack)
{
    // The clock was never started here, which is enough for it to count as stopped.
    clock_.Draw(&target_);
    EXPECT_EQ(At(30, 2), Colour(0x808080));
    EXPECT_EQ(At(4, 2), Colour(0));
    EXPECT_EQ(At(7, 4), Colour(0));
}
