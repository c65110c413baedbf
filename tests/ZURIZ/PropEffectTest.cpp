// The flying item: its flight at one pixel per millisecond, the snap at the target, the eleven
// hit steps, the arrival record at the owner window byte for byte (or none), and the animation
// colour by kind.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLib.h"
#include "PropEffect.h"
#include "TestLog.h"
#include "Zuriz.h"

namespace {

// Raw bytes of each WM_PROP_ARRIVED record in order of arrival. SetUp empties it, and the delivery
// test empties it again before each case, so that an earlier arrival can't be counted twice.
std::vector<std::vector<BYTE>> g_arrivals;

LRESULT CALLBACK ArrivalOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PROP_ARRIVED) {
        EXPECT_EQ(wParam, 0u);
        const BYTE* record = reinterpret_cast<const BYTE*>(lParam);
        // Copied while the message is still being handled, so the checks made later don't depend
        // on how long the sender keeps its record.
        g_arrivals.emplace_back(record, record + sizeof(PropArrivedRecord));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Effects : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ArrivalOwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZurizPropEffectOwner";
        // Runs for each test. Once the class exists a second registration fails, and the result is
        // ignored because the class from the first one serves as well.
        RegisterClassA(&wc);
        hwnd_ =
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
        g_arrivals.clear();
        // The animations belong to the class, not to an effect, so frames loaded by one test would
        // still play in the next. Launch() counts on them being empty.
        CPropEffect::FreeAnimations();
        // Seats 0 and 1 lie 300 pixels apart across and 400 down, which makes a flight of exactly
        // 500 pixels.
        CPropEffect::SetSendPoint(0, {100, 100});
        CPropEffect::SetSendPoint(1, {400, 500});
        CPropEffect::SetSendPoint(2, {600, 80});
        CPropEffect::SetSendPoint(3, {600, 300});
        // The local seat is the target of the first flight test, which therefore expects an
        // arrival record.
        theApp.m_mySeat = 1;
    }
    void TearDown() override
    {
        CPropEffect::FreeAnimations();
        DestroyWindow(hwnd_);
    }
    // Only wraps the raw handle; the window itself is ended through hwnd_ in TearDown.
    CWnd* Owner() const { return CWnd::FromHandle(hwnd_); }

    // Steps through the launch (the empty animation plays at once) into the flight.
    static void Launch(CPropEffect& effect)
    {
        // Fits only effects thrown from seat 0 while no animation frames are loaded. The first
        // step leaves the state at launch; the second turns it to flight without yet moving the
        // item from (100, 100).
        effect.Start();
        effect.Step(10);
        EXPECT_EQ(effect.GetState(), CPropEffect::kLaunch);
        effect.Step(10);
        EXPECT_EQ(effect.GetState(), CPropEffect::kFlight);
        EXPECT_EQ(effect.X(), 100);
        EXPECT_EQ(effect.Y(), 100);
    }

    HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(Effects, AFlightCoversFiveHundredPixelsInFiveHundredMillisecondsAndHitsInElevenSteps)
{
    CPropEffect effect(Owner(), 0, 1, 0, 1, 3);
    Launch(effect);
    int flown = 0;
    // The limit of 1000 ms ends the loop should the effect never leave its flight; the check on
    // flown below then fails.
    while (effect.GetState() == CPropEffect::kFlight && flown < 1000) {
        // Ten milliseconds move the item 6 pixels across and 8 down, both whole, so the line can
        // be checked exactly: after 100 ms it is at (160, 180), and 60 * 4 equals 80 * 3.
        effect.Step(10);
        flown += 10;
        // Always on the line from (100, 100) to (400, 500), never past the target.
        EXPECT_EQ((effect.X() - 100) * 4, (effect.Y() - 100) * 3) << flown;
        EXPECT_LE(effect.X(), 400);
    }
    EXPECT_EQ(flown, 500);
    EXPECT_EQ(effect.X(), 400);
    EXPECT_EQ(effect.Y(), 500);
    ASSERT_EQ(effect.GetState(), CPropEffect::kHit);
    // Ten steps bring the counter to 20 with the effect still unfinished. The eleventh finishes it
    // and sends the record, so nothing may have arrived before that.
    for (int step = 1; step <= 10; ++step) {
        effect.Step(10);
        EXPECT_EQ(effect.HitCounter(), 2 * step);
        EXPECT_FALSE(effect.IsFinished()) << step;
    }
    EXPECT_TRUE(g_arrivals.empty());
    effect.Step(10);
    EXPECT_TRUE(effect.IsFinished());
    ASSERT_EQ(g_arrivals.size(), 1u);
    // The server's GM_USE_ITEM form: id 0x8002E004, length 4, extra word 1, then thrower,
    // target and item.
    const std::vector<BYTE> expected = {0x04, 0xE0, 0x02, 0x80, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0};
    // The id is stored low byte first, hence 04 E0 02 80. Comparing whole vectors also fixes the
    // record's size at 16 bytes and requires the byte behind the item to be 0.
    EXPECT_EQ(g_arrivals[0], expected);
}

TEST_F(Effects, AStepLongerThanTheRestSnapsToTheTarget)
{
    CPropEffect effect(Owner(), 0, 2, 0, 2, 6);
    Launch(effect);
    // The way from (100, 100) to (600, 80) is a little over 500 pixels, so 200 ms leave the item
    // in flight, and the following 5000 ms would carry it far beyond the target without the snap.
    effect.Step(200);
    EXPECT_EQ(effect.GetState(), CPropEffect::kFlight);
    effect.Step(5000);
    EXPECT_EQ(effect.GetState(), CPropEffect::kHit);
    EXPECT_EQ(effect.X(), 600);
    EXPECT_EQ(effect.Y(), 80);
}

TEST_F(Effects, OnlyAnItemOtherThanAdd1AtTheLocalSeatIsDelivered)
{
    struct Case {
        const char* what;
        uint8_t from, to, kind;
        BYTE mySeat;
        bool delivered;
    };
    // In the last case seat 5 receives what lands at seat 1: a looker-on's number is four above
    // the seat watched.
    const Case cases[] = {
        {"another seat's item at mine", 0, 1, 5, 1, true},
        {"a throw at one's own seat", 1, 1, 7, 1, true},
        {"ADD1 at my seat", 0, 1, 1, 1, false},
        {"an item at another seat finishes silently", 1, 2, 5, 1, false},
        {"a looker-on watching the target seat", 0, 1, 9, 5, true},
    };
    for (const Case& c : cases) {
        g_arrivals.clear();
        theApp.m_mySeat = c.mySeat;
        CPropEffect effect(Owner(), c.from, c.to, 0, 1, c.kind);
        effect.Start();
        // One second is longer than any of these flights takes, so launch, flight and the eleven
        // hit steps need far fewer than 40 rounds; the limit only stops an effect that never
        // finishes.
        for (int i = 0; i < 40 && !effect.IsFinished(); ++i) effect.Step(1000);
        EXPECT_TRUE(effect.IsFinished()) << c.what;
        // Has to be an ASSERT, since the lines below read g_arrivals[0].
        ASSERT_EQ(g_arrivals.size(), c.delivered ? 1u : 0u) << c.what;
        if (c.delivered) {
            // The id, the length and the extra word take four bytes each, so thrower, target and
            // item stand at offsets 12, 13 and 14.
            EXPECT_EQ(g_arrivals[0][12], c.from) << c.what;
            EXPECT_EQ(g_arrivals[0][13], c.to) << c.what;
            EXPECT_EQ(g_arrivals[0][14], c.kind) << c.what;
        }
    }
}

TEST_F(Effects, TheAnimationIsBlueOrRedByKindAndCentredOnThePosition)
{
    // 248 is 31 * 8, the full value of a five-bit channel, so the colours come through the 565
    // format at their strongest.
    const COLORREF red = RGB(248, 0, 0), blue = RGB(0, 0, 248);
    for (const bool isBlue : {false, true}) {
        auto frame = std::make_unique<CKOMemBitmap>();
        frame->Create(4, 4);
        frame->FillRect(0, 0, 4, 4, CKOMemBitmap::RGBTo565(isBlue ? blue : red));
        // Loaded once per colour for all 14 kinds below; the effects find the frames through the
        // class.
        CPropEffect::Animation(isBlue).Append(std::move(frame), 100);
        auto mask = std::make_unique<CKOMemBitmap>();
        mask->Create(4, 4);
        mask->FillRect(0, 0, 4, 4, CKOMemBitmap::RGBTo565(RGB(255, 255, 255)));
        CPropEffect::AnimationMask(isBlue).Append(std::move(mask), 100);
    }
    for (uint8_t kind = 1; kind <= 14; ++kind) {
        // Spelled out kind by kind, so that FliesBlue is held against a list of its own. The kinds
        // left over, 5, 6, 8 to 11 and 13, fly red.
        const bool expectBlue =
            kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 7 || kind == 12 || kind == 14;
        EXPECT_EQ(CPropEffect::FliesBlue(kind), expectBlue) << int(kind);
        CPropEffect effect(Owner(), 0, 1, 0, 1, kind);
        effect.Start();
        CKOMemBitmap target;
        target.Create(200, 200);
        target.FillRect(0, 0, 200, 200, 0);
        // Drawn straight after Start without a step, so the item is still at seat 0's point (100,
        // 100).
        effect.Draw(&target);
        // The blend through a white mask keeps the colour, give or take its lowest step.
        const auto colourAt = [&target](int x, int y) {
            const WORD p = target.GetPixel565(x, y);
            // Red is in the top five bits and blue in the low five. 29 of 31 or more counts as
            // full, to allow for the blend's loss; 0 is the untouched background, and '?' makes
            // any mixture fail.
            return p >> 11 >= 29 && (p & 31) == 0 ? 'r' : (p & 31) >= 29 && p >> 11 == 0 ? 'b' : p == 0 ? '0' : '?';
        };
        // The 4 by 4 frame covers 98 to 101 both ways, so 98 and 101 are its outermost pixels and
        // 97 and 102 lie just outside.
        EXPECT_EQ(colourAt(98, 98), expectBlue ? 'b' : 'r') << int(kind);  // (100, 100) less half the size
        EXPECT_EQ(colourAt(101, 101), expectBlue ? 'b' : 'r') << int(kind);
        EXPECT_EQ(colourAt(102, 102), '0') << int(kind);
        EXPECT_EQ(colourAt(97, 97), '0') << int(kind);
    }
}

TEST_F(Effects, TheHitSwellsTheItemsIconAndAKindWithoutAnIconShowsNothing)
{
    CKOMemBitmap& icon = CPropEffect::Icon(5);
    icon.Create(6, 6);
    icon.FillRect(0, 0, 6, 6, CKOMemBitmap::RGBTo565(RGB(248, 248, 0)));
    // One pixel in the key colour, which must stay transparent when the icon is drawn enlarged.
    icon.FillRect(0, 0, 1, 1, CKOMemBitmap::RGBTo565(RGB(255, 0, 255)));
    struct Case {
        uint8_t kind;
        bool drawn;
    };
    // Kinds 0, 15 and 200 lie outside 1 to 14 and have no icon to draw.
    for (const Case c : {Case{5, true}, Case{0, false}, Case{15, false}, Case{200, false}}) {
        CPropEffect effect(Owner(), 0, 2, 0, 2, c.kind);
        effect.Start();
        while (effect.GetState() != CPropEffect::kHit) effect.Step(1000);
        effect.Step(10);
        effect.Step(10);  // 6 + 4 pixels square, centred on (600, 80)
        CKOMemBitmap target;
        target.Create(800, 200);
        target.FillRect(0, 0, 800, 200, 0);
        // Taken just before Draw, so that only what drawing logs is compared: a missing icon has
        // to be passed over without an error entry.
        const long logBefore = ErrorLogSize();
        effect.Draw(&target);
        EXPECT_EQ(ErrorLogSince(logBefore), "") << int(c.kind);
        EXPECT_EQ(target.GetPixel565(600, 80) != 0, c.drawn) << int(c.kind);
        // Ten pixels square around (600, 80) means 595 to 604 across and 75 to 84 down; (604, 84)
        // is the last pixel inside.
        EXPECT_EQ(target.GetPixel565(604, 84) != 0, c.drawn) << int(c.kind);
        EXPECT_EQ(target.GetPixel565(595, 75), 0) << int(c.kind);  // the swollen icon's key corner
        EXPECT_EQ(target.GetPixel565(606, 86), 0) << int(c.kind);
    }
    // The icon is held by the class and would outlive this test.
    icon.Destroy();
}
