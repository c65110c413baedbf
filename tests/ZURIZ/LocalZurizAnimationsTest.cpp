// The animated parts of the local zuriz's board read back from its canvas: each obstacle kind
// by its state (doors moving or standing, a fire's centre and its flames kept off walls, door
// posts and the grid's edge), the head fire ahead of the gliding head, and the start and end
// animations of the item effects centred on the head. Every frame of the test skin's
// animations is one colour that names it.
#include "LocalZuriz.h"

#include "GifTestStream.h"
#include "IniFile.h"
#include "LocalFixture.h"
#include "PackFile.h"
#include "PixelCanvas.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "TestColours.h"
#include "ViewSkinColours.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Colours that a 16-bit surface keeps apart; index + 1 is the colour's entry in the GIFs' palette.
enum Colour : DWORD {
    kDoorH0 = 0x800000,
    kDoorH1 = 0x880000,
    kDoorV0 = 0x008000,
    kDoorV1 = 0x008800,
    kFire0 = 0x000080,
    kFire1 = 0x000088,
    kFlameUp = 0x808000,
    kFlameLeft = 0x008080,
    kFlameDown = 0x800080,
    kFlameRight0 = 0x404040,
    kFlameRight1 = 0x484848,
    kHeadFireRight0 = 0xC00000,
    kHeadFireRight1 = 0xC80000,
    kHeadFireUp = 0x00C000,
    kWudiStart0 = 0x0000C0,
    kWudiStart1 = 0x0000C8,
    kReverseStart = 0xC0C000,
    kWudiEnd0 = 0x00C0C0,
    kWudiEnd1 = 0x00C8C8,
    kWhite = 0xF8FCF8,
};
const DWORD kPalette[] = {rgb24::kMagenta, kDoorH0,         kDoorH1,     kDoorV0,     kDoorV1,      kFire0,
                          kFire1,          kFlameUp,        kFlameLeft,  kFlameDown,  kFlameRight0, kFlameRight1,
                          kHeadFireRight0, kHeadFireRight1, kHeadFireUp, kWudiStart0, kWudiStart1,  kReverseStart,
                          kWudiEnd0,       kWudiEnd1,       kWhite};
// Plain pictures.
enum : DWORD { kDoorStillH = 0xF80000, kDoorStillV = 0x00F800 };

constexpr int kCell = 27;
constexpr int kOrigin = 27;  // the board's top-left in the view, both ways

uint8_t IndexOf(DWORD colour)
{
    for (size_t i = 0; i < sizeof kPalette / sizeof kPalette[0]; ++i)
        if (kPalette[i] == colour)
            return uint8_t(i);
    ADD_FAILURE() << std::hex << colour << " is not in the palette";
    return 0;
}

// A GIF of size x size frames of 40 ms, one per colour. Keyed frames have a magenta top-left
// pixel, which the frame list takes as their transparent colour.
std::vector<BYTE> Gif(const std::vector<DWORD>& frames, int size = kCell, bool keyed = true)
{
    std::vector<uint8_t> entries;
    for (DWORD colour : frames) entries.push_back(IndexOf(colour));
    const std::vector<uint32_t> palette(std::begin(kPalette), std::end(kPalette));
    const std::vector<uint8_t> gif =
        giftest::SolidFramesGif(uint16_t(size), uint16_t(size), palette, entries, 4, keyed);
    return std::vector<BYTE>(gif.begin(), gif.end());
}

// A cell-sized picture of one colour with magenta corners.
std::vector<BYTE> Still(DWORD colour)
{
    std::vector<DWORD> px(kCell * kCell, colour);
    for (size_t corner : {0u, 26u, 27u * 26u, 27u * 27u - 1u}) px[corner] = rgb24::kMagenta;
    return skintest::Bmp24(kCell, kCell, px);
}

const char kAnimatedSkinIni[] =
    "[LZuriz]\r\nback3=b3.bmp\r\nback=view.bmp\r\nGameArea0=27,27,486,351\r\n"
    "HDoorGif=hd.gif\r\nVDoorGif=vd.gif\r\nHDoorBmp=hs.bmp\r\nVDoorBmp=vs.bmp\r\n"
    "FireWare0=f0.gif\r\nFireWare1=f1.gif\r\nFireWare2=f2.gif\r\nFireWare3=f3.gif\r\nFireWare4=f4.gif\r\n"
    "HeadFire1=hu.gif\r\nHeadFire4=hr.gif\r\n"
    "WudiStart=ws.gif\r\nWudiStartM=mask.gif\r\nWudiEnd=we.gif\r\nWudiEndM=mask.gif\r\n"
    "ReverseStart=rs.gif\r\nReverseStartM=mask.gif\r\n";

skintest::Entries AnimatedEntries()
{
    return {
        {"b3.bmp", skintest::SolidBmp(486, 351, kBack3)},
        {"view.bmp", skintest::SolidBmp(540, 405, kViewBack)},
        {"hd.gif", Gif({kDoorH0, kDoorH1})},
        {"vd.gif", Gif({kDoorV0, kDoorV1})},
        {"hs.bmp", Still(kDoorStillH)},
        {"vs.bmp", Still(kDoorStillV)},
        {"f0.gif", Gif({kFire0, kFire1})},
        {"f1.gif", Gif({kFlameUp, kFlameUp})},
        {"f2.gif", Gif({kFlameLeft, kFlameLeft})},
        {"f3.gif", Gif({kFlameDown, kFlameDown})},
        {"f4.gif", Gif({kFlameRight0, kFlameRight1})},
        {"hu.gif", Gif({kHeadFireUp, kHeadFireUp})},
        {"hr.gif", Gif({kHeadFireRight0, kHeadFireRight1})},
        // The effects' pictures are blended through their masks: no key pixel.
        {"ws.gif", Gif({kWudiStart0, kWudiStart1}, 9, false)},
        {"we.gif", Gif({kWudiEnd0, kWudiEnd1}, 9, false)},
        {"rs.gif", Gif({kReverseStart, kReverseStart}, 9, false)},
        {"mask.gif", Gif({kWhite, kWhite}, 9, false)},
    };
}

struct AnimatedSkin : skintest::PackedSkin {
    AnimatedSkin() : PackedSkin("animated.kor", AnimatedEntries(), kAnimatedSkinIni) {}
};

// The obstacles' map: a fire at the left edge with a wall above and a door post below it, a
// fire in the open, doors of both kinds lying and standing. The zuriz is at (9, 6)..(5, 6).
const std::string kBalkMap =
    SimpleMap(Lines({"[Datas]", "Row02=3", "Row04=7", "[Balks]", "Balk001=6,0,2,0,1,1", "Balk002=6,5,9,0,1,1",
                     "Balk003=5,12,2,0,1,1", "Balk004=5,16,2,1,1,1", "Balk005=4,12,10,0,1,1"}));
enum { kEdgeFire, kOpenFire, kDoorLying, kDoorStanding, kDoorOther };

class AnimatedLocal : public TestLocal {
public:
    explicit AnimatedLocal(AnimatedSkin& skin, const std::string& map = SimpleMap(), bool go = true,
                           bool lookerOn = false)
    {
        recorder.lookerOn = lookerOn ? TRUE : FALSE;
        SetNetworkDriven(lookerOn ? 1 : 0);
        SetViewRect(0, 0, 540, 405);
        EXPECT_TRUE(LoadSkin(&skin.package, &skin.ini));
        if (go) {
            StartRound(*this, map);
            SetSpeed(0);
        } else {
            LoadViewMap(*this, map);
        }
        DrawPanel();
    }
    void SetEndedEffect(int item) { endedEffect = item; }
    DWORD At(int x, int y) const { return PixelCanvas::Packed(Canvas().GetPixel(x, y)); }
    bool Is(int x, int y, DWORD rgb) const
    {
        return PixelCanvas::Near(Canvas().GetPixel(x, y), RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    // The middle of a board cell.
    DWORD Cell(int x, int y) const { return At(kOrigin + x * kCell + 13, kOrigin + y * kCell + 13); }
    int DoorSounds() const
    {
        int n = 0;
        for (const auto& sound : recorder.sounds) n += sound.first == SND_BALK_DOOR;
        return n;
    }
};

TEST(LocalZurizAnimations, EachObstacleIsDrawnByItsKindAndState)
{
    struct Probe {
        int x, y;
        std::vector<DWORD> frames;  // the cell's colour in three frames running
    };
    struct Case {
        const char* name;
        int balk, state;
        int burntFirst;  // frames drawn active before the state is set
        std::vector<Probe> probes;
        int doorSounds;
    };
    const std::vector<DWORD> fire = {kFire0, kFire1, kFire0}, back = {kBack3, kBack3, kBack3};
    const Case cases[] = {
        {"a door of kind 5 stands still while active",
         kDoorLying,
         BALK_ACTIVE,
         0,
         {{12, 2, {kDoorStillH, kDoorStillH, kDoorStillH}}},
         0},
        {"a door of kind 5 moves while waiting, sounding at each round",
         kDoorLying,
         BALK_WAITING,
         0,
         {{12, 2, {kDoorH0, kDoorH1, kDoorH0}}},
         1},
        {"and while idle", kDoorLying, BALK_IDLE, 0, {{12, 2, {kDoorH0, kDoorH1, kDoorH0}}}, 1},
        {"a standing door has the vertical pictures",
         kDoorStanding,
         BALK_WAITING,
         0,
         {{16, 2, {kDoorV0, kDoorV1, kDoorV0}}},
         1},
        {"a standing door's still picture",
         kDoorStanding,
         BALK_ACTIVE,
         0,
         {{16, 2, {kDoorStillV, kDoorStillV, kDoorStillV}}},
         0},
        {"another door moves silently while active",
         kDoorOther,
         BALK_ACTIVE,
         0,
         {{12, 10, {kDoorH0, kDoorH1, kDoorH0}}},
         0},
        {"and stands while waiting",
         kDoorOther,
         BALK_WAITING,
         0,
         {{12, 10, {kDoorStillH, kDoorStillH, kDoorStillH}}},
         0},
        {"a burning fire in the open: its centre and four flames",
         kOpenFire,
         BALK_ACTIVE,
         0,
         {{5, 9, fire},
          {5, 8, {kFlameUp, kFlameUp, kFlameUp}},
          {4, 9, {kFlameLeft, kFlameLeft, kFlameLeft}},
          {5, 10, {kFlameDown, kFlameDown, kFlameDown}},
          {6, 9, {kFlameRight0, kFlameRight1, kFlameRight0}}},
         0},
        {"no flame on a wall, a door post or outside the grid",
         kEdgeFire,
         BALK_ACTIVE,
         0,
         {{0, 2, fire},
          {0, 1, back},
          {0, 3, back},
          {-1, 2, {kViewBack, kViewBack, kViewBack}},
          {1, 2, {kFlameRight0, kFlameRight1, kFlameRight0}}},
         0},
        {"a waiting fire shows its centre's frame unmoved and no flames",
         kOpenFire,
         BALK_WAITING,
         1,
         {{5, 9, {kFire1, kFire1, kFire1}}, {5, 8, back}, {4, 9, back}, {5, 10, back}, {6, 9, back}},
         0},
        {"and an idle one", kOpenFire, BALK_IDLE, 0, {{5, 9, {kFire0, kFire0, kFire0}}, {6, 9, back}}, 0},
    };
    AnimatedSkin skin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not playing, so that no obstacle timer runs; every other obstacle silent and still.
        AnimatedLocal z(skin, kBalkMap, false);
        for (int n : {kEdgeFire, kOpenFire}) ASSERT_TRUE(z.SetBalkState(n, BALK_WAITING));
        for (int n : {kDoorLying, kDoorStanding}) ASSERT_TRUE(z.SetBalkState(n, BALK_ACTIVE));
        ASSERT_TRUE(z.SetBalkState(kDoorOther, BALK_WAITING));
        if (c.burntFirst) {
            ASSERT_TRUE(z.SetBalkState(c.balk, BALK_ACTIVE));
            for (int i = 0; i < c.burntFirst; ++i) z.Animate(40);
        }
        ASSERT_TRUE(z.SetBalkState(c.balk, c.state));
        for (int frame = 0; frame < 3; ++frame) {
            z.Animate(40);
            for (const Probe& p : c.probes)
                EXPECT_TRUE(PixelCanvas::Near(z.Cell(p.x, p.y), p.frames[frame]))
                    << "cell " << p.x << "," << p.y << " frame " << frame << ": " << std::hex << z.Cell(p.x, p.y);
        }
        EXPECT_EQ(z.DoorSounds(), c.doorSounds);
    }
}

constexpr int kZurizRowTop = kOrigin + 6 * kCell;  // the zuriz's row
constexpr int kZurizRowMid = kZurizRowTop + 13;

TEST(LocalZurizAnimations, TheHeadFireBurnsAheadOfTheGlidingHeadTowardsTheWantedWay)
{
    AnimatedSkin skin;
    {
        AnimatedLocal z(skin);
        z.Animate(40);
        EXPECT_TRUE(z.Is(kOrigin + 10 * kCell + 9, kZurizRowMid, kBack3)) << "no head fire without its flag";
    }
    AnimatedLocal z(skin);
    z.SetEffectFlags(ZF_HEADFIRE);
    // The head at (9, 6) heading right glides 9 pixels a tick; the fire is a cell ahead of it.
    const int lefts[] = {kOrigin + 10 * kCell + 9, kOrigin + 10 * kCell + 18, kOrigin + 10 * kCell + 27};
    const DWORD frames[] = {kHeadFireRight0, kHeadFireRight1, kHeadFireRight0};
    for (int i = 0; i < 3; ++i) {
        z.Animate(40);
        EXPECT_TRUE(z.Is(lefts[i], kZurizRowMid, frames[i])) << i << ": " << std::hex << z.At(lefts[i], kZurizRowMid);
        EXPECT_TRUE(z.Is(lefts[i] + 26, kZurizRowMid, frames[i])) << i;
        EXPECT_TRUE(z.Is(lefts[i] - 1, kZurizRowMid, kBack3)) << i;
        z.OnFrame(0);
    }

    // A turn upwards: the fire of the wanted way, in the cell ahead, moved up by the phase.
    AnimatedLocal turning(skin);
    turning.SetEffectFlags(ZF_HEADFIRE);
    turning.QueueTurn(DIR_UP, 0);
    turning.OnFrame(0);  // phase 18, the head wants up
    turning.Animate(40);
    const int x = kOrigin + 10 * kCell + 13, top = kZurizRowTop - 18;
    EXPECT_TRUE(turning.Is(x, top, kHeadFireUp)) << std::hex << turning.At(x, top);
    EXPECT_TRUE(turning.Is(x, top + 26, kHeadFireUp));
    EXPECT_TRUE(turning.Is(x, top - 1, kBack3));
    EXPECT_TRUE(turning.Is(x, top + 27, kBack3));
}

TEST(LocalZurizAnimations, EffectAnimationsAreCentredOnTheHeadAndTheEndPlaysOnce)
{
    AnimatedSkin skin;
    // The head's cell starts 9 pixels into (9, 6) and glides on; a looker-on's stays in it. The
    // 9 x 9 pictures sit in its middle.
    const int top = kZurizRowTop + 9;
    struct Case {
        const char* name;
        WORD flags;
        int ended;
        std::vector<DWORD> frames;  // 0: nothing drawn
        bool lookerOn = false;
    };
    const Case cases[] = {
        {"invincible: the start animation loops", ZF_INVINCIBLE, 0, {kWudiStart0, kWudiStart1, kWudiStart0}},
        {"reversed", ZF_REVERSE, 0, {kReverseStart, kReverseStart, kReverseStart}},
        {"invincibility comes first", ZF_INVINCIBLE | ZF_REVERSE, 0, {kWudiStart0, kWudiStart1, kWudiStart0}},
        {"invincibility's end plays once", 0, PROP_INVINCIBILITY, {kWudiEnd0, kWudiEnd1, 0}},
        {"an end the skin lacks is over at once", 0, PROP_REVERSE, {0, 0, 0}},
        {"no effect", 0, 0, {0, 0, 0}},
        {"a looker-on's board: no glide", ZF_INVINCIBLE, 0, {kWudiStart0, kWudiStart1, kWudiStart0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto left = [&c](int tick) { return kOrigin + 9 * kCell + (c.lookerOn ? 0 : 9 * (tick + 1)) + 9; };
        AnimatedLocal z(skin, SimpleMap(), true, c.lookerOn);
        z.SetEffectFlags(c.flags);
        z.SetEndedEffect(c.ended);
        for (int tick = 0; tick < 3; ++tick) {
            z.Animate(40);
            const DWORD expected = c.frames[size_t(tick)] ? c.frames[size_t(tick)] : kBack3;
            for (const auto& [x, y] : {std::pair{left(tick), top}, std::pair{left(tick) + 8, top + 8}})
                EXPECT_TRUE(z.Is(x, y, expected)) << tick << " at " << x << "," << y << ": " << std::hex << z.At(x, y);
            EXPECT_TRUE(z.Is(left(tick) - 1, top, kBack3)) << tick;
            EXPECT_TRUE(z.Is(left(tick), top - 1, kBack3)) << tick;
            EXPECT_TRUE(z.Is(left(tick) + 9, top + 9, kBack3)) << tick;
            z.OnFrame(0);
        }
        EXPECT_EQ(z.GetEndedEffect(), 0) << "no end is left over after three frames";
    }
}

}  // namespace
