// The image strip button: mouse event sequences to frames and commands at a test window,
// blinking, the frame drawn from the strip, and a strip refused without frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLib.h"
#include "ImageStripButton.h"
#include "KOMemBitmap.h"

namespace {

// Calls the button's mouse handlers directly with chosen points and checks the frame and result
// after each step, so no real input is needed. Commands arrive as WM_COMMAND at a test window,
// whose procedure appends each wParam to a global list and then runs an optional hook that can act
// on the button while its own click is still being handled. No test pumps messages, so a command
// is counted only if it is sent synchronously. Constructing an owner window resets both globals,
// so only one owner should live at a time.
std::vector<WPARAM> g_commands;
std::function<void()> g_onCommand;

LRESULT CALLBACK CommandOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        g_commands.push_back(wParam);
        // Calling an empty std::function throws, so the hook is tested first; most cases leave it
        // unset.
        if (g_onCommand)
            g_onCommand();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class OwnerWindow {
public:
    OwnerWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CommandOwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZurizStripButtonOwner";
        // From the second owner on, the class name is already registered and this call fails; its
        // result is ignored because the window is then created from the first registration.
        RegisterClassA(&wc);
        hwnd =
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, wc.hInstance, nullptr);
        g_commands.clear();
        g_onCommand = nullptr;
    }
    ~OwnerWindow()
    {
        // The hook may hold a reference to a button declared after the owner and thus already
        // destroyed, so it is dropped before DestroyWindow sends its messages.
        g_onCommand = nullptr;
        DestroyWindow(hwnd);
    }
    CWnd* Wnd() const { return CWnd::FromHandle(hwnd); }
    HWND hwnd;
};

// A strip of frames 10 x 8 pixels each, frame i filled with the colour (i * 40, 255 - i * 40, 0),
// its top-left pixel magenta.
void MakeStrip(CKOMemBitmap& strip, int frames)
{
    strip.Create(10 * frames, 8);
    for (int i = 0; i < frames; ++i)
        strip.FillRect(10 * i, 0, 10, 8, CKOMemBitmap::RGBTo565(RGB(i * 40, 255 - i * 40, 0)));
    // Must follow the loop, whose fill of frame 0 would cover this pixel. Only the first frame
    // gets it.
    strip.FillRect(0, 0, 1, 1, CKOMemBitmap::RGBTo565(RGB(255, 0, 255)));
}

enum Event { kMove, kDown, kUp, kDisable, kHide, kCancelPress };
// Lies 5 pixels right and 4 down inside the 10 x 8 button, which covers x 20 to 29 and y 30 to 37.
constexpr POINT kIn = {25, 34};  // the button sits at (20, 30)
constexpr POINT kOut = {100, 100};

struct MouseStep {
    Event event;
    POINT point;
    // 1 when the button took the event, 0 when it let it pass.
    int result;  // of the mouse handlers; ignored for the others
    // Counted from 1, so frame n is strip index n - 1. With four frames: 1 normal, 2 hover, 3
    // pressed, 4 disabled.
    int frame;   // the current frame afterwards
};

struct ButtonCase {
    const char* what;
    int frames;
    bool placed;
    bool disablesItself;  // the command handler disables the button
    std::vector<MouseStep> steps;
    size_t commands;
};

}  // namespace

TEST(ImageStripButton, MouseSequencesGiveTheirFramesAndCommands)
{
    // The steps of a case build on each other. In the second case hovering gives 2, pressing 3,
    // leaving 1, coming back 3 because the press is still held, and releasing inside 2 with one
    // command. With three frames, hovering stays at 1, yet a click ends on 2.
    const std::vector<ButtonCase> cases = {
        {"pressing, moving out and releasing outside sends nothing and leaves the normal frame",
         4,
         true,
         false,
         {{kMove, kIn, 1, 2}, {kDown, kIn, 1, 3}, {kMove, kOut, 0, 1}, {kUp, kOut, 0, 1}},
         0},
        {"moving out and back in while pressed shows the pressed frame; releasing inside clicks once",
         4,
         true,
         false,
         {{kMove, kIn, 1, 2}, {kDown, kIn, 1, 3}, {kMove, kOut, 0, 1}, {kMove, kIn, 1, 3}, {kUp, kIn, 1, 2}},
         1},
        {"a command that disables its own button leaves the disabled frame",
         4,
         true,
         true,
         {{kMove, kIn, 1, 2}, {kDown, kIn, 1, 3}, {kUp, kIn, 1, 4}, {kMove, kIn, 0, 4}, {kDown, kIn, 0, 4}},
         1},
        {"a strip of 3 frames clicks but shows no hover and cannot be disabled",
         3,
         true,
         false,
         {{kMove, kIn, 1, 1}, {kDown, kIn, 1, 3}, {kUp, kIn, 1, 2}, {kDisable, kIn, 0, 2}, {kDown, kIn, 1, 3}},
         1},
        {"a strip of 1 frame never sends a command",
         1,
         true,
         false,
         {{kMove, kIn, 1, 1}, {kDown, kIn, 1, 1}, {kUp, kIn, 0, 1}},
         0},
        {"a disabled button ignores the mouse",
         4,
         true,
         false,
         {{kDisable, kIn, 0, 4}, {kMove, kIn, 0, 4}, {kDown, kIn, 0, 4}, {kUp, kIn, 0, 4}},
         0},
        {"a hidden button ignores the mouse",
         4,
         true,
         false,
         {{kHide, kIn, 0, 1}, {kDown, kIn, 0, 1}, {kUp, kIn, 0, 1}},
         0},
        {"a button not yet placed never reacts",
         4,
         false,
         false,
         {{kMove, {-995, -995}, 0, 1}, {kDown, {-995, -995}, 0, 1}, {kUp, {-995, -995}, 0, 1}},
         0},
        {"a release without a press is not a click", 4, true, false, {{kUp, kIn, 0, 1}}, 0},
        {"a press whose capture goes ends drawn normal; the release after it is no click, the mouse hovers again",
         4,
         true,
         false,
         {{kMove, kIn, 1, 2}, {kDown, kIn, 1, 3}, {kCancelPress, kIn, 0, 1}, {kUp, kIn, 0, 1}, {kMove, kIn, 1, 2}},
         0},
        {"a press of a 3-frame strip ends likewise",
         3,
         true,
         false,
         {{kDown, kIn, 1, 3}, {kCancelPress, kIn, 0, 1}, {kUp, kIn, 0, 1}},
         0},
        {"ending no press changes nothing",
         4,
         true,
         false,
         {{kMove, kIn, 1, 2}, {kCancelPress, kIn, 0, 2}, {kDisable, kIn, 0, 4}, {kCancelPress, kIn, 0, 4}},
         0},
    };
    for (const ButtonCase& c : cases) {
        // Everything is built anew for each case, so no press or hover carries over. The button is
        // declared last and so is destroyed before the strip and the owner.
        OwnerWindow owner;
        CKOMemBitmap strip;
        MakeStrip(strip, c.frames);
        CImageStripButton button;
        button.SetOwner(owner.Wnd(), 4055);
        ASSERT_TRUE(button.SetImage(&strip, c.frames));
        if (c.placed)
            button.SetPosition(20, 30);
        if (c.disablesItself)
            g_onCommand = [&button] { button.SetEnabled(FALSE); };
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const MouseStep& s = c.steps[i];
            int result = 0;
            switch (s.event) {
            case kMove: result = button.OnMouseMove(s.point, nullptr); break;
            case kDown: result = button.OnLButtonDown(s.point, nullptr); break;
            case kUp: result = button.OnLButtonUp(s.point, nullptr); break;
            case kDisable: button.SetEnabled(FALSE); break;
            case kHide: button.SetVisible(FALSE, nullptr); break;
            case kCancelPress: button.CancelPress(nullptr); break;
            }
            if (s.event == kMove || s.event == kDown || s.event == kUp) {
                EXPECT_EQ(result, s.result) << c.what << ", step " << i;
            }
            EXPECT_EQ(button.CurrentFrame(), s.frame) << c.what << ", step " << i;
        }
        EXPECT_EQ(g_commands.size(), c.commands) << c.what;
        // The whole wParam is compared, so its high word, the notification code, must be 0 as
        // well.
        for (const WPARAM id : g_commands) {
            EXPECT_EQ(id, 4055u) << c.what;
        }
    }
}

namespace {

// A button of four frames at (20, 30) owned by a test window.
class PlacedButton : public testing::Test {
protected:
    void SetUp() override
    {
        MakeStrip(strip, 4);
        button.SetOwner(owner.Wnd(), 4055);
        button.SetImage(&strip, 4);
        button.SetPosition(20, 30);
    }
    OwnerWindow owner;
    CKOMemBitmap strip;
    CImageStripButton button;
};

}  // namespace

TEST_F(PlacedButton, BlinkingAlternatesTheNormalFrameOnlyWithTheHoverFrame)
{
    button.SetBlink(TRUE);
    std::vector<int> shown;
    // An odd number of calls leaves the blink on frame 2, so the last check can tell the kept
    // blink frame from the plain normal frame 1. Had the Blink during the press toggled it, that
    // check would see 1.
    for (int i = 0; i < 3; ++i) {
        button.Blink();
        shown.push_back(button.ShownFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 2}));
    button.OnMouseMove(kIn, nullptr);
    button.OnLButtonDown(kIn, nullptr);
    button.Blink();  // a pressed button keeps its blink frame
    EXPECT_EQ(button.ShownFrame(), 3);
    button.OnMouseMove(kOut, nullptr);
    EXPECT_EQ(button.ShownFrame(), 2);  // normal again: the blink frame, unchanged by the press
}

TEST_F(PlacedButton, DrawsTheShownFrameKeyedAtItsPlace)
{
    CKOMemBitmap target;
    target.Create(60, 60);
    // Differs from every strip colour, so a skipped pixel can be told from a drawn one.
    const WORD ground = CKOMemBitmap::RGBTo565(RGB(0, 0, 128));
    target.FillRect(0, 0, 60, 60, ground);
    button.DrawTo(&target);
    EXPECT_EQ(target.GetPixel565(20, 30), ground);  // the strip's key colour is skipped
    EXPECT_EQ(target.GetPixel565(29, 37), CKOMemBitmap::RGBTo565(RGB(0, 255, 0)));
    EXPECT_EQ(target.GetPixel565(30, 37), ground);  // one frame wide
    button.SetEnabled(FALSE);
    button.DrawTo(&target);
    // Strip index 3 has the colour (3 * 40, 255 - 3 * 40, 0), which is (120, 135, 0).
    EXPECT_EQ(target.GetPixel565(25, 34), CKOMemBitmap::RGBTo565(RGB(120, 135, 0)));
    button.SetVisible(FALSE, &target);
    // Refilled after SetVisible, so the last check sees only what DrawTo does for a hidden button.
    target.FillRect(0, 0, 60, 60, ground);
    button.DrawTo(&target);
    EXPECT_EQ(target.GetPixel565(25, 34), ground);
}

TEST(ImageStripButton, AStripWithoutFramesIsRefused)
{
    CKOMemBitmap strip;
    MakeStrip(strip, 4);
    CImageStripButton button;
    button.SetPosition(20, 30);
    EXPECT_FALSE(button.SetImage(&strip, 0));
    EXPECT_FALSE(button.SetImage(&strip, -2));
    // The position alone gives no area: until a strip is accepted, the rectangle is empty and
    // nothing hits.
    EXPECT_TRUE(::IsRectEmpty(&button.Rect()));
    EXPECT_FALSE(button.HitTest(kIn));
    EXPECT_TRUE(button.SetImage(&strip, 4));
    // The position set before the refusals still holds: 40 / 4 = 10 pixels per frame gives right
    // 20 + 10 and bottom 30 + 8.
    EXPECT_EQ(button.Rect().right, 30);
    EXPECT_EQ(button.Rect().bottom, 38);
    EXPECT_TRUE(button.HitTest(kIn));
}
