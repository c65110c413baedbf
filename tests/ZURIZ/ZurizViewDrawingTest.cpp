// The players' views' drawing, read back from their canvases: sprites made at load against
// their sources, the remote zuriz's body cell by cell with its turn sprites chosen by the turn
// table, the board's back by team and seat, rank images, the darkened board, a hidden body
// while blinking, and the built skin package holding every picture the views' sections name.
// The test skin's sprites tell by their colour which sprite they are and by one marked pixel
// how they are turned.
#include "RemoteZuriz.h"

#include "GameImages.h"
#include "IniFile.h"
#include "PackFile.h"
#include "PixelCanvas.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "TestColours.h"
#include "ViewFixture.h"
#include "ViewSkinColours.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMarker = 0xFFFFFF;
constexpr int kSprite = 8;

// A picture as rows of 0xRRGGBB.
struct Picture {
    int w = 0, h = 0;
    std::vector<DWORD> px;
    DWORD At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// An 8 x 8 sprite: magenta corners, its colour, and the marker at (2, 0), so that each of the
// eight ways to turn or mirror it puts the marker somewhere else.
Picture Sprite(DWORD colour)
{
    Picture p{kSprite, kSprite, std::vector<DWORD>(kSprite * kSprite, colour)};
    for (int c : {0, kSprite - 1})
        for (int r : {0, kSprite - 1}) p.px[size_t(r) * kSprite + c] = rgb24::kMagenta;
    p.px[2] = kMarker;
    return p;
}

Picture Map(const Picture& s, bool swap, const std::function<DWORD(int, int)>& from)
{
    Picture out{swap ? s.h : s.w, swap ? s.w : s.h, {}};
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.px.push_back(from(x, y));
    return out;
}
// A quarter turn clockwise: the left column becomes the top row.
Picture Clockwise(const Picture& s)
{
    return Map(s, true, [&](int x, int y) { return s.At(y, s.h - 1 - x); });
}
Picture CounterClockwise(const Picture& s)
{
    return Map(s, true, [&](int x, int y) { return s.At(s.w - 1 - y, x); });
}
Picture Mirrored(const Picture& s)
{
    return Map(s, false, [&](int x, int y) { return s.At(s.w - 1 - x, y); });
}

// Orientation 0 as given; 1..3 each turned clockwise from the one before; 4 is 3 mirrored
// left to right; 5..7 turned clockwise again.
std::array<Picture, 8> TurnOrientations(const Picture& zero)
{
    std::array<Picture, 8> o;
    o[0] = zero;
    for (int i = 1; i < 8; ++i) o[i] = i == 4 ? Mirrored(o[3]) : Clockwise(o[i - 1]);
    return o;
}
// Facing up as given; left, down and right each turned counter-clockwise from the one before.
std::array<Picture, 4> StraightDirections(const Picture& up)
{
    std::array<Picture, 4> d;
    d[0] = up;
    for (int i = 1; i < 4; ++i) d[i] = CounterClockwise(d[i - 1]);
    return d;
}

std::vector<BYTE> Bmp(const Picture& p) { return skintest::Bmp24(p.w, p.h, p.px); }

DWORD PixelOf(const CKOMemBitmap& image, int x, int y) { return PixelCanvas::Packed(image.GetPixel(x, y)); }

// Whether the image shows the picture at (x, y); the picture's magenta pixels are not looked at.
bool Shows(const CKOMemBitmap& image, const Picture& p, int x, int y)
{
    for (int j = 0; j < p.h; ++j)
        for (int i = 0; i < p.w; ++i)
            if (p.At(i, j) != rgb24::kMagenta && !PixelCanvas::Near(PixelOf(image, x + i, y + j), p.At(i, j)))
                return false;
    return true;
}

// The remote view's test skin: [RZuriz] with the board at (2, 2) of a 220 x 110 view.
constexpr int kBoardX = 2, kBoardY = 2;
const char kViewSkinIni[] =
    "[RZuriz]\r\n"
    "norm-head=nh.bmp\r\nnorm-body=nb.bmp\r\nnorm-tail=nt.bmp\r\n"
    "burn-head=bh.bmp\r\nburn-body=bb.bmp\r\nburn-tail=bt.bmp\r\n"
    "norm-head03=th.bmp\r\nnorm-body03=tb.bmp\r\nnorm-tail03=tt.bmp\r\n"
    "burn-head03=uh.bmp\r\nburn-body03=ub.bmp\r\nburn-tail03=ut.bmp\r\n"
    "back0=b0.bmp\r\nback1=b1.bmp\r\nback2=b2.bmp\r\nback3=b3.bmp\r\nback4=b4.bmp\r\nback=view.bmp\r\n"
    "Rank1=r0.bmp,150,10,8,8\r\nRank2=r1.bmp,150,20,8,8\r\nRank3=r2.bmp,150,30,8,8\r\nRank4=r3.bmp,150,40,8,8\r\n"
    "Rank1M=white.bmp,0,0,0,0\r\nRank2M=white.bmp,0,0,0,0\r\nRank3M=white.bmp,0,0,0,0\r\n"
    "Rank4M=white.bmp,0,0,0,0\r\n"
    "propchannel=white.bmp\r\nprop03=item.bmp\r\nwall01=wall.bmp\r\nwall02=wall.bmp\r\nwall03=wall.bmp\r\n"
    "wall04=wall.bmp\r\n"
    "GameArea1=2,2,144,104\r\nGameInfo1=150,60,60,20\r\nAvatarRect1=150,84,8,8\r\n"
    "Score=score.bmp,170,2,8,8\r\nScoreM=white.bmp\r\nScoreText=170,12,40,20\r\n";

skintest::Entries ViewEntries()
{
    auto solid = [](int w, int h, DWORD c) { return skintest::SolidBmp(w, h, c); };
    // back3's left column is magenta: a key pixel inside the board.
    Picture back3{144, 104, std::vector<DWORD>(144 * 104, kBack3)};
    for (int y = 0; y < 104; ++y) back3.px[size_t(y) * 144] = rgb24::kMagenta;
    return {
        {"nh.bmp", Bmp(Sprite(kNormHead))},     {"nb.bmp", Bmp(Sprite(kNormBody))},
        {"nt.bmp", Bmp(Sprite(kNormTail))},     {"bh.bmp", Bmp(Sprite(kBurnHead))},
        {"bb.bmp", Bmp(Sprite(kBurnBody))},     {"bt.bmp", Bmp(Sprite(kBurnTail))},
        {"th.bmp", Bmp(Sprite(kTurnHead))},     {"tb.bmp", Bmp(Sprite(kTurnBody))},
        {"tt.bmp", Bmp(Sprite(kTurnTail))},     {"uh.bmp", Bmp(Sprite(kBurnTurnHead))},
        {"ub.bmp", Bmp(Sprite(kBurnTurnBody))}, {"ut.bmp", Bmp(Sprite(kBurnTurnTail))},
        {"b0.bmp", solid(144, 104, kBack0)},    {"b1.bmp", solid(144, 104, kBack1)},
        {"b2.bmp", solid(144, 104, kBack2)},    {"b3.bmp", Bmp(back3)},
        {"b4.bmp", solid(144, 104, kBack4)},    {"view.bmp", solid(220, 110, kViewBack)},
        {"r0.bmp", solid(8, 8, kRank0)},        {"r1.bmp", solid(8, 8, kRank1)},
        {"r2.bmp", solid(8, 8, kRank2)},        {"r3.bmp", solid(8, 8, kRank3)},
        {"white.bmp", solid(8, 8, 0xFFFFFF)},   {"item.bmp", solid(8, 8, kItem)},
        {"wall.bmp", Bmp(Sprite(kWall))},       {"score.bmp", solid(8, 8, kScore)},
    };
}

struct ViewSkin : skintest::PackedSkin {
    ViewSkin() : PackedSkin("view.kor", ViewEntries(), kViewSkinIni) {}
};

class DrawnRemote : public CRemoteZuriz {
public:
    explicit DrawnRemote(ViewSkin& skin)
    {
        SetOwner(&recorder);
        SetNames("Bo", "Bobby");
        SetSeat(1);
        SetDisplayPos(1);
        SetViewRect(0, 0, 220, 110);
        EXPECT_TRUE(LoadSkin(&skin.package, &skin.ini));
    }
    void SetBlink(int b) { blink = b; }
    // The canvas at the cell's top-left.
    bool ShowsAt(int x, int y, const Picture& p) const { return Shows(Canvas(), p, kBoardX + x * 8, kBoardY + y * 8); }
    DWORD CanvasAt(int x, int y) const { return PixelOf(Canvas(), x, y); }
    RecordingOwner recorder;
};

TEST(ZurizViewSprites, MadeImagesAreTheirSourcesTurnedAndMirrored)
{
    // A 5 x 3 picture of distinct pixels, its top-left no key colour.
    Picture source{5, 3, {}};
    for (int i = 0; i < 15; ++i) source.px.push_back(DWORD(i * 16) << 16 | DWORD(255 - i * 16) << 8 | 0x40);
    auto load = [](const Picture& p, CKOMemBitmap* image) {
        const std::vector<BYTE> bmp = Bmp(p);
        ASSERT_TRUE(LoadImageFromBytes(image, bmp.data(), int(bmp.size()), "test", 1));
    };
    auto check = [](const CKOMemBitmap& made, const Picture& expected, const char* what, int i) {
        ASSERT_EQ(expected.w, made.GetWidth()) << what << i;
        ASSERT_EQ(expected.h, made.GetHeight()) << what << i;
        EXPECT_TRUE(Shows(made, expected, 0, 0)) << what << i;
        COLORREF key = 0;
        ASSERT_TRUE(made.GetColorKey(&key)) << what << i;
        EXPECT_EQ(made.GetPixel(0, 0), key) << what << i << ": keyed on its top-left pixel";
    };
    CKOMemBitmap turns[kTurnOrientations];
    load(source, &turns[0]);
    MakeTurnSprites(turns);
    const auto expectedTurns = TurnOrientations(source);
    for (int i = 0; i < kTurnOrientations; ++i) check(turns[i], expectedTurns[size_t(i)], "turn orientation ", i);

    CKOMemBitmap straight[4];
    load(source, &straight[0]);
    MakeStraightSprites(straight);
    const auto expectedStraight = StraightDirections(source);
    for (int i = 0; i < 4; ++i) check(straight[i], expectedStraight[size_t(i)], "direction ", i);

    // An empty source makes empty images.
    CKOMemBitmap empty[kTurnOrientations];
    MakeTurnSprites(empty);
    for (const CKOMemBitmap& e : empty) EXPECT_EQ(nullptr, e.GetBits());
}

TEST(ZurizViewSprites, TurnTableGivesEachTurnItsOrientation)
{
    // departure, arrival, orientation: the eight turns; straight and reversed pairs give 0.
    const int cases[][3] = {
        {3, 0, 3}, {1, 0, 4}, {0, 1, 2}, {2, 1, 7}, {1, 2, 1},   {3, 2, 6}, {0, 3, 5},
        {2, 3, 0}, {0, 0, 0}, {2, 0, 0}, {1, 3, 0}, {255, 0, 0}, {0, 7, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c[2], TurnOrientation(c[0], c[1])) << c[0] << " after " << c[1];
}

// A body bent through all eight turns, head (4, 8) heading down, tail (2, 6).
const char* const kBentZuriz[] = {"4,8,2", "4,7,2", "4,6,2", "5,6,1", "5,5,2", "4,5,3", "4,4,2",
                                  "3,4,3", "2,4,3", "2,5,0", "3,5,1", "3,6,0", "2,6,3"};

std::string BentMap(const std::string& extra = "")
{
    std::string text = Lines({"[Maps]", "Name=Bend"}) + extra + "[Zuriz]\r\n";
    for (size_t i = 0; i < sizeof kBentZuriz / sizeof kBentZuriz[0]; ++i)
        text += "Zuriz" + std::to_string(i + 1) + "=" + kBentZuriz[i] + "\r\n";
    return text;
}

TEST(ZurizViewRemote, DrawsEachNodeWithTheSpriteOfItsTurn)
{
    struct Node {
        int x, y;
        bool turn;
        int index;  // orientation of a turn, else the straight sprite's direction
        int part;
    } nodes[] = {
        // Arrival and departure read from the path (tail first): right, up, left, up, right,
        // right, down, right, down, left, down, down.
        {2, 6, false, DIR_RIGHT, SPRITE_TAIL}, {3, 6, true, 5, SPRITE_BODY},  // arrived right, leaves up
        {3, 5, true, 4, SPRITE_BODY},                                         // up, left
        {2, 5, true, 2, SPRITE_BODY},                                         // left, up
        {2, 4, true, 3, SPRITE_BODY},                                         // up, right
        {3, 4, false, DIR_RIGHT, SPRITE_BODY}, {4, 4, true, 0, SPRITE_BODY},  // right, down
        {4, 5, true, 6, SPRITE_BODY},                                         // down, right
        {5, 5, true, 0, SPRITE_BODY},                                         // right, down
        {5, 6, true, 1, SPRITE_BODY},                                         // down, left
        {4, 6, true, 7, SPRITE_BODY},                                         // left, down
        {4, 7, false, DIR_DOWN, SPRITE_BODY},  {4, 8, false, DIR_DOWN, SPRITE_HEAD},
    };
    const DWORD straightColour[2][3] = {{kNormHead, kNormBody, kNormTail}, {kBurnHead, kBurnBody, kBurnTail}};
    const DWORD turnColour[2][3] = {{kTurnHead, kTurnBody, kTurnTail}, {kBurnTurnHead, kBurnTurnBody, kBurnTurnTail}};
    ViewSkin skin;
    for (int burning = 0; burning < 2; ++burning) {
        DrawnRemote view(skin);
        LoadViewMap(view, BentMap());
        view.SetFlags(burning ? ZF_BURNING : 0);
        view.Animate(0);
        for (const Node& n : nodes) {
            const Picture expected = n.turn
                                         ? TurnOrientations(Sprite(turnColour[burning][n.part]))[size_t(n.index)]
                                         : StraightDirections(Sprite(straightColour[burning][n.part]))[size_t(n.index)];
            EXPECT_TRUE(view.ShowsAt(n.x, n.y, expected)) << "(" << n.x << "," << n.y << ") burning " << burning;
        }
    }
}

TEST(ZurizViewRemote, HeadTurnSpriteFollowsItsArrival)
{
    // The head arrived moving left and now leaves up: orientation T[up + 4 x left] = 2.
    ViewSkin skin;
    DrawnRemote view(skin);
    LoadViewMap(view, SimpleMap("", 6, 6, DIR_LEFT));
    ASSERT_TRUE(view.SyncTo(6, 6, DIR_UP));
    view.Animate(0);
    EXPECT_TRUE(view.ShowsAt(6, 6, TurnOrientations(Sprite(kTurnHead))[2]));
    EXPECT_TRUE(view.ShowsAt(10, 6, StraightDirections(Sprite(kNormTail))[DIR_LEFT]));
}

TEST(ZurizViewPanel, BoardBackByTeamAndEmptySeat)
{
    struct Case {
        BYTE state;
        BYTE team;
        DWORD back;
    } cases[] = {
        {ZS_SEATED, 'A', kBack0}, {ZS_SEATED, 'B', kBack1}, {ZS_SEATED, 'C', kBack3},
        {ZS_SEATED, 'F', kBack3}, {ZS_READY, 'B', kBack1},  {ZS_EMPTY, 'A', kBack4},
    };
    ViewSkin skin;
    for (const Case& c : cases) {
        DrawnRemote view(skin);
        view.SetState(c.state);
        view.SetTeam(c.team);
        view.DrawPanel();
        view.Animate(0);
        // Inside the board but away from back3's magenta column.
        EXPECT_TRUE(PixelCanvas::Near(c.back, view.CanvasAt(kBoardX + 70, kBoardY + 50)))
            << c.team << " state " << int(c.state);
        EXPECT_TRUE(PixelCanvas::Near(kViewBack, view.CanvasAt(200, 100))) << c.team;
    }
}

TEST(ZurizViewResult, RankImageOnlyForResultsBelowFour)
{
    const DWORD ranks[] = {kRank0, kRank1, kRank2, kRank3};
    ViewSkin skin;
    for (int result = 0; result < 6; ++result) {
        DrawnRemote view(skin);
        view.SetState(ZS_SEATED);
        view.SetResult(result, 3, TRUE);
        ASSERT_TRUE(view.IsResultKnown());
        view.Animate(0);
        // Display position 1 draws at Rank2's point (150, 20).
        const DWORD at = view.CanvasAt(153, 23);
        if (result < 4)
            EXPECT_TRUE(PixelCanvas::Near(ranks[result], at)) << result;
        else
            EXPECT_TRUE(PixelCanvas::Near(kViewBack, at)) << result;
        EXPECT_TRUE(PixelCanvas::Near(kScore, view.CanvasAt(173, 5))) << result;
    }
}

TEST(ZurizViewOverlay, StoppedBoardIsDarkenedButKeepsItsKeyPixels)
{
    ViewSkin skin;
    DrawnRemote view(skin);
    view.SetTeam('C');
    LoadViewMap(view, BentMap());
    view.DrawPanel();
    view.Stop();
    view.Animate(0);
    const DWORD darkened = view.CanvasAt(kBoardX + 70, kBoardY + 100);
    EXPECT_TRUE(PixelCanvas::Near(0x202000, darkened)) << std::hex << darkened;
    EXPECT_EQ(rgb24::kMagenta, view.CanvasAt(kBoardX, kBoardY + 100)) << "key pixel";
    EXPECT_TRUE(PixelCanvas::Near(kViewBack, view.CanvasAt(200, 100))) << "outside the board";

    // The key pixels leave the target's own pixels where the view is copied.
    CKOMemBitmap target;
    ASSERT_TRUE(target.Create(240, 120));
    target.FillRect(0, 0, 240, 120, CKOMemBitmap::RGBTo565(RGB(0, 0, 0xF8)));
    view.BlitTo(&target);
    EXPECT_TRUE(PixelCanvas::Near(0x0000F8, PixelOf(target, kBoardX, kBoardY + 100)));
    EXPECT_TRUE(PixelCanvas::Near(darkened, PixelOf(target, kBoardX + 70, kBoardY + 100)));
}

TEST(ZurizViewBlink, BlinkZeroHidesOnlyTheBody)
{
    ViewSkin skin;
    for (int blink = 0; blink < 2; ++blink) {
        DrawnRemote view(skin);
        LoadViewMap(view, BentMap());
        ASSERT_TRUE(view.SetCellType(10, 2, CELL_WALL));
        ASSERT_TRUE(view.SetCellItem(12, 2, PROP_WATER));
        view.SetBlink(blink);
        view.Animate(0);
        EXPECT_TRUE(PixelCanvas::Near(kWall, view.CanvasAt(kBoardX + 80 + 4, kBoardY + 16 + 4))) << blink;
        EXPECT_TRUE(PixelCanvas::Near(kItem, view.CanvasAt(kBoardX + 96 + 4, kBoardY + 16 + 4))) << blink;
        EXPECT_EQ(blink == 1, view.ShowsAt(4, 8, StraightDirections(Sprite(kNormHead))[DIR_DOWN])) << blink;
        EXPECT_EQ(blink == 1, view.ShowsAt(2, 6, StraightDirections(Sprite(kNormTail))[DIR_RIGHT])) << blink;
    }
}

TEST(ZurizViewSkin, TheBuiltSkinHoldsEveryPictureTheViewsName)
{
    char folder[MAX_PATH] = {};
    GetExeFolder(folder);
    CPackFile package;
    ASSERT_TRUE(package.Open((std::string(folder) + "\\skin\\stand.kor").c_str(), FALSE));
    const std::vector<BYTE> iniBytes = ReadPackageBytes(&package, "Skin.ini");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromMemory(reinterpret_cast<const char*>(iniBytes.data()), iniBytes.size()));
    for (const char* section : {"LZuriz", "RZuriz"}) {
        char keys[8192] = {};
        ini.GetKeyNames(section, keys, sizeof keys);
        int names = 0;
        for (const char* key = keys; *key; key += strlen(key) + 1) {
            char value[MAX_PATH] = {};
            ini.GetString(section, key, "", value, sizeof value);
            std::string name = value;
            name = name.substr(0, name.find(','));
            if (name.find('.') == std::string::npos)
                continue;  // a place, not a picture
            ++names;
            CKOMemBitmap image;
            const bool gif = name.size() > 4 && name.substr(name.size() - 4) == ".gif";
            if (gif) {
                EXPECT_FALSE(ReadPackageBytes(&package, name.c_str()).empty()) << section << " " << key;
            } else {
                EXPECT_TRUE(LoadPackageImage(&package, name.c_str(), &image, "test", 1)) << section << " " << key;
            }
        }
        EXPECT_GT(names, 40) << section;
    }
}

// Both canvases take the view rect's size, start magenta and are keyed on it; a rect without
// area leaves them empty.
TEST(ZurizViewCanvas, ViewRectMakesBothCanvasesMagentaAndKeyed)
{
    TestView view;
    view.SetViewRect(5, 7, 3, 2);
    for (const CKOMemBitmap* canvas : {&view.Canvas(), &view.PanelCanvas()}) {
        ASSERT_EQ(canvas->GetWidth(), 3);
        ASSERT_EQ(canvas->GetHeight(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas->GetPixel565(x, y), 0xF81F) << x << "," << y;
        COLORREF key = 0;
        ASSERT_TRUE(canvas->GetColorKey(&key));
        EXPECT_EQ(key, RGB(255, 0, 255));
    }
    view.SetViewRect(0, 0, 0, 4);
    EXPECT_EQ(view.Canvas().GetBits(), nullptr);
    EXPECT_EQ(view.PanelCanvas().GetBits(), nullptr);
}

// The half-strength blend and the saturating add of a one-pixel image into the drawing canvas,
// over a pixel first drawn in a base colour; the pixels beside it keep the canvas's magenta. A
// missing or empty image draws nothing.
TEST(ZurizViewCanvas, HalfBlendAndSaturatingAddChangeOnlyTheCoveredPixel)
{
    struct Case {
        const char* name;
        bool add;
        DWORD base, image, after;  // 0x00RRGGBB
    };
    const Case cases[] = {
        {"add sums each channel and stops at its largest value", true, 0x402040, 0x20C0F0, 0x60E0FF},
        {"add of black changes nothing", true, 0x402040, 0x000000, 0x402040},
        {"half blend lies midway", false, 0xF800F8, 0x00FC00, 0x7C7E7C},
        {"half blend of the same colour keeps it", false, 0x402040, 0x402040, 0x402040},
    };
    auto onePixel = [](CKOMemBitmap* image, DWORD colour) {
        const COLORREF c = RGB(colour >> 16, colour >> 8 & 0xFF, colour & 0xFF);
        if (!image->Create(1, 1))
            return false;
        image->FillRect(0, 0, 1, 1, CKOMemBitmap::RGBTo565(c));
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestView view;
        view.SetViewRect(0, 0, 3, 1);
        CKOMemBitmap base, image, empty;
        ASSERT_TRUE(onePixel(&base, c.base));
        ASSERT_TRUE(onePixel(&image, c.image));
        view.DrawImageAt(&base, 1, 0);
        if (c.add) {
            view.AddImageAt(&image, 1, 0);
            view.AddImageAt(&empty, 1, 0);
            view.AddImageAt(nullptr, 1, 0);
        } else {
            view.BlendImageHalfAt(&image, 1, 0);
            view.BlendImageHalfAt(&empty, 1, 0);
            view.BlendImageHalfAt(nullptr, 1, 0);
        }
        const DWORD covered = PixelOf(view.Canvas(), 1, 0);
        EXPECT_TRUE(PixelCanvas::Near(c.after, covered)) << std::hex << covered;
        for (int x : {0, 2}) EXPECT_EQ(PixelOf(view.Canvas(), x, 0), rgb24::kMagenta) << x;
    }
}

}  // namespace
