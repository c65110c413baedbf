// Icon, cursor and resource utilities against the test resource module: .ico bytes in and
// out, appending, grey and bitmap icons, icon-group extraction, resource copies, cursors.
#include "IconUtils.h"

#include "ClassLib.h"
#include "TempFolder.h"
#include "TestProgram.h"
#include "TestResources.h"
#include "resources/TestRes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

struct Icon {
    HICON h;
    explicit Icon(HICON icon) : h(icon) {}
    ~Icon()
    {
        if (h)
            ::DestroyIcon(h);
    }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
};

Bytes ResourceData(UINT id)
{
    HMODULE m = TestResourceModule();
    HRSRC found = ::FindResourceA(m, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!found)
        return {};
    auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(m, found)));
    return Bytes(data, data + ::SizeofResource(m, found));
}

uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(const Bytes& b, size_t at) { return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16; }

// The icon drawn over a plain background, as 32-bit pixels.
std::vector<uint32_t> Render(HICON icon, COLORREF background, int size = 32)
{
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, section);
    HBRUSH brush = ::CreateSolidBrush(background);
    RECT r = {0, 0, size, size};
    ::FillRect(dc, &r, brush);
    ::DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size * size);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::DeleteDC(dc);
    ::DeleteObject(section);
    return pixels;
}

int Red(uint32_t p) { return int(p >> 16 & 0xFF); }
int Green(uint32_t p) { return int(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }

class IconUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, TestResourceModule());
        one = ResourceData(IDR_ONE_FILE);
        two = ResourceData(IDR_TWO_FILE);
        ASSERT_FALSE(one.empty());
        ASSERT_FALSE(two.empty());
    }
    Bytes one, two;
    const TempFolder folder;
};

TEST_F(IconUtils, IcoDataGivesAnIconOnlyWhenSound)
{
    Icon icon(CreateIconFromIcoData(one.data(), DWORD(one.size())));
    ASSERT_NE(nullptr, icon.h);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(icon.h, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(16u, info.xHotspot);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);

    auto broken = [&](auto change) {
        Bytes b = one;
        change(b);
        return CreateIconFromIcoData(b.data(), DWORD(b.size()));
    };
    EXPECT_EQ(nullptr, CreateIconFromIcoData(nullptr, 100));
    EXPECT_EQ(nullptr, CreateIconFromIcoData(one.data(), 5));
    EXPECT_EQ(nullptr, broken([](Bytes& b) { b[2] = 2; }));                 // a cursor file
    EXPECT_EQ(nullptr, broken([](Bytes& b) { b[0] = 1; }));                 // reserved not 0
    EXPECT_EQ(nullptr, broken([](Bytes& b) { b[4] = 0; }));                 // no images
    EXPECT_EQ(nullptr, broken([](Bytes& b) { b.resize(b.size() - 10); }));  // image cut short
    EXPECT_EQ(nullptr, broken([](Bytes& b) {
                  b[18] = 0xFF;
                  b[19] = 0x7F;
              }));                                                 // image offset far outside
    EXPECT_EQ(nullptr, CreateIconFromIcoData(one.data(), 6 + 8));  // directory cut short
}

// The written file's layout, checked against its own header; returns the image's byte count.
uint32_t CheckOneImageFile(const Bytes& file)
{
    EXPECT_GE(file.size(), 22u + 40u);
    if (file.size() < 62)
        return 0;
    EXPECT_EQ(0, U16(file, 0));
    EXPECT_EQ(1, U16(file, 2));
    EXPECT_EQ(1, U16(file, 4));
    EXPECT_EQ(32, file[6]);
    EXPECT_EQ(32, file[7]);
    uint32_t bytes = U32(file, 14);
    EXPECT_EQ(22u, U32(file, 18));
    EXPECT_EQ(file.size(), 22u + bytes);
    EXPECT_EQ(40u, U32(file, 22));
    EXPECT_EQ(64, int32_t(U32(file, 30)));  // height doubled
    uint16_t bitCount = U16(file, 36);
    uint32_t colours = U32(file, 54) ? U32(file, 54) : (bitCount <= 8 ? 1u << bitCount : 0);
    uint32_t colourRow = (32 * bitCount + 31) / 32 * 4;
    EXPECT_EQ(40 + 4 * colours + colourRow * 32 + 4 * 32, bytes);
    if (bitCount == 4) {
        EXPECT_EQ(744u, bytes);
    }
    return bytes;
}

TEST_F(IconUtils, WrittenIconFileRoundTrips)
{
    Icon icon(CreateIconFromIcoData(one.data(), DWORD(one.size())));
    ASSERT_NE(nullptr, icon.h);
    std::string path = folder / "written.ico";
    ASSERT_TRUE(WriteIconFile(icon.h, path.c_str()));
    Bytes file = ReadFileData(path);
    CheckOneImageFile(file);

    Icon again(CreateIconFromIcoData(file.data(), DWORD(file.size())));
    ASSERT_NE(nullptr, again.h);
    for (COLORREF background : {RGB(0, 0, 0), RGB(255, 255, 255)})
        EXPECT_EQ(Render(icon.h, background), Render(again.h, background));
    EXPECT_FALSE(WriteIconFile(nullptr, path.c_str()));
    EXPECT_FALSE(WriteIconFile(icon.h, "Z:\\no\\such\\folder\\x.ico"));
}

TEST_F(IconUtils, AppendingAddsAnImageAndKeepsTheOldOnes)
{
    Icon first(CreateIconFromIcoData(one.data(), DWORD(one.size())));
    Icon second(CreateIconFromIcoData(two.data() + 0, DWORD(two.size())));  // its first image: 16 x 16
    ASSERT_NE(nullptr, first.h);
    ASSERT_NE(nullptr, second.h);
    std::string written = folder / "plain.ico", appended = folder / "appended.ico";

    // Appending to a missing file writes what WriteIconFile writes.
    ASSERT_TRUE(WriteIconFile(first.h, written.c_str()));
    ASSERT_TRUE(SaveIconToFile(first.h, appended.c_str(), TRUE));
    Bytes before = ReadFileData(appended);
    EXPECT_EQ(ReadFileData(written), before);

    ASSERT_TRUE(SaveIconToFile(second.h, appended.c_str(), TRUE));
    Bytes after = ReadFileData(appended);
    ASSERT_GT(after.size(), before.size() + 16);
    EXPECT_EQ(2, U16(after, 4));
    uint32_t firstBytes = U32(after, 14), firstOffset = U32(after, 18);
    uint32_t secondBytes = U32(after, 30), secondOffset = U32(after, 34);
    EXPECT_EQ(38u, firstOffset);  // moved by the new entry
    EXPECT_EQ(16, after[22]);     // the new entry: 16 x 16
    EXPECT_EQ(firstOffset + firstBytes, secondOffset);
    EXPECT_EQ(after.size(), size_t(secondOffset) + secondBytes);
    EXPECT_TRUE(std::equal(before.begin() + 22, before.end(), after.begin() + 38));  // the old image, unchanged
    Icon reread(CreateIconFromIcoData(after.data(), DWORD(after.size())));
    ASSERT_NE(nullptr, reread.h);
    EXPECT_EQ(Render(first.h, RGB(0, 0, 0)), Render(reread.h, RGB(0, 0, 0)));
}

TEST_F(IconUtils, FailedAppendLeavesTheOldFileWhole)
{
    Icon icon(CreateIconFromIcoData(one.data(), DWORD(one.size())));
    std::string path = folder / "kept.ico";
    const Bytes cases[] = {
        {0, 0, 2, 0, 1, 0, 1, 2, 3, 4},           // a cursor file, not icons
        {0, 0, 1, 0, 9, 0, 1, 2, 3, 4, 5, 6, 7},  // nine entries announced, none there
    };
    for (const Bytes& content : cases) {
        WriteFileData(path, content);
        EXPECT_FALSE(SaveIconToFile(icon.h, path.c_str(), TRUE));
        EXPECT_EQ(content, ReadFileData(path));
    }
    // A file another program holds open without sharing cannot be replaced.
    WriteFileData(path, one);
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(SaveIconToFile(icon.h, path.c_str(), TRUE));
    ::CloseHandle(held);
    EXPECT_EQ(one, ReadFileData(path));
}

TEST_F(IconUtils, GreyIconKeepsShapeAndBlack)
{
    Icon icon(CreateIconFromIcoData(one.data(), DWORD(one.size())));
    Icon grey(CreateGrayIcon(icon.h));
    ASSERT_NE(nullptr, grey.h);
    std::vector<uint32_t> colour = Render(icon.h, RGB(0, 0, 255)), shown = Render(grey.h, RGB(0, 0, 255));
    EXPECT_EQ(0x0000FFu, shown[0] & 0xFFFFFF);  // the transparent corner shows the background
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i % 32 < 4 && i / 32 < 4)
            continue;
        uint32_t p = shown[i];
        ASSERT_TRUE(Red(p) == Green(p) && Green(p) == Blue(p)) << i;
        int c = int(colour[i]);
        int expected = int(0.587 * Green(uint32_t(c)) + 0.114 * Blue(uint32_t(c)) + 0.299 * Red(uint32_t(c)));
        ASSERT_NEAR(expected, Red(p), 8) << i;
    }
    EXPECT_EQ(nullptr, CreateGrayIcon(nullptr));
}

HBITMAP Make565(int width, int height, void** bits)
{
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } info = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
    return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST_F(IconUtils, BitmapIconMakesTheCornerColourTransparent)
{
    void* bits = nullptr;
    HBITMAP bitmap = Make565(32, 32, &bits);
    ASSERT_NE(nullptr, bitmap);
    auto* p = static_cast<uint16_t*>(bits);
    for (int i = 0; i < 32 * 32; ++i) p[i] = 0xF81F;  // magenta: the key
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) p[y * 32 + x] = 0xF800;  // red
    Icon icon(CreateIconFromBitmap16(bitmap));
    ASSERT_NE(nullptr, icon.h);
    std::vector<uint32_t> shown = Render(icon.h, RGB(0, 255, 0));
    EXPECT_EQ(0x00FF00u, shown[0] & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, shown[31 * 32 + 31] & 0xFFFFFF);
    EXPECT_GT(Red(shown[16 * 32 + 16]), 240);
    EXPECT_EQ(0, Green(shown[16 * 32 + 16]));
    ::DeleteObject(bitmap);

    // A screen-compatible bitmap of a 16-bit desktop is RGB555 under Wine; its key still holds.
    HDC screen = ::GetDC(nullptr);
    HBITMAP compatible = ::CreateCompatibleBitmap(screen, 16, 16);
    bool screen16 = ::GetDeviceCaps(screen, BITSPIXEL) == 16;
    {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, compatible);
        RECT all = {0, 0, 16, 16}, inner = {4, 4, 12, 12};
        HBRUSH key = ::CreateSolidBrush(RGB(255, 0, 255)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
        ::FillRect(dc, &all, key);
        ::FillRect(dc, &inner, blue);
        ::SelectObject(dc, old);
        ::DeleteObject(key);
        ::DeleteObject(blue);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(nullptr, screen);
    Icon fromScreen(CreateIconFromBitmap16(compatible));
    EXPECT_EQ(screen16, fromScreen.h != nullptr);
    if (fromScreen.h) {
        std::vector<uint32_t> small = Render(fromScreen.h, RGB(0, 255, 0), 16);
        EXPECT_EQ(0x00FF00u, small[0] & 0xFFFFFF);
        EXPECT_GT(Blue(small[8 * 16 + 8]), 240);
    }
    ::DeleteObject(compatible);

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP deep = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(nullptr, CreateIconFromBitmap16(deep));
    ::DeleteObject(deep);
    EXPECT_EQ(nullptr, CreateIconFromBitmap16(nullptr));
}

TEST_F(IconUtils, IconGroupsAreExtractedAsTheFilesTheyCameFrom)
{
    std::string module = TestBinFolder() + "\\classlib_testres.dll", out = folder / "extracted.ico";
    ASSERT_TRUE(ExtractIconGroupToFile(module.c_str(), MAKEINTRESOURCEA(IDI_TWO), out.c_str()));
    EXPECT_EQ(two, ReadFileData(out));
    ASSERT_TRUE(ExtractIconToFile(module.c_str(), 0, out.c_str()));  // groups in id order
    EXPECT_EQ(one, ReadFileData(out));
    ASSERT_TRUE(ExtractIconToFile(module.c_str(), 1, out.c_str()));
    EXPECT_EQ(two, ReadFileData(out));

    EXPECT_FALSE(ExtractIconToFile(module.c_str(), 2, out.c_str()));  // one past the groups
    EXPECT_FALSE(ExtractIconToFile(module.c_str(), -1, out.c_str()));
    EXPECT_FALSE(ExtractIconToFile(nullptr, 0, out.c_str()));
    EXPECT_FALSE(ExtractIconToFile("no_such_module.dll", 0, out.c_str()));
    EXPECT_FALSE(ExtractIconGroupToFile(module.c_str(), MAKEINTRESOURCEA(999), out.c_str()));
}

TEST_F(IconUtils, ResourceNamesAreCollectedAsIdsOrCopies)
{
    CResourceNameList names;
    char text[] = "NAMED";
    EXPECT_TRUE(CollectResourceName(nullptr, nullptr, MAKEINTRESOURCEA(7), LONG_PTR(&names)));
    EXPECT_TRUE(CollectResourceName(nullptr, nullptr, text, LONG_PTR(&names)));
    EXPECT_TRUE(CollectResourceName(nullptr, nullptr, text, 0));  // no list: ignored
    ASSERT_EQ(2, names.GetCount());
    EXPECT_EQ(MAKEINTRESOURCEA(7), names.GetHead());
    EXPECT_NE(text, names.GetTail());
    EXPECT_STREQ("NAMED", names.GetTail());
    FreeResourceNames(names);
    EXPECT_TRUE(names.IsEmpty());
}

TEST_F(IconUtils, ResourceCopiesBelongToTheCaller)
{
    HMODULE m = TestResourceModule();
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(5u, LoadResourceCopy(&out, m, MAKEINTRESOURCEA(IDS_HELLO), TRUE, 0));
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("Hello", static_cast<char*>(out));
    std::free(out);
    EXPECT_EQ(0u, LoadResourceCopy(&out, m, MAKEINTRESOURCEA(9999), TRUE, 0));
    EXPECT_EQ(nullptr, out);

    WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    DWORD size = LoadResourceCopy(&out, m, MAKEINTRESOURCEA(IDD_SMALL), FALSE, english);
    EXPECT_GT(size, 20u);
    std::free(out);
    EXPECT_EQ(0u, LoadResourceCopy(&out, m, MAKEINTRESOURCEA(9999), FALSE, english));
    EXPECT_EQ(nullptr, out);

    // A dialog from the copied template, as the skin manager makes its dialogs.
    ASSERT_EQ(size, LoadDialogResource(&out, m, MAKEINTRESOURCEA(IDD_SMALL)));
    CDialog dialog;
    EXPECT_TRUE(dialog.CreateIndirect(out));
    std::free(out);
    EXPECT_NE(nullptr, dialog.GetDlgItem(IDOK));
    dialog.DestroyWindow();
    EXPECT_EQ(0u, LoadDialogResource(&out, m, MAKEINTRESOURCEA(9999)));
    EXPECT_EQ(nullptr, out);
}

TEST_F(IconUtils, AnimatedCursorComesFromTheResourceModule)
{
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(TestResourceModule());
    HCURSOR cursor = LoadAnimatedCursor(IDR_BUSY);
    HCURSOR missing = LoadAnimatedCursor(9999);
    AfxSetResourceHandle(previous);
    EXPECT_EQ(nullptr, missing);
    ASSERT_NE(nullptr, cursor);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(16u, info.xHotspot);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyCursor(cursor);
}

}  // namespace
