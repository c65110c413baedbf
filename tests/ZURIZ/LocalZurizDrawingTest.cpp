// The local zuriz's body read back from its canvas: the 9-pixel glide, a turn drawn in its
// leaving and arriving halves frame by frame, and a looker-on's board cell by cell. Every
// sprite of the test skin is one colour that names it.
#include "LocalZuriz.h"

#include "IniFile.h"
#include "LocalFixture.h"
#include "PackFile.h"
#include "PixelCanvas.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "ViewSkinColours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The head's turn sprites by half (0 leaving, 1 arriving) and frame.
const DWORD kTurnHeadFrames[2][3] = {{0x800000, 0x880000, 0x900000}, {0xC00000, 0xC80000, 0xD00000}};

std::string SkinIni()
{
    std::string ini = "[LZuriz]\r\nnorm-head=nh.bmp\r\nnorm-body=nb.bmp\r\nnorm-tail=nt.bmp\r\n"
                      "back3=b3.bmp\r\nback=view.bmp\r\nGameArea0=0,0,486,351\r\n";
    for (int half = 0; half < 2; ++half)
        for (int frame = 0; frame < 3; ++frame) {
            std::string hf = std::to_string(half) + std::to_string(frame);
            ini +=
                "norm-head" + hf + "=th" + hf + ".bmp\r\nnorm-body" + hf + "=tb.bmp\r\nnorm-tail" + hf + "=tt.bmp\r\n";
        }
    return ini;
}

skintest::Entries LocalEntries()
{
    // Made sprites are keyed on their top-left pixel: magenta corners keep the colour.
    auto cell = [](DWORD c) {
        std::vector<DWORD> px(27 * 27, c);
        for (size_t corner : {0u, 26u, 27u * 26u, 27u * 27u - 1u}) px[corner] = 0xFF00FF;
        return skintest::Bmp24(27, 27, px);
    };
    skintest::Entries entries = {
        {"nh.bmp", cell(kNormHead)},
        {"nb.bmp", cell(kNormBody)},
        {"nt.bmp", cell(kNormTail)},
        {"tb.bmp", cell(kTurnBody)},
        {"tt.bmp", cell(kTurnTail)},
        {"b3.bmp", skintest::SolidBmp(486, 351, kBack3)},
        {"view.bmp", skintest::SolidBmp(486, 351, kViewBack)},
    };
    for (int half = 0; half < 2; ++half)
        for (int frame = 0; frame < 3; ++frame)
            entries.push_back(
                {"th" + std::to_string(half) + std::to_string(frame) + ".bmp", cell(kTurnHeadFrames[half][frame])});
    return entries;
}

struct LocalSkin : skintest::PackedSkin {
    LocalSkin() : PackedSkin("local.kor", LocalEntries(), SkinIni()) {}
};

class DrawnLocal : public TestLocal {
public:
    explicit DrawnLocal(LocalSkin& skin, bool lookerOn = false)
    {
        recorder.lookerOn = lookerOn ? TRUE : FALSE;
        SetNetworkDriven(lookerOn ? 1 : 0);
        SetViewRect(0, 0, 486, 351);
        EXPECT_TRUE(LoadSkin(&skin.package, &skin.ini));
        StartRound(*this, SimpleMap());
        SetSpeed(0);
    }
    DWORD At(int x, int y) { return PixelCanvas::Packed(Canvas().GetPixel(x, y)); }
    bool Is(int x, int y, DWORD rgb)
    {
        return PixelCanvas::Near(Canvas().GetPixel(x, y), RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
};

constexpr int kRowMid = 6 * 27 + 13;  // the middle of the zuriz's row

TEST(LocalZurizDrawing, TheHeadGlidesNinePixelsEachPassingTick)
{
    LocalSkin skin;
    DrawnLocal z(skin);
    // Head in (9,6) heading right; after the third tick it has stepped into (10,6).
    const int lefts[] = {243 + 9, 243 + 18, 243 + 27, 270 + 9};
    for (int left : lefts) {
        z.Animate(40);
        EXPECT_TRUE(z.Is(left, kRowMid, kNormHead)) << left << ": " << std::hex << z.At(left, kRowMid);
        EXPECT_TRUE(z.Is(left + 26, kRowMid, kNormHead)) << left;
        EXPECT_TRUE(z.Is(left + 27, kRowMid, kBack3)) << left;
        EXPECT_TRUE(z.Is(left - 1, kRowMid, kNormBody)) << left << ": the body glides behind it";
        z.OnFrame(0);
    }
}

TEST(LocalZurizDrawing, ATurnIsDrawnInItsLeavingAndArrivingHalves)
{
    LocalSkin skin;
    DrawnLocal z(skin);
    z.QueueTurn(DIR_UP, 0);
    z.OnFrame(0);  // the turn is taken at phase 9 -> 18: the head wants up
    z.Animate(40);
    EXPECT_TRUE(z.Is(280, kRowMid, kTurnHeadFrames[0][1])) << "leaving half, second frame, in the cell ahead";
    EXPECT_TRUE(z.Is(265, kRowMid, kNormHead)) << "the straight head clipped to its own cell";
    EXPECT_TRUE(z.Is(296, kRowMid, kTurnHeadFrames[0][1]));
    EXPECT_TRUE(z.Is(297, kRowMid, kBack3));
    z.OnFrame(0);  // phase 27
    z.Animate(40);
    EXPECT_TRUE(z.Is(280, kRowMid, kTurnHeadFrames[0][2])) << "third frame";
    z.OnFrame(0);  // the step into (10,6), heading up: phase 9
    z.Animate(40);
    EXPECT_TRUE(z.Is(283, 6 * 27 + 5, kTurnHeadFrames[1][0])) << "arriving half, first frame, in the head's cell";
    EXPECT_TRUE(z.Is(283, 5 * 27 + 26, kNormHead)) << "the straight head 9 pixels into the cell above";
    EXPECT_TRUE(z.Is(283, 5 * 27 + 26 - 8, kNormHead));
    EXPECT_TRUE(z.Is(283, 5 * 27 + 26 - 9, kBack3));
}

TEST(LocalZurizDrawing, ALookerOnsBoardHasNoGlide)
{
    LocalSkin skin;
    DrawnLocal z(skin, true);
    for (int tick = 0; tick < 2; ++tick) {
        z.Animate(40);
        EXPECT_TRUE(z.Is(243, kRowMid, kNormHead)) << tick;
        EXPECT_TRUE(z.Is(269, kRowMid, kNormHead)) << tick;
        EXPECT_TRUE(z.Is(270, kRowMid, kBack3)) << tick;
        z.OnFrame(0);
    }
    ASSERT_TRUE(z.SyncTo(10, 6, DIR_UP));
    z.Animate(40);
    EXPECT_TRUE(z.Is(283, kRowMid, kTurnHeadFrames[0][2])) << "a turn: the leaving half's last frame";
    EXPECT_TRUE(z.Is(283, 5 * 27 + 26, kBack3));
}

}  // namespace
