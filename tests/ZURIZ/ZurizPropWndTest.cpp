// The item animation panel stepped frame by frame on figures of the test's own (every
// animation four frames of 10 ms, solid colours): where the items stand and walk, the icons on
// their way read back from the back buffer, a full panel, Settle at every point of a movement
// against the movement played out, the name image, drawing without a back buffer; and the
// panel's keys and pictures in the built skin package.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameImages.h"
#include "GameResources.h"
#include "IniFile.h"
#include "PackFile.h"
#include "PixelCanvas.h"
#include "RecordingSound.h"
#include "SkinValues.h"
#include "SoundTestSupport.h"
#include "TestLog.h"
#include "Zuriz.h"
#include "ZurizPropWnd.h"

using recsound::Recorded;

namespace {

// A frame lasts as long as one OnFrame(kFrameMs) step, so a step advances an animation by exactly
// one frame and the tests can count movements in frames.
constexpr int kFrames = 4, kFrameMs = 10;
constexpr int kBufferW = 400, kBufferH = 160;
// Colours in 5-6-5 bits: green for walking, white for standing, magenta for the name image's key
// and yellow for its text. They must differ from one another and from the cleared buffer's 0,
// since Find goes by colour alone.
constexpr WORD kWalk565 = 0x07E0, kStand565 = 0xFFFF, kMagenta565 = 0xF81F, kYellow565 = 0xFFE0;
constexpr int kIconSize = 4;
// 80 x 30, to the right of every figure: the last standing place starts at x = 40 + 31 * 8 = 288
// and an icon there ends at 292.
constexpr RECT kNameRect = {300, 120, 380, 150};

// Puts the id in the five red bits and a fixed value in blue: item 2 is 0x1010 and item 10 is
// 0x5010. This gives distinct colours for ids up to 31, none of them black or a figure's colour.
WORD Icon565(uint32_t id) { return WORD(id << 11 | 0x10); }

// Position i: standing figure at (40 + 31 i, 40 + 3 i), icon 10 below it, walking figure at
// (40 + 31 i, 90). The 31-pixel steps do not divide by the walk's three steps.
POINT StandPointOf(int i) { return {40 + 31 * i, 40 + 3 * i}; }
// The icon's offset from the top-left corner of the standing figure, added in IconPointOf.
constexpr POINT kCarry = {0, 10};

std::unique_ptr<CKOMemBitmap> Solid(int w, int h, WORD colour)
{
    auto image = std::make_unique<CKOMemBitmap>();
    image->Create(w, h);
    image->FillRect(0, 0, w, h, colour);
    return image;
}

// Takes the place of LoadSkin: fills the animations, places, icons and name rectangle directly, so
// the tests know each coordinate and colour without a package.
void DressPanel(CZurizPropWnd& panel)
{
    for (int i = 0; i < CZurizPropWnd::kPositions; ++i) {
        for (int f = 0; f < kFrames; ++f) {
            panel.WalkAnimation(i).Append(Solid(2, 2, kWalk565), kFrameMs);
            panel.StandAnimation(i).Append(Solid(2, 2, kStand565), kFrameMs);
        }
        const POINT p = StandPointOf(i);
        // In order: the walking figure's rectangle, the standing figure's corner and the icon's
        // offset from it. Position 1 walks in (71, 90)-(73, 92) and stands at (71, 43).
        panel.SetPlaces(i, {p.x, 90, p.x + 2, 92}, p, kCarry);
    }
    // Icons begin at id 2; ItemAt gives 0 for an empty position.
    for (uint32_t id = 2; id < CZurizPropWnd::kItemIcons; ++id) {
        CKOMemBitmap& icon = panel.Icon(id);
        icon.Create(kIconSize, kIconSize);
        icon.FillRect(0, 0, kIconSize, kIconSize, Icon565(id));
    }
    panel.SetNameRect(kNameRect);
}

PropItemRecord Item(uint32_t id)
{
    PropItemRecord r;
    r.id = id;
    // Words that name their item and index, item 3 having 300 to 306, so a record that was mixed
    // up or cut short on its way shows.
    for (int w = 0; w < 7; ++w) r.words[w] = id * 100 + uint32_t(w);
    return r;
}

class Panel : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseGameResources());
        buffer_.Create(kBufferW, kBufferH);
        DressPanel(panel_);
        // No owner window is needed until names are drawn. The 7 is read back at the end of
        // TheFrontRecordComesWholeAndAsksSettleFirst. The panel draws into buffer_, which is
        // declared before it and so outlives it.
        panel_.Attach(nullptr, 7, &buffer_);
    }

    // One frame into a cleared back buffer.
    void Frame()
    {
        // Without the clearing, Find could meet figures left over from an earlier frame.
        buffer_.FillRect(0, 0, kBufferW, kBufferH, 0);
        panel_.OnFrame(kFrameMs);
    }
    // Frames until the movement has ended; how many it took.
    static int PlayOut(CZurizPropWnd& panel)
    {
        int frames = 0;
        // The limit ends the loop when a movement never becomes idle. The longest walk here, from
        // position 8 to the front, takes 8 * 4 = 32 frames.
        while (panel.GetState() != CZurizPropWnd::kIdle && frames < 500) {
            panel.OnFrame(kFrameMs);
            ++frames;
        }
        return frames;
    }
    // Adds behind whatever the panel already holds and ends any movement, so a test starts from a
    // panel at rest with its items in the given order.
    static void Fill(CZurizPropWnd& panel, const std::vector<uint32_t>& ids)
    {
        for (const uint32_t id : ids) panel.AddItem(Item(id));
        panel.Settle();
    }
    static std::vector<uint32_t> Items(const CZurizPropWnd& panel)
    {
        std::vector<uint32_t> ids;
        // Empty positions at the back are cut off, but a gap in front stays: a panel whose front
        // was just removed reads {0, 3}.
        for (int i = 0; i < CZurizPropWnd::kPositions; ++i) ids.push_back(panel.ItemAt(i));
        while (!ids.empty() && !ids.back()) ids.pop_back();
        return ids;
    }
    // The top-left corner of the pixels in the colour, or none.
    std::optional<POINT> Find(WORD colour) const
    {
        // Rows from the top, each from the left: for a solid rectangle the first hit is its
        // top-left corner.
        for (int y = 0; y < kBufferH; ++y)
            for (int x = 0; x < kBufferW; ++x)
                if (buffer_.GetPixel565(x, y) == colour)
                    return POINT{x, y};
        return std::nullopt;
    }
    static POINT IconPointOf(int i) { return {StandPointOf(i).x + kCarry.x, StandPointOf(i).y + kCarry.y}; }

    CKOMemBitmap buffer_;
    CZurizPropWnd panel_;
};

// The leftmost column of a figure that is not its key colour.
int InkLeft(const CKOMemBitmap& image)
{
    // Takes the first pixel as the key colour, so the figure must leave that corner free. Columns
    // are searched from the left; -1 means that nothing but the key was found.
    const WORD key = image.GetPixel565(0, 0);
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetPixel565(x, y) != key)
                return x;
    return -1;
}

// False when nothing was found, so a figure that was not drawn fails the test rather than being
// skipped.
bool Same(const std::optional<POINT>& a, POINT b) { return a && a->x == b.x && a->y == b.y; }

}  // namespace

TEST_F(Panel, ANewItemWalksFromTheBackToTheFrontOnePositionPerWalk)
{
    ASSERT_EQ(panel_.AddItem(Item(2)), 1);
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kWalkingIn);
    // Position 8 is the entry place behind the eight places 0 to 7 where items come to rest.
    EXPECT_EQ(panel_.ItemAt(8), 2u);
    EXPECT_TRUE(panel_.IsWalking(8));
    // Stops one frame short of the end; the frame after the loop is the 32nd and brings the item
    // to rest.
    for (int frame = 1; frame < 8 * kFrames; ++frame) {
        Frame();
        // Frame 5 is position 7, index 1. Its icon goes from (257, 71) towards (226, 68) and is
        // drawn at (247, 70). Index 3 already reaches the place ahead and the next position's
        // index 0 draws it there again, so the icon rests for one frame between walks.
        const int position = 8 - frame / kFrames, index = frame % kFrames;
        ASSERT_EQ(panel_.ItemAt(position), 2u) << frame;
        EXPECT_TRUE(panel_.IsWalking(position)) << frame;
        // On the line towards the position ahead, by index / 3, each coordinate cut toward zero:
        // 31 pixels left and 3 up in three steps are -10, -20, -31 and -1, -2, -3.
        const POINT from = IconPointOf(position), to = IconPointOf(position - 1);
        const POINT want = {from.x + (to.x - from.x) * index / 3, from.y + (to.y - from.y) * index / 3};
        EXPECT_TRUE(Same(Find(Icon565(2)), want)) << frame;
        EXPECT_EQ(panel_.WalkingIconPoint(position).x, want.x) << frame;
        // The walking figure at its place's top-left corner; no standing figure anywhere.
        EXPECT_TRUE(Same(Find(kWalk565), {StandPointOf(position).x, 90})) << frame;
        EXPECT_FALSE(Find(kStand565)) << frame;
    }
    // Guards the expectation itself: -31 * 2 / 3 must cut to -20, where rounding down would give
    // -21.
    EXPECT_EQ(IconPointOf(8).x + (IconPointOf(7).x - IconPointOf(8).x) * 2 / 3, IconPointOf(8).x - 20);
    Frame();
    // At the front it stands: the movement is over.
    EXPECT_EQ(Items(panel_), (std::vector<uint32_t>{2}));
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kIdle);
    EXPECT_FALSE(panel_.IsWalking(0));
    EXPECT_TRUE(Same(Find(Icon565(2)), IconPointOf(0)));
    EXPECT_TRUE(Same(Find(kStand565), StandPointOf(0)));
    EXPECT_FALSE(Find(kWalk565));
}

TEST_F(Panel, ANewItemStopsBehindTheLastOneAndStandingFiguresLoop)
{
    Fill(panel_, {2, 3});
    panel_.AddItem(Item(4));
    // From position 8 to position 2, the first free place behind the two items, is six walks.
    EXPECT_EQ(PlayOut(panel_), 6 * kFrames);
    EXPECT_EQ(Items(panel_), (std::vector<uint32_t>{2, 3, 4}));
    // Twelve more frames take the four-frame standing animations round three times; they must
    // still be drawn and must start no movement.
    for (int frame = 0; frame < 3 * kFrames; ++frame) Frame();
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kIdle);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Same(Find(Icon565(panel_.ItemAt(i))), IconPointOf(i))) << i;
        EXPECT_EQ(buffer_.GetPixel565(StandPointOf(i).x, StandPointOf(i).y), kStand565) << i;
    }
}

TEST_F(Panel, AFullPanelDropsItsFrontDownwardWhileEveryItemMovesUpOne)
{
    // Eight items fill places 0 to 7, so the ninth needs the front's place to become free.
    Fill(panel_, {2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(panel_.AddItem(Item(10)), 1);
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kFrontLeaving);
    EXPECT_TRUE(panel_.IsMoving(0));
    EXPECT_FALSE(panel_.IsWalking(0));  // the front leaves on its standing figure
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(panel_.IsWalking(i)) << i;
    // The drop lasts one walk of four frames, so the loop sees offsets 10, 20 and 30 while the
    // other items are under way.
    for (int frame = 1; frame < kFrames; ++frame) {
        Frame();
        // The front goes down 10 pixels a frame, its icon and figure together.
        EXPECT_EQ(panel_.LeaveOffset(), 10 * frame);
        EXPECT_TRUE(Same(Find(Icon565(2)), {IconPointOf(0).x, IconPointOf(0).y + 10 * frame})) << frame;
        EXPECT_EQ(buffer_.GetPixel565(StandPointOf(0).x, StandPointOf(0).y + 10 * frame), kStand565) << frame;
        // The back item is on its way from position 8.
        EXPECT_TRUE(Same(Find(Icon565(10)), panel_.WalkingIconPoint(8))) << frame;
    }
    // The fourth frame ends the drop and the walks together: the offset is gone, each item is one
    // place further and item 10 has reached place 7.
    Frame();
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kIdle);
    EXPECT_EQ(Items(panel_), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(Find(Icon565(2)));
    EXPECT_TRUE(Same(Find(Icon565(10)), IconPointOf(7)));
}

TEST_F(Panel, ClearingDropsEveryItemDownward)
{
    Fill(panel_, {2, 3, 4});
    panel_.ClearAll();
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kAllLeaving);
    for (int frame = 1; frame < kFrames; ++frame) {
        Frame();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Same(Find(Icon565(2 + i)), {IconPointOf(i).x, IconPointOf(i).y + 10 * frame})) << frame;
        // All leave on their standing figures; nobody moves up, since no item stays behind.
        EXPECT_FALSE(Find(kWalk565)) << frame;
    }
    Frame();
    EXPECT_EQ(Items(panel_), std::vector<uint32_t>{});
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kIdle);
    EXPECT_FALSE(Find(Icon565(2)));
}

// Each movement ends in one order, whether it plays out or is settled at any frame of it (an
// item that has already walked into the front stays there).
TEST_F(Panel, SettlingAnyFrameOfAMovementGivesWhatPlayingItOutGives)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> before;
        // A plain function pointer is enough, since the lambdas capture nothing and work on the
        // panel passed to them.
        void (*run)(CZurizPropWnd&);
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {"an item walking in", {2, 3}, [](CZurizPropWnd& p) { p.AddItem(Item(4)); }, {2, 3, 4}},
        {"using the front", {2, 3, 4}, [](CZurizPropWnd& p) { p.UseFront(); }, {3, 4}},
        {"removing the front", {2, 3, 4}, [](CZurizPropWnd& p) { p.RemoveFront(); }, {3, 4}},
        {"clearing", {2, 3, 4}, [](CZurizPropWnd& p) { p.ClearAll(); }, {}},
        {"rotating", {2, 3, 4}, [](CZurizPropWnd& p) { p.RotateFront(); }, {3, 4, 2}},
        {"adding to a full panel",
         {2, 3, 4, 5, 6, 7, 8, 9},
         [](CZurizPropWnd& p) { p.AddItem(Item(10)); },
         {3, 4, 5, 6, 7, 8, 9, 10}},
        {"rotating a full panel",
         {2, 3, 4, 5, 6, 7, 8, 9},
         [](CZurizPropWnd& p) { p.RotateFront(); },
         {3, 4, 5, 6, 7, 8, 9, 2}},
    };
    for (const Case& c : cases) {
        CZurizPropWnd played;
        DressPanel(played);
        played.Attach(nullptr, 0, &buffer_);
        Fill(played, c.before);
        c.run(played);
        // The full run comes first: it checks the final order and gives the number of frames at
        // which a movement can be cut.
        const int frames = PlayOut(played);
        EXPECT_EQ(Items(played), c.after) << c.what;
        // Both ends count: 0 settles before any frame has run, and frames settles a movement that
        // is already over, where Settle must change nothing.
        for (int stop = 0; stop <= frames; ++stop) {
            // A fresh panel for each stopping point, so nothing from the previous cut can carry
            // over.
            CZurizPropWnd settled;
            DressPanel(settled);
            settled.Attach(nullptr, 0, &buffer_);
            Fill(settled, c.before);
            c.run(settled);
            for (int frame = 0; frame < stop; ++frame) settled.OnFrame(kFrameMs);
            settled.Settle();
            EXPECT_EQ(Items(settled), c.after) << c.what << " settled after " << stop;
            EXPECT_EQ(settled.GetState(), CZurizPropWnd::kIdle) << c.what;
            // The right order alone is not enough: a leftover offset or moving mark would shift or
            // animate items of a panel that claims to be at rest.
            EXPECT_EQ(settled.LeaveOffset(), 0) << c.what;
            for (int i = 0; i < CZurizPropWnd::kPositions; ++i) {
                EXPECT_FALSE(settled.IsMoving(i)) << c.what << " " << i;
                EXPECT_FALSE(settled.IsWalking(i)) << c.what << " " << i;
            }
        }
    }
}

TEST_F(Panel, OperationsOnEmptyAndShortPanels)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> before;
        // Returns the operation's own result where it has one; the lambdas around void methods
        // return 0 to fit the same type.
        int (*run)(CZurizPropWnd&);
        int result;
        CZurizPropWnd::State state;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {"removing from an empty panel",
         {},
         [](CZurizPropWnd& p) { return p.RemoveFront(); },
         0,
         CZurizPropWnd::kIdle,
         {}},
        {"removing the front",
         {2, 3},
         [](CZurizPropWnd& p) { return p.RemoveFront(); },
         1,
         CZurizPropWnd::kFrontRemoved,
         {0, 3}},
        {"using an empty front",
         {},
         [](CZurizPropWnd& p) {
             p.UseFront();
             return 0;
         },
         0,
         CZurizPropWnd::kIdle,
         {}},
        {"clearing an empty panel",
         {},
         [](CZurizPropWnd& p) {
             p.ClearAll();
             return 0;
         },
         0,
         CZurizPropWnd::kIdle,
         {}},
        {"rotating one item",
         {5},
         [](CZurizPropWnd& p) {
             p.RotateFront();
             return 0;
         },
         0,
         CZurizPropWnd::kIdle,
         {5}},
        {"rotating an empty panel",
         {},
         [](CZurizPropWnd& p) {
             p.RotateFront();
             return 0;
         },
         0,
         CZurizPropWnd::kIdle,
         {}},
        {"adding no item", {2}, [](CZurizPropWnd& p) { return p.AddItem(Item(0)); }, 0, CZurizPropWnd::kIdle, {2}},
        {"adding to an empty panel",
         {},
         [](CZurizPropWnd& p) { return p.AddItem(Item(6)); },
         1,
         CZurizPropWnd::kWalkingIn,
         {0, 0, 0, 0, 0, 0, 0, 0, 6}},
    };
    for (const Case& c : cases) {
        CZurizPropWnd panel;
        DressPanel(panel);
        // No back buffer is attached, because this test runs no frame: state and items are read
        // straight after the call. So a removed front still shows as a gap, {0, 3}, and a new item
        // still stands at position 8.
        Fill(panel, c.before);
        EXPECT_EQ(c.run(panel), c.result) << c.what;
        EXPECT_EQ(panel.GetState(), c.state) << c.what;
        EXPECT_EQ(Items(panel), c.after) << c.what;
    }
}

TEST_F(Panel, TheFrontRecordComesWholeAndAsksSettleFirst)
{
    // An empty panel has no front record, and the optional says so.
    EXPECT_FALSE(panel_.GetFront());
    Fill(panel_, {2, 3});
    panel_.UseFront();
    // One frame into the four-frame movement, so GetFront meets a panel that is still moving. It
    // has to settle it first and then give item 3, not the item being used up.
    Frame();
    const std::optional<PropItemRecord> front = panel_.GetFront();
    EXPECT_EQ(panel_.GetState(), CZurizPropWnd::kIdle);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->id, 3u);
    EXPECT_EQ(front->words[0], 300u);
    EXPECT_EQ(front->words[6], 306u);
    // A rotated item keeps its words.
    Fill(panel_, {4});
    // The panel holds 3 and 4 here; rotating makes it 4 and 3, so item 3 is looked up at position
    // 1 with its words unchanged.
    panel_.RotateFront();
    PlayOut(panel_);
    ASSERT_TRUE(panel_.RecordAt(1));
    EXPECT_EQ(panel_.RecordAt(1)->id, 3u);
    EXPECT_EQ(panel_.RecordAt(1)->words[3], 303u);
    EXPECT_EQ(panel_.AttachedValue(), 7);
}

TEST_F(Panel, WithoutABackBufferAFrameIsLoggedAndDrawsNothing)
{
    Fill(panel_, {2});
    // Attach replaces the earlier buffer with none; the items stay in the panel.
    panel_.Attach(nullptr, 0, nullptr);
    const LogWatch log;
    panel_.OnFrame(kFrameMs);
    const std::string text = log.Text();
    EXPECT_NE(text.find("\xCE\xC4\xBC\xFE: ZurizPropWnd\r\n"), std::string::npos) << text;  // 文件
    EXPECT_NE(text.find("\xCB\xB5\xC3\xF7: DG_ERROR\r\n"), std::string::npos) << text;      // 说明
    // With a buffer again, the panel draws item 2 where it stood and logs nothing: the failed
    // frame leaves no lasting state.
    panel_.Attach(nullptr, 0, &buffer_);
    const LogWatch again;
    Frame();
    EXPECT_TRUE(again.Empty());
    EXPECT_TRUE(Same(Find(Icon565(2)), IconPointOf(0)));
}

// Every movement but a removed front loops the move sound (event 19) until it ends, played out
// or settled.
TEST_F(Panel, MovementsLoopTheMoveSoundUntilTheyEnd)
{
    // From here sounds go to recording buffers, whose playing state and flags the test can read.
    recsound::RecordingSoundScope recording;
    soundtest::MainWindowScope mainWindow;
    TempFolder folder;
    CreateDirectoryA((folder / "Sound").c_str(), nullptr);
    soundtest::WriteWave(folder, "Sound\\move.wav");
    std::strcpy(theApp.m_programFolder, folder.path.c_str());
    // The move sound is looked up by its event number in this global table, under the program
    // folder's Sound folder; without an entry there would be no file to play.
    std::strcpy(g_soundFiles[19], "move.wav");
    struct Case {
        const char* what;
        std::vector<uint32_t> before;
        void (*run)(CZurizPropWnd&);
        bool sounds;
    };
    const Case cases[] = {
        {"an item walking in", {2}, [](CZurizPropWnd& p) { p.AddItem(Item(3)); }, true},
        {"using the front", {2, 3}, [](CZurizPropWnd& p) { p.UseFront(); }, true},
        {"clearing", {2, 3}, [](CZurizPropWnd& p) { p.ClearAll(); }, true},
        {"rotating", {2, 3}, [](CZurizPropWnd& p) { p.RotateFront(); }, true},
        {"removing the front", {2, 3}, [](CZurizPropWnd& p) { p.RemoveFront(); }, false},
    };
    for (const Case& c : cases) {
        for (const bool settle : {false, true}) {
            CZurizPropWnd panel;
            DressPanel(panel);
            Fill(panel, c.before);
            // Filling the panel starts movements of its own, so their sounds are ended before the
            // operation under test runs.
            recsound::EndAllSounds();
            c.run(panel);
            // Something must be playing and also be flagged as looping: a sound played once would
            // stop before a long movement does.
            const bool looping =
                recsound::PlayingBuffers() > 0 &&
                std::any_of(Recorded().buffers.begin(), Recorded().buffers.end(),
                            [](recsound::FakeBuffer* b) { return b->playing && (b->flags & DSBPLAY_LOOPING); });
            EXPECT_EQ(looping, c.sounds) << c.what;
            if (settle)
                panel.Settle();
            else
                PlayOut(panel);
            // Holds for the silent case too, where there was nothing to stop.
            EXPECT_EQ(recsound::PlayingBuffers(), 0) << c.what << (settle ? " settled" : " played out");
        }
    }
    // The table is global, so the entry is emptied again for the tests that follow.
    g_soundFiles[19][0] = 0;
}

// The name image: the size of the name rectangle, magenta around bold yellow text in the
// owner's font, wrapped inside the rectangle, and drawn at its corner keyed.
class PanelName : public Panel {
protected:
    void SetUp() override
    {
        Panel::SetUp();
        const LOGFONTA look = SharpTestFont();
        font_ = CreateFontIndirectA(&look);
        owner_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // A window does not take over the font it is given, so the font must live as long as the
        // window; TearDown therefore destroys the window first.
        SendMessageA(owner_, WM_SETFONT, WPARAM(font_), FALSE);
        // Repeats the base's Attach, now with an owner window whose font the name image is drawn
        // in.
        panel_.Attach(CWnd::FromHandle(owner_), 0, &buffer_);
    }
    void TearDown() override
    {
        DestroyWindow(owner_);
        DeleteObject(font_);
    }
    struct Ink {
        int yellow = 0, other = 0;
        // Starting values beyond any image, so the first yellow pixel sets both. The bottom is
        // exclusive, which makes bottom - top the height of the ink.
        int top = 1000, bottom = -1;
    };
    static Ink InkOf(const CKOMemBitmap& image)
    {
        Ink ink;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const WORD p = image.GetPixel565(x, y);
                if (p == kYellow565) {
                    ++ink.yellow;
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y + 1);
                } else if (p != kMagenta565) {
                    // Neither text nor key: a pixel blended between the two by font smoothing,
                    // which would stay visible as a fringe when the image is drawn keyed.
                    ++ink.other;
                }
            }
        return ink;
    }
    // Whether the panel's name image is that of item id.
    bool ShowsName(uint32_t id)
    {
        // A second panel with the same rectangle and owner draws the name of the id, and the two
        // images are compared pixel by pixel. It needs no back buffer, since it draws no frame.
        CZurizPropWnd reference;
        reference.SetNameRect(panel_.NameRect());
        reference.Attach(CWnd::FromHandle(owner_), 0, nullptr);
        reference.MakeNameImage(id);
        const CKOMemBitmap& a = panel_.NameImage();
        const CKOMemBitmap& b = reference.NameImage();
        // Checked before the pixels, as the loops below run over the size of one image and read
        // from both.
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
            return false;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixel565(x, y) != b.GetPixel565(x, y))
                    return false;
        return true;
    }

    HFONT font_ = nullptr;
    HWND owner_ = nullptr;
};

TEST_F(PanelName, NoItemIsAllMagentaAndAnItemIsBoldYellowText)
{
    panel_.MakeNameImage(0);
    const CKOMemBitmap& image = panel_.NameImage();
    ASSERT_EQ(image.GetWidth(), 80);
    ASSERT_EQ(image.GetHeight(), 30);
    EXPECT_EQ(InkOf(image).yellow, 0);
    EXPECT_EQ(InkOf(image).other, 0);
    COLORREF key = 0;
    // The key must be set on the image itself, or the magenta ground would be painted into the
    // back buffer with the text.
    EXPECT_TRUE(image.GetColorKey(&key));
    EXPECT_EQ(key, RGB(255, 0, 255));

    panel_.MakeNameImage(4);  // 无敌
    const Ink ink = InkOf(panel_.NameImage());
    EXPECT_GT(ink.yellow, 20);
    EXPECT_EQ(ink.other, 0);  // no smoothing into the key colour
    // The bounds fit a single line of text; a name that wrapped in this rectangle would be taller.
    EXPECT_LE(ink.bottom - ink.top, 16);
    EXPECT_GE(ink.bottom - ink.top, 8);

    // Bolder than the owner's face at its own weight.
    RECT area = {0, 0, 80, 30};
    // Draws the same two characters in the same face on a black canvas without asking for bold,
    // and counts the lit pixels as the measure to beat.
    PixelCanvas canvas(80, 30, 0);
    LOGFONTA look = SharpTestFont();
    look.lfHeight = -14;
    const HFONT regular = CreateFontIndirectA(&look);
    const HGDIOBJ old = SelectObject(canvas.Hdc(), regular);
    SetBkMode(canvas.Hdc(), TRANSPARENT);
    SetTextColor(canvas.Hdc(), RGB(255, 255, 0));
    DrawTextA(canvas.Hdc(), "无敌", -1, &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    // The font has to be out of the device context before it can be deleted.
    SelectObject(canvas.Hdc(), old);
    DeleteObject(regular);
    int regularInk = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) regularInk += canvas.Pixel(x, y) != 0;
    EXPECT_GT(ink.yellow, regularInk);
}

TEST_F(PanelName, ALongNameWrapsInsideTheRectangle)
{
    // Narrower but taller than the usual rectangle, so that a long name must break and the second
    // line still has room.
    panel_.SetNameRect({0, 0, 30, 60});
    panel_.MakeNameImage(13);  // 持续加长: four characters, two to a line
    const Ink ink = InkOf(panel_.NameImage());
    // A single line stayed within 16 rows in the test above, so ink below row 18 can only come
    // from a second line.
    EXPECT_GT(ink.bottom, 18);
    EXPECT_EQ(ink.other, 0);
}

TEST_F(PanelName, TheNameFollowsTheFrontAndIsDrawnAtTheRectanglesCorner)
{
    panel_.AddItem(Item(5));
    EXPECT_TRUE(ShowsName(5));  // the front is empty: the new item
    PlayOut(panel_);
    panel_.AddItem(Item(6));
    // Item 6 is only walking in and item 5 still holds the front, so the name does not change.
    EXPECT_TRUE(ShowsName(5));
    PlayOut(panel_);
    panel_.UseFront();
    EXPECT_TRUE(ShowsName(6));  // the item behind the front
    Frame();
    // Only the text's pixels land in the buffer, inside the name rectangle.
    int inside = 0, outside = 0;
    for (int y = 0; y < kBufferH; ++y)
        for (int x = 0; x < kBufferW; ++x) {
            if (buffer_.GetPixel565(x, y) != kYellow565)
                continue;
            const bool in = x >= kNameRect.left && x < kNameRect.right && y >= kNameRect.top && y < kNameRect.bottom;
            (in ? inside : outside)++;
        }
    // Equal counts mean that the whole text arrived: nothing was cut off and no pixel was drawn
    // twice elsewhere.
    EXPECT_EQ(inside, InkOf(panel_.NameImage()).yellow);
    EXPECT_EQ(outside, 0);
    // The text starts at the top left, so the bottom left corner is plain key colour; it stays 0
    // because keyed pixels are left out.
    EXPECT_EQ(buffer_.GetPixel565(kNameRect.left, kNameRect.bottom - 1), 0);
    panel_.ClearAll();
    // The name goes as soon as clearing starts, while item 6 is still dropping, and does not come
    // back when the movement ends.
    EXPECT_TRUE(ShowsName(0));
    PlayOut(panel_);
    EXPECT_TRUE(ShowsName(0));
}

// The game skin holds every key and picture of the panel: nine walking and standing figures
// that animate, the icons of the items 2 to 14 and the name's place, all inside the item bar's
// place, each walk reaching from its own standing place to the one ahead.
TEST(PanelSkin, TheBuiltPackageHoldsThePanelsKeysAndPicturesAndTheyDecode)
{
    ASSERT_TRUE(UseGameResources());
    CPackFile package;
    ASSERT_TRUE(package.Open(BuiltPackage().c_str(), FALSE));
    const std::vector<BYTE> iniBytes = ReadPackageBytes(&package, "Skin.ini");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromMemory(reinterpret_cast<const char*>(iniBytes.data()), iniBytes.size()));
    // Starts as an empty rectangle, in which the inside check accepts nothing, so a place that was
    // not read cannot pass unnoticed.
    RECT bar = {};
    char value[MAX_PATH] = {};
    ini.GetString("Position", "propbar", "", value, sizeof value);
    ParseIntList(value, &bar, ',');

    CZurizPropWnd panel;
    // Watches from before the loading, so a complaint about any single key or picture fails the
    // test and is shown with it.
    const LogWatch log;
    EXPECT_EQ(panel.LoadSkin(&package, &ini), 1);
    EXPECT_TRUE(log.Empty()) << log.Text();
    const auto inside = [&bar](const RECT& r) {
        return r.left >= bar.left && r.top >= bar.top && r.right <= bar.right && r.bottom <= bar.bottom &&
               r.left < r.right;
    };
    const RECT name = panel.NameRect();
    EXPECT_TRUE(inside(name));
    for (int i = 0; i < CZurizPropWnd::kPositions; ++i) {
        CFrameList& walk = panel.WalkAnimation(i);
        CFrameList& stand = panel.StandAnimation(i);
        EXPECT_GE(walk.FrameCount(), 2) << i;
        EXPECT_GE(stand.FrameCount(), 2) << i;
        const RECT& walkRect = panel.WalkRect(i);
        // The rectangle must have the picture's own size, or picture and place would no longer fit
        // each other.
        EXPECT_EQ(walkRect.right - walkRect.left, walk.Width()) << i;
        EXPECT_EQ(walkRect.bottom - walkRect.top, walk.Height()) << i;
        EXPECT_TRUE(inside(walkRect)) << i;
        const POINT p = panel.StandPoint(i);
        EXPECT_TRUE(inside({p.x, p.y, p.x + stand.Width(), p.y + stand.Height()})) << i;
        const POINT q = {p.x + panel.CarryOffset(i).x, p.y + panel.CarryOffset(i).y};
        // Icon 2 gives the size for this check at each of the positions.
        EXPECT_TRUE(inside({q.x, q.y, q.x + panel.Icon(2).GetWidth(), q.y + panel.Icon(2).GetHeight()})) << i;
        // Neither the figure nor its icon runs into the name.
        RECT overlap = {};
        const RECT figure = {p.x, p.y, p.x + stand.Width(), p.y + stand.Height()};
        EXPECT_FALSE(IntersectRect(&overlap, &figure, &name)) << i;
        // The front has no position ahead of it, so the checks of the way between two places start
        // at position 1.
        if (i == 0)
            continue;
        const POINT ahead = panel.StandPoint(i - 1);
        EXPECT_GT(p.x, ahead.x) << i;
        // The walking rectangle runs from the left edge of the place ahead to the right edge of
        // the figure's own place, so it covers both ends of the walk.
        EXPECT_EQ(walkRect.left, ahead.x) << i;
        EXPECT_EQ(walkRect.right, p.x + stand.Width()) << i;
        // Over the walk the figure crosses exactly the way from its place to the one ahead.
        const int first = InkLeft(*walk.Entry(0)->image), last = InkLeft(*walk.Entry(walk.FrameCount() - 1)->image);
        // The figure moves inside a picture that stands still: with places 31 apart, ink that
        // starts at column 31 in the first frame must start at column 0 in the last. Two blank
        // frames would give a difference of 0 and fail, as the places were just found to differ.
        EXPECT_EQ(first - last, p.x - ahead.x) << i;
    }
    for (uint32_t id = 2; id < CZurizPropWnd::kItemIcons; ++id) {
        // Bits exist once a picture has been decoded, so this checks more than that the key is
        // present.
        EXPECT_NE(panel.Icon(id).GetBits(), nullptr) << id;
        EXPECT_GT(panel.Icon(id).GetWidth(), 0) << id;
    }
}
