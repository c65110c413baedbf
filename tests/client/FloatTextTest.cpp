// The floating-text static over a parent of the test, driven by sending its timer message
// (13528) the way the timer would, never by waiting. The parent paints into a 32-bit memory
// bitmap of its own: a white ground, then the static's labels, so the labels' blending is
// read from the parent's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CFloatTextStatic.h"

namespace {

constexpr int kParentWidth = 400;
constexpr int kParentHeight = 300;  // a height whose half the 71 steps of the defaults reach exactly

class FloatText : public testing::Test {
protected:
    void SetUp() override
    {
        parent_ = ::CreateWindowExA(0, "STATIC", "float parent", WS_POPUP, 0, 0, kParentWidth, kParentHeight, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);
        const RECT r = {0, 0, 10, 10};
        ASSERT_TRUE(static_.Create("", WS_CHILD, r, CWnd::FromHandle(parent_)));
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kParentWidth, -kParentHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        ground_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<const uint32_t*>(bits);
        groundDC_ = ::CreateCompatibleDC(nullptr);
        oldBitmap_ = ::SelectObject(groundDC_, ground_);
    }
    void TearDown() override
    {
        ::SelectObject(groundDC_, oldBitmap_);
        ::DeleteDC(groundDC_);
        ::DeleteObject(ground_);
        static_.DestroyWindow();
        ::DestroyWindow(parent_);
    }

    void Tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) static_.SendMessage(WM_TIMER, CFloatTextStatic::kTimerId);
    }
    // The parent's painting: white, then the labels.
    void Paint()
    {
        const RECT all = {0, 0, kParentWidth, kParentHeight};
        ::FillRect(groundDC_, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        static_.DrawLabels(groundDC_);
        ::GdiFlush();
    }
    // The green channel of the parent's pixel.
    int Green(int x, int y) const { return (pixels_[y * kParentWidth + x] >> 8) & 0xFF; }
    // How far the item has risen from where it started.
    static int Rise(const CFloatTextItem& item) { return item.m_start.top - item.m_current.top; }

    HWND parent_ = nullptr;
    CFloatTextStatic static_;
    HBITMAP ground_ = nullptr;
    HDC groundDC_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    const uint32_t* pixels_ = nullptr;
};

}  // namespace

TEST_F(FloatText, WithTheDefaultsALabelRisesHalfTheHeightIn71Steps)
{
    ASSERT_TRUE(static_.FloatTextAddText("hello"));
    const CFloatTextItem& item = static_.m_items[0];
    ASSERT_FALSE(item.m_idle);
    EXPECT_EQ(item.m_steps, 71);
    // It starts at 70 % of the height (below the text's own top), centred on the parent.
    EXPECT_GE(item.m_start.top, kParentHeight * 70 / 100);
    EXPECT_LT(item.m_start.top, kParentHeight * 70 / 100 + item.m_start.Height());
    EXPECT_LE(std::abs(item.m_start.CenterPoint().x - kParentWidth / 2), 1);
    int previous = 0;
    for (int step = 1; step <= 71; ++step) {
        Tick();
        ASSERT_FALSE(item.m_idle) << "step " << step;
        EXPECT_GE(Rise(item), previous);
        previous = Rise(item);
    }
    EXPECT_EQ(Rise(item), kParentHeight / 2);
    Tick();
    EXPECT_TRUE(item.m_idle);
    EXPECT_FALSE(static_.IsFloating());
}

TEST_F(FloatText, TwelveTextsAtOnceOneStartsTenWaitTheLastIsRefused)
{
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(static_.FloatTextAddText(("text " + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(static_.FloatTextAddText("text 11"));
    EXPECT_EQ(static_.m_nextItem, 1);
    EXPECT_EQ(std::string(static_.m_items[0].m_text), "text 0");
    for (int slot = 0; slot < CFloatTextStatic::kQueueSlots; ++slot)
        EXPECT_EQ(std::string(static_.m_queue[(static_.m_queueRead + slot) % 10]), "text " + std::to_string(slot + 1));
    EXPECT_FALSE(static_.FloatTextAddText(""));
    EXPECT_FALSE(static_.FloatTextAddText(nullptr));
}

TEST_F(FloatText, TheNextTextWaitsUntilTheLabelHasRisenPastItsHeightAndAFifth)
{
    ASSERT_TRUE(static_.FloatTextAddText("first"));
    ASSERT_TRUE(static_.FloatTextAddText("second"));
    const CFloatTextItem& first = static_.m_items[0];
    const int h = first.m_start.Height();
    const int needed = h + (h + 5) / 5;
    int riseBefore = 0;
    for (int tick = 0; tick < 71 && static_.m_nextItem == 1; ++tick) {
        riseBefore = Rise(first);
        EXPECT_EQ(first.CanStartNext(), riseBefore > needed);
        Tick();
        if (static_.m_nextItem == 1) {
            EXPECT_LE(riseBefore, needed);
        }
    }
    ASSERT_EQ(static_.m_nextItem, 2);
    EXPECT_GT(riseBefore, needed);
    EXPECT_EQ(std::string(static_.m_items[1].m_text), "second");
}

TEST_F(FloatText, ALabelFadesFromHalfToNothing)
{
    ASSERT_TRUE(static_.FloatTextAddText("fade"));
    const CFloatTextItem& item = static_.m_items[0];
    struct Case {
        int steps;  // ticks before painting
        int alpha;
    } cases[] = {{0, 128}, {35, 128 - int(35 * (128.0 / 71))}, {71, 0}};
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Tick(c.steps - done);
        done = c.steps;
        EXPECT_EQ(item.Alpha(), c.alpha);
        Paint();
        // A point of the dark plate beside the text: white blended with black at the alpha.
        const int x = item.m_current.left + 1, y = item.m_current.top + item.m_current.Height() / 2;
        EXPECT_NEAR(Green(x, y), 255 - c.alpha, 3);
        EXPECT_EQ(Green(item.m_current.left - 2, y), 255);  // outside the label
    }
}

TEST_F(FloatText, LongTextsAreCutAtAWholeCharacter)
{
    const std::string pair = "\xC4\xE3";
    ASSERT_TRUE(static_.FloatTextAddText("first"));  // floats, so the next ones wait
    ASSERT_TRUE(static_.FloatTextAddText((std::string(300, 'a')).c_str()));
    ASSERT_TRUE(static_.FloatTextAddText((std::string(254, 'b') + pair).c_str()));
    EXPECT_EQ(std::string(static_.m_queue[1]), std::string(255, 'a'));
    EXPECT_EQ(std::string(static_.m_queue[2]), std::string(254, 'b'));
}

TEST_F(FloatText, TheTimerRunsWhileTextsWait)
{
    // A short flight that never rises far enough for a successor, so the texts behind it wait
    // until it ends; then a blank, which has no outline and cannot start, and a text.
    static_.SetDuration(100);
    static_.SetMotion(70, 69, 0);
    ASSERT_TRUE(static_.FloatTextAddText("first"));
    ASSERT_TRUE(static_.FloatTextAddText(" "));
    ASSERT_TRUE(static_.FloatTextAddText("third"));
    const CFloatTextItem& first = static_.m_items[0];
    ASSERT_EQ(first.m_steps, 2);
    Tick(3);
    ASSERT_TRUE(first.m_idle);
    Tick();  // serves the blank, which is lost: no label floats, a text waits
    EXPECT_EQ(static_.m_nextItem, 1);
    EXPECT_FALSE(static_.IsFloating());
    EXPECT_TRUE(::KillTimer(static_.m_hWnd, CFloatTextStatic::kTimerId)) << "the timer was stopped";
    Tick();
    EXPECT_EQ(static_.m_nextItem, 2);
    EXPECT_EQ(std::string(static_.m_items[1].m_text), "third");
}
