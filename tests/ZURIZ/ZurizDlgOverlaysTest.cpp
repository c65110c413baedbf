// What the main dialog draws into its back buffer besides the views: the countdown picture
// centred in its box, growing and fading frame by frame, and the own-status animations with
// the way each one ends. The built skin package with a background, countdown picture and
// own-status animations of the test's own, whose frames tell by their colour which they are.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameResources.h"
#include "GifTestStream.h"
#include "MainDialogFixture.h"
#include "PixelCanvas.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "ZurizDlg.h"

namespace {

constexpr DWORD kMagenta = 0xFF00FF;
constexpr DWORD kCountdownColour = 0xF8FCF8;
// The own-status animations' frames: animation i shows kTag[i][0], then kTag[i][1].
const DWORD kTag[CZurizDlg::kTagAnimations][2] = {
    {0x800000, 0x880000}, {0x008000, 0x008800}, {0x000080, 0x000088}, {0x808000, 0x888800}, {0x008080, 0x008888}};
constexpr int kTagX = 20, kTagY = 300;
// The countdown picture, and the box it is centred in: odd differences round toward zero.
constexpr int kPictureW = 41, kPictureH = 31;
constexpr RECT kBox = {100, 100, 300, 250};

// The built package with a black background (magenta in its corner, which shapes the window)
// and the test's countdown picture 0 and own-status animations.
std::string WriteOverlayPackage(const TempFolder& folder)
{
    skintest::Entries entries;
    std::string ini;
    for (auto& entry : skintest::ReadPackage(BuiltPackage())) {
        if (entry.first == "Skin.ini")
            ini.assign(entry.second.begin(), entry.second.end());
        else if (entry.first != "back.bmp" && entry.first != "ready0.bmp" && entry.first.rfind("tag", 0) != 0)
            entries.push_back(entry);
    }
    EXPECT_NE(ini.find("backgnd=back.bmp"), std::string::npos);
    std::vector<DWORD> back(800 * 600, 0);
    back[0] = kMagenta;
    entries.push_back({"back.bmp", skintest::Bmp24(800, 600, back)});
    std::vector<DWORD> picture(kPictureW * kPictureH, kCountdownColour);
    picture[0] = kMagenta;
    entries.push_back({"ready0.bmp", skintest::Bmp24(kPictureW, kPictureH, picture)});
    const std::string from = "ReadyGo0=ready0.bmp,";
    const size_t line = ini.find(from);
    EXPECT_NE(line, std::string::npos);
    ini.replace(line, ini.find('\r', line) - line,
                from + std::to_string(kBox.left) + "," + std::to_string(kBox.top) + "," +
                    std::to_string(kBox.right - kBox.left) + "," + std::to_string(kBox.bottom - kBox.top));
    for (int i = 0; i < CZurizDlg::kTagAnimations; ++i) {
        const std::string key = "TagGif" + std::to_string(i) + "=";
        const size_t at = ini.find(key);
        EXPECT_NE(at, std::string::npos) << key;
        const std::string name = "tag" + std::to_string(i) + ".gif";
        ini.replace(at, ini.find('\r', at) - at,
                    key + name + "," + std::to_string(kTagX) + "," + std::to_string(kTagY) + ",10,10");
        const std::vector<uint8_t> gif =
            giftest::SolidFramesGif(10, 10, {kMagenta, kTag[i][0], kTag[i][1]}, {1, 2}, 4, true);
        entries.push_back({name, std::vector<BYTE>(gif.begin(), gif.end())});
    }
    entries.push_back({"Skin.ini", skintest::Bytes(ini)});
    const std::string path = folder / "stand.kor";
    EXPECT_TRUE(skintest::WritePackage(path, entries));
    return path;
}

// The dialog ends through the shared fixture but opens here: hidden, with the test's skin
// loaded before anything is drawn (the shared Open shows it straight away).
class ZurizDlgOverlays : public MainDialogTest<PlainMainDialog> {
protected:
    void SetUp() override { ASSERT_TRUE(UseGameResources()); }
    PlainMainDialog& Open()
    {
        if (dialog_ && dialog_->GetSafeHwnd())
            dialog_->DestroyWindow();
        dialog_ = std::make_unique<PlainMainDialog>();
        EXPECT_TRUE(dialog_->Create(CZurizDlg::kTemplateId, nullptr));
        EXPECT_TRUE(dialog_->LoadSkinFrom(package_.c_str()));
        // The buttons stay out of the picture.
        for (int b = 0; b < CZurizDlg::kButtonCount; ++b)
            dialog_->GetButton(CZurizDlg::Button(b)).SetVisible(FALSE, nullptr);
        return *dialog_;
    }
    DWORD At(int x, int y) const { return PixelCanvas::Packed(dialog_->BackBuffer().GetPixel(x, y)); }

    TempFolder folder_;
    std::string package_ = WriteOverlayPackage(folder_);
};

TEST_F(ZurizDlgOverlays, TheCountdownPictureIsCentredAndGrowsWhileItFades)
{
    PlainMainDialog& dialog = Open();
    struct Frame {
        int number;  // frames drawn since the picture was shown, from 1
        int width, height, alpha;
    };
    const Frame frames[] = {
        {1, 41, 31, 255}, {2, 49, 39, 240}, {3, 57, 47, 225}, {4, 57, 47, 210}, {17, 57, 47, 15}, {18, 57, 47, 0},
    };
    dialog.ShowCountdownPicture(0);
    int drawn = 0;
    for (const Frame& f : frames) {
        while (drawn < f.number) {
            dialog.ComposeFrame(40, false);
            ++drawn;
        }
        SCOPED_TRACE("frame " + std::to_string(f.number));
        const int x = kBox.left + (kBox.right - kBox.left - f.width) / 2;
        const int y = kBox.top + (kBox.bottom - kBox.top - f.height) / 2;
        // The picture's colour over black at the frame's opacity; the 16-bit buffer keeps 5 bits of red.
        const int red = 0xF8 * f.alpha / 255;
        for (const auto& [px, py] : {std::pair{x, y + f.height / 2}, std::pair{x + f.width - 1, y + f.height - 1},
                                     std::pair{x + f.width / 2, y}}) {
            EXPECT_NEAR(int(At(px, py) >> 16), red, 9) << px << "," << py << ": " << std::hex << At(px, py);
        }
        for (const auto& [px, py] : {std::pair{x - 1, y + f.height / 2}, std::pair{x + f.width, y + f.height - 1},
                                     std::pair{x + f.width / 2, y - 1}, std::pair{x + f.width / 2, y + f.height}}) {
            EXPECT_EQ(At(px, py), 0u) << px << "," << py << " is outside the picture";
        }
        // The top-left pixel is the picture's transparent colour.
        EXPECT_EQ(At(x, y), 0u);
    }
    dialog.ShowCountdownPicture(-1);
    dialog.ComposeFrame(40, false);
    EXPECT_EQ(At(kBox.left + (kBox.right - kBox.left) / 2, kBox.top + (kBox.bottom - kBox.top) / 2), 0u);
}

TEST_F(ZurizDlgOverlays, OwnStatusAnimationsFallBackToIdleExceptWinAndLoss)
{
    struct Case {
        const char* name;
        int code;                // -1: none set
        std::vector<int> shown;  // animation * 2 + frame, frame by frame
    };
    const Case cases[] = {
        {"idle loops", -1, {0, 1, 1, 0, 1, 1}},
        {"a throw falls back to idle", 1, {2, 3, 3, 0, 1, 1}},
        {"a win starts again", 2, {4, 5, 5, 4, 5, 5}},
        {"a loss starts again", 3, {6, 7, 7, 6, 7, 7}},
        {"a hit falls back to idle", 4, {8, 9, 9, 0, 1, 1}},
        {"an unknown code is ignored", 5, {0, 1, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainMainDialog& dialog = Open();
        if (c.code >= 0)
            dialog.SetTagAnimation(c.code);
        for (size_t n = 0; n < c.shown.size(); ++n) {
            dialog.ComposeFrame(40, false);
            const DWORD expected = kTag[c.shown[n] / 2][c.shown[n] % 2];
            EXPECT_TRUE(PixelCanvas::Near(At(kTagX + 5, kTagY + 5), expected))
                << "frame " << n << ": " << std::hex << At(kTagX + 5, kTagY + 5);
            // Copied whole, its key pixel too.
            EXPECT_TRUE(PixelCanvas::Near(At(kTagX, kTagY), kMagenta)) << "frame " << n;
        }
    }
}

}  // namespace
