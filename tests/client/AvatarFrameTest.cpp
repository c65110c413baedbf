// The avatar frame over the stand-in avatar control: its windows, ids and rectangles, the data
// calls of Create, the size modes, the picture's place by the area's height, the corner mark,
// and the avatar's picture drawn into a device context.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CAvatarFrameWnd.h"
#include "ChatHostFixture.h"
#include "WindowPlace.h"

namespace {

std::vector<int> Rect(const RECT& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

}  // namespace

class AvatarFrame : public ChatHostTest {};

TEST_F(AvatarFrame, CreateMakesThreeWindowsAndFiveCalls)
{
    for (int b : {0, 2, 5}) {
        SCOPED_TRACE(b);
        CAvatarFrameWnd frame;
        EXPECT_EQ(CAvatarFrameWnd::BorderWidth(), 2);
        log_.Take();
        ASSERT_TRUE(frame.Create("alice", 30008, &host_, 10001, b));
        EXPECT_EQ(CAvatarFrameWnd::BorderWidth(), b);
        EXPECT_EQ(GetDlgCtrlID(frame.m_hWnd), 37001);
        EXPECT_EQ(GetParent(frame.m_hWnd), host_.m_hWnd);
        EXPECT_EQ(Rect(PlaceInParent(frame.m_hWnd)), (std::vector<int>{0, 0, 150, 150}));
        EXPECT_EQ(GetDlgCtrlID(frame.m_inner.m_hWnd), 37011);
        EXPECT_EQ(GetParent(frame.m_inner.m_hWnd), frame.m_hWnd);
        EXPECT_EQ(Rect(PlaceInParent(frame.m_inner.m_hWnd)), (std::vector<int>{b, b, 150 - b, 150 - b}));
        ASSERT_NE(frame.m_avatar.m_hWnd, nullptr);
        EXPECT_EQ(GetDlgCtrlID(frame.m_avatar.m_hWnd), 37021);
        EXPECT_EQ(GetParent(frame.m_avatar.m_hWnd), frame.m_inner.m_hWnd);
        EXPECT_EQ(Rect(PlaceInParent(frame.m_avatar.m_hWnd)), (std::vector<int>{0, 0, 2 * (75 - b), 2 * (75 - b)}));
        for (HWND w : {frame.m_hWnd, frame.m_inner.m_hWnd, frame.m_avatar.m_hWnd}) EXPECT_TRUE(IsWindowVisible(w));
        SIZE size;
        frame.GetSize(&size);
        EXPECT_EQ(size.cx, 60 + 2 * b);
        EXPECT_EQ(size.cy, 84 + 2 * b);
        std::string data(116, '\0');
        data.replace(0, 5, "alice");
        const std::string ptr = kPointerType;
        EXPECT_EQ(log_.TakeCalls(),
                  (std::vector<std::string>{"avatar 1 8 " + LoggedBlock(data) + " I4:116", "avatar 1 20 I4:1",
                                            "avatar 1 12 I4:1", "avatar 1 1 " + ptr + ":0", "avatar 1 14 I4:30008"}));
    }
}

TEST_F(AvatarFrame, DataTextIsCutToItsBlockAndBareFramesMakeNoCalls)
{
    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.CreateBare(&host_, 1, 0));
    EXPECT_TRUE(IsWindowVisible(frame.m_avatar.m_hWnd));
    log_.Take();
    EXPECT_TRUE(log_.TakeCalls().empty());
    // 114 bytes, then a double-byte character that would end on the block's last byte.
    const std::string text = std::string(114, 'a') + "\xd5\xc5";
    frame.SetAvatarData(text.c_str(), 7);
    std::string data(114, 'a');
    data.append(2, '\0');
    const std::vector<std::string> calls = log_.TakeCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "avatar 1 8 " + LoggedBlock(data) + " I4:116");
    frame.SetAvatarValue(9);
    EXPECT_EQ(log_.TakeCalls(), std::vector<std::string>{"avatar 1 14 I4:9"});
    CWnd noWindow;
    CAvatarFrameWnd orphan;
    EXPECT_FALSE(orphan.Create("x", 1, &noWindow, 1, 0));
    EXPECT_FALSE(orphan.Create("x", 1, nullptr, 1, 0));
}

TEST_F(AvatarFrame, SizeModesSizeTheFrame)
{
    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.Create("bob", 1, &host_, 1, 2));
    struct Case {
        int mode, width, height;
        std::vector<int> rect;  // after SetSizeMode (10, 20, mode, width, height)
    };
    const std::vector<Case> cases = {
        {0, 77, 88, {10, 20, 87, 108}}, {-1, 0, 0, {10, 20, 87, 108}},  {1, 0, 0, {10, 20, 64, 92}},
        {2, 0, 0, {10, 20, 81, 116}},   {3, 0, 0, {10, 20, 74, 108}},   {4, 0, 0, {10, 20, 84, 122}},
        {5, 0, 0, {10, 20, 94, 136}},   {6, 0, 0, {10, 20, 104, 150}},  {7, 0, 0, {10, 20, 114, 164}},
        {8, 0, 0, {10, 20, 124, 178}},  {9, 0, 0, {10, 20, 134, 192}},  {10, 0, 0, {10, 20, 144, 206}},
        {11, 0, 0, {10, 20, 154, 214}}, {12, 0, 0, {10, 20, 164, 214}}, {13, 50, 50, {10, 20, 164, 214}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frame.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        frame.SetSizeMode(10, 20, c.mode, c.width, c.height);
        EXPECT_EQ(Rect(PlaceInParent(frame.m_hWnd)), c.rect);
        if (c.mode != -1) {
            EXPECT_EQ(frame.m_sizeMode, c.mode);
        }
    }
    frame.SetSizeMode(30, 40, -1, 0, 0);
    EXPECT_EQ(frame.m_sizeMode, 13);
    EXPECT_EQ(Rect(PlaceInParent(frame.m_hWnd)), (std::vector<int>{30, 40, 184, 234}));
}

TEST_F(AvatarFrame, PictureIsPlacedByTheAreasHeight)
{
    const std::vector<std::pair<int, int>> cases = {{54, -27},  {55, -27},  {60, -27}, {78, -27}, {79, -27},
                                                    {144, -22}, {145, -22}, {190, 1},  {200, 5},  {0, -54}};
    for (const auto& [h, y] : cases) EXPECT_EQ(CAvatarFrameWnd::PictureOffsetY(h), y) << h;
    // The control in its frame, border 0: the area is the frame.
    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.Create("bob", 1, &host_, 1, 0));
    for (const auto& [h, y] : cases) {
        if (h == 0)
            continue;
        SCOPED_TRACE(h);
        frame.SetSizeMode(0, 0, 0, 100, h);
        EXPECT_EQ(Rect(PlaceInParent(frame.m_avatar.m_hWnd)), (std::vector<int>{-25, y, 125, y + 190}));
        EXPECT_EQ(frame.m_pictureY, y);
        EXPECT_EQ(frame.m_areaHeight, h);
    }
    frame.ComputePictureOffset(0, 0);
    EXPECT_EQ(frame.m_pictureX, (71 - 150) / 2);
    EXPECT_EQ(frame.m_pictureY, CAvatarFrameWnd::PictureOffsetY(96));
}

TEST_F(AvatarFrame, StateMarkByTheFirstBitInItsOrderAtTheAreasCorner)
{
    const std::vector<std::pair<DWORD, UINT>> bitmaps = {
        {64 | 4 | 2, 29713}, {4 | 32 | 2, 29709}, {32 | 2, 29712}, {16, 29712},
        {2, 29708},          {14, 29709},         {0, 0},          {1 | 8, 0}};
    for (const auto& [bits, id] : bitmaps) EXPECT_EQ(CAvatarFrameWnd::StateMarkBitmapId(bits), id) << bits;

    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.Create("bob", 1, &host_, 1, 0));
    const std::string ptr = kPointerType;
    struct Case {
        int width, height;
        DWORD bits;
        std::string line;  // the mark's call, up to the bitmap object
    };
    const std::vector<Case> cases = {
        {60, 84, 4, "avatar 1 10 I2:91 I2:97 I2:14 I2:14 " + ptr + ":"},       // picture at (-45, -27)
        {160, 200, 64, "avatar 1 10 I2:146 I2:186 I2:14 I2:14 " + ptr + ":"},  // picture at (5, 5)
        {60, 84, 0, "avatar 1 10 I2:0 I2:0 I2:14 I2:14 " + ptr + ":0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        frame.ShowStateMark(c.bits);
        frame.SetSizeMode(0, 0, 0, c.width, c.height);  // a move shows the kept mark again
        const std::vector<std::string> calls = log_.TakeCalls();
        ASSERT_FALSE(calls.empty());
        const std::string& last = calls.back();
        EXPECT_EQ(last.substr(0, c.line.size()), c.line);
        if (c.bits) {
            EXPECT_NE(last.substr(c.line.size()), "0");
        } else {
            EXPECT_EQ(last, c.line);
        }
    }
}

TEST_F(AvatarFrame, ShowAvatarDrawsThePictureIntoTheDeviceContext)
{
    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.Create("carol", 1, &host_, 1, 0));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    RECT all = {0, 0, 100, 100};
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    CDC* wrapper = CDC::FromHandle(dc);
    log_.Take();
    EXPECT_EQ(frame.ShowAvatar(wrapper, 10, 20, 60, 54), 1);
    // The handle arrives whole (a 64-bit integer on x86-64), with the picture part's offsets.
    const std::string handle = std::string(kPointerType) + ":" + std::to_string(reinterpret_cast<INT_PTR>(dc));
    EXPECT_EQ(log_.TakeCalls(),
              std::vector<std::string>{"avatar 1 23 " + handle + " I4:10 I4:20 I4:45 I4:27 I4:60 I4:54 I4:0 I4:0"});
    const COLORREF key = GetPixel(dc, 0, 0);
    EXPECT_EQ(GetPixel(dc, 9, 19), key);  // outside: still magenta
    EXPECT_EQ(GetPixel(dc, 70, 74), key);
    EXPECT_NE(GetPixel(dc, 10, 20), key);  // the picture's corner
    EXPECT_NE(GetPixel(dc, 69, 73), key);
    EXPECT_EQ(frame.ShowAvatar2(wrapper, 0, 0, 0, 0), 1);
    EXPECT_EQ(log_.TakeCalls(),
              std::vector<std::string>{"avatar 1 24 " + handle + " I4:0 I4:0 I4:39 I4:26 I4:0 I4:0 I4:0 I4:0"});
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(AvatarFrame, StartOncePicturePartAndTheOtherCalls)
{
    CAvatarFrameWnd frame;
    ASSERT_TRUE(frame.Create("dan", 1, &host_, 1, 0));
    frame.SetSizeMode(0, 0, 0, 60, 84);
    log_.Take();
    frame.StartOnce();
    frame.StartOnce();
    frame.ShowPicturePart();
    frame.CallAvatar38();
    frame.CallAvatar39(1, 2, 3);
    frame.CallAvatar40("a", "b", "c");
    EXPECT_EQ(log_.TakeCalls(),
              (std::vector<std::string>{"avatar 1 19", "avatar 1 18 I4:45 I4:27 I4:60 I4:84", "avatar 1 38",
                                        "avatar 1 39 I4:1 I4:2 I4:3", "avatar 1 40 BSTR:\"a\" BSTR:\"b\" BSTR:\"c\""}));
    // Destroyed with its frame: the control lets go of every reference.
}
