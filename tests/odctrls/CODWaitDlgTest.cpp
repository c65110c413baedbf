// The wait dialog on the stand-in skin's template: the layout of picture, message, bar and
// button, the three progress modes over timer ticks, the button's message to the parent, a
// second Show with the stored texts, and a skin without a template.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "CODWaitDlg.h"
#include "MessagePump.h"
#include "SkinTestSupport.h"
#include "TextHost.h"

namespace {

// The wait dialog's parent: counts the cancel messages it is posted.
class CancelRecorder : public TextHost {
public:
    int cancels = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A post counts only if both parameters are zero, so a cancel message carrying other
        // values leaves the count at 0 and the wait for it runs out.
        if (message == CODWaitDlg::kCancelMessage && wParam == 0 && lParam == 0)
            ++cancels;
        return TextHost::WindowProc(message, wParam, lParam);
    }
};

// A child's rectangle in the dialog's client coordinates.
RECT PlaceIn(CWnd& dialog, CWnd& child)
{
    RECT r;
    child.GetWindowRect(&r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // client coordinates in one call.
    MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Height(const RECT& r) { return r.bottom - r.top; }

// If the engine has no cell at (0, 0) the result is an empty string, so the unset cell is not read
// and the comparison simply fails.
std::string FirstCellText(CODTxtMov& text)
{
    CODTxtMovCell cell;
    return text.GetCell(0, 0, &cell) ? std::string(cell.text) : std::string();
}

class WaitDlgTest : public StandInSkinTest {
protected:
    // A fatal assertion leaves just the function it stands in, so the base set-up is wrapped to
    // stop here too before the parent window is made.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(parent.Make(200, 100));
    }
    // As a fixture member the parent outlives the dialogs, which are locals of the test bodies.
    CancelRecorder parent;
};

// With an empty label and an interval of 0, the button and bar stay hidden and the height comes
// from the first row alone: a 32-pixel picture with 10 above and below gives 52.
TEST_F(WaitDlgTest, PictureAndMessageOnly)
{
    CODWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(&parent, TRUE, "Busy"));
    dialog.Show("One line", "", 0, nullptr);
    ASSERT_TRUE(dialog.IsWindowVisible());
    EXPECT_FALSE(dialog.GetProgress().IsWindowVisible());
    EXPECT_FALSE(dialog.GetButton().IsWindowVisible());
    const RECT picture = PlaceIn(dialog, dialog.GetPicture()), message = PlaceIn(dialog, dialog.GetMessage());
    EXPECT_EQ(picture.left, 10);
    EXPECT_EQ(picture.top, 10);
    EXPECT_EQ(Height(picture), 32) << "the stand-in picture's cell";
    EXPECT_EQ(message.left, picture.right + 10);
    ASSERT_LT(Height(message), Height(picture));
    // A message 16 high beside the 32-high picture would start at 10 + (32 - 16) / 2 = 18.
    EXPECT_EQ(message.top, 10 + (Height(picture) - Height(message)) / 2) << "centred beside the taller picture";
    RECT client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.bottom, std::max(Height(picture), Height(message)) + 20);
    EXPECT_EQ(FirstCellText(dialog.GetMessage().GetTextEngine()), "One line");
}

TEST_F(WaitDlgTest, BarAndButtonBelowAndTheButtonPostsToTheParent)
{
    CODWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(&parent, TRUE, "Busy"));
    dialog.Show("Loading", "停止", 50, "Please wait");
    ASSERT_TRUE(dialog.IsWindowVisible());
    ASSERT_TRUE(dialog.GetProgress().IsWindowVisible());
    ASSERT_TRUE(dialog.GetButton().IsWindowVisible());
    RECT client;
    dialog.GetClientRect(&client);
    const RECT picture = PlaceIn(dialog, dialog.GetPicture()), bar = PlaceIn(dialog, dialog.GetProgress()),
               button = PlaceIn(dialog, dialog.GetButton());
    EXPECT_EQ(bar.left, 10);
    EXPECT_EQ(bar.top, picture.bottom + 10);
    EXPECT_EQ(bar.right, client.right - 10);
    EXPECT_EQ(button.top, bar.bottom + 10);
    // The sum of the two edges is twice the button's centre, so it is compared with the full
    // width; an odd remainder may shift it by 1.
    EXPECT_LE(std::abs((button.left + button.right) - client.right), 1) << "centred";
    EXPECT_EQ(client.bottom, button.bottom + 10);
    EXPECT_EQ(std::string(dialog.GetProgress().FormatText(dialog.GetProgress().GetStyle(), "Waiting...")),
              "Waiting...");
    EXPECT_TRUE(PumpUntil([&] { return dialog.GetProgress().GetPos() > 0; })) << "the bar steps on its timer";

    dialog.GetButton().SendMessage(BM_CLICK);
    // The click is sent but the cancel message is posted, so the parent counts it once its queue
    // is pumped.
    EXPECT_TRUE(PumpUntil([&] { return parent.cancels == 1; }));
    // The parent does nothing but count, so the dialog has hidden itself.
    EXPECT_FALSE(dialog.IsWindowVisible());

    // Null texts keep the stored message, label and title, while the interval of 0 replaces the
    // old 50 and takes the bar away.
    dialog.Show(nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(dialog.IsWindowVisible());
    CString label;
    dialog.GetButton().GetWindowText(label);
    EXPECT_EQ(std::string(label), "停止");
    EXPECT_EQ(FirstCellText(dialog.GetMessage().GetTextEngine()), "Loading");
    char title[64] = "";
    dialog.GetCaptionText(sizeof title, title);
    EXPECT_EQ(std::string(title), "Please wait");
    EXPECT_FALSE(dialog.GetProgress().IsWindowVisible()) << "the interval is always taken";
}

TEST_F(WaitDlgTest, ProgressModesOverTimerTicks)
{
    // In mode 2, 130 ticks go up to 100 and back 30 to 70, and 201 ticks make a full round trip of
    // 200 plus one step. In mode 0 the tick after 100 gives 1, not 0.
    struct Case {
        int mode;
        int ticks;
        int pos;  // after the ticks, from position 0
    } cases[] = {
        {0, 100, 100}, {0, 101, 1},                 // forward, back to the start
        {1, 1, 99},    {1, 100, 0},  {1, 101, 99},  // backward from the end
        {2, 100, 100}, {2, 130, 70}, {2, 201, 1},   // bouncing
    };
    for (const Case& c : cases) {
        CODWaitDlg dialog;
        dialog.SetMode(c.mode);  // before the dialog is made, so that its step follows
        ASSERT_TRUE(dialog.Create(&parent, TRUE, nullptr));
        // Sending the ticks directly makes their number exact and needs no waiting.
        for (int i = 0; i < c.ticks; ++i) dialog.SendMessage(WM_TIMER, CODWaitDlg::kStepTimer);
        EXPECT_EQ(dialog.GetProgress().GetPos(), c.pos) << "mode " << c.mode << " after " << c.ticks;
    }

    // An empty range leaves nothing to divide by: the steps go on and hold the one value.
    CODWaitDlg dialog;
    ASSERT_TRUE(dialog.Create(&parent, FALSE, nullptr));
    dialog.GetProgress().SetRange(5, 5);
    dialog.Show("Empty", "", 20, nullptr);
    for (int i = 0; i < 3; ++i) dialog.SendMessage(WM_TIMER, CODWaitDlg::kStepTimer);
    // Pumping lets the real 20-interval timer add its own ticks to the three sent above.
    PumpFor(60);
    EXPECT_EQ(dialog.GetProgress().GetPos(), 5);
    // SetMode answers with the mode it replaces, here the initial 0.
    EXPECT_EQ(dialog.SetMode(2), 0);
    EXPECT_EQ(dialog.GetMode(), 2);
}

TEST_F(WaitDlgTest, NoTemplateIdGivesTheBox)
{
    const CODWaitDlgValues saved = CODWaitDlg::classValues;
    // The zero id is in place only while the dialog is constructed. Create still fails after the
    // shared values are restored, so the constructor must have taken its own copy, and later tests
    // see the old values.
    CODWaitDlg::classValues.dialogId = 0;
    CODWaitDlg dialog;
    CODWaitDlg::classValues = saved;
    MessageBoxRecorder boxes;
    EXPECT_FALSE(dialog.Create(&parent, TRUE, nullptr));
    ASSERT_EQ(MessageBoxRecorder::Texts().size(), 1u);
    EXPECT_EQ(MessageBoxRecorder::Texts()[0], "对话框资源错误");
    // Without a window, Show and Hide must do nothing and leave the handle null.
    dialog.Show("nothing", nullptr, 10, nullptr);
    dialog.Hide();
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

}  // namespace
