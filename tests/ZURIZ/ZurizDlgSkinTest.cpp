// The main dialog's skin loader: on the built package in a dialog window of template 103
// (everything read, no record, the window's shape, the buttons' places and sizes, the chat
// panel and item bar moved), and zuriz_skin_child run beside broken packages (exit code,
// records byte for byte, box text).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameImages.h"
#include "GameResources.h"
#include "GameLog.h"
#include "IniFile.h"
#include "MainDialogFixture.h"
#include "PackFile.h"
#include "RunProgram.h"
#include "SkinTestPackage.h"
#include "SkinValues.h"
#include "TempFolder.h"
#include "TestLog.h"
#include "TestProgram.h"
#include "ZurizDlg.h"

namespace {

// The text comes from the module set as the resource handle, so the tests call UseGameResources
// first. An id that is not found leaves the zeroed buffer, and so an empty string; a text longer
// than 511 characters is cut.
std::string ResourceText(UINT id)
{
    char text[512] = {};
    LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
    return text;
}

// Each call reads the package again and hands back a fresh list, so a test can leave out or
// replace entries without touching another test's.
skintest::Entries BuiltEntries() { return skintest::ReadPackage(BuiltPackage()); }
using skintest::EntryText;

}  // namespace

TEST(ZurizDlgSkin, TheBuiltPackageShapesAndFillsTheWindowWithoutARecord)
{
    ASSERT_TRUE(UseGameResources());
    // The places expected below are read from the package's own Skin.ini, not written here, so
    // moving a button in the skin needs no change to this test. Only the 800 x 600 size is fixed.
    const skintest::Entries entries = BuiltEntries();
    ASSERT_FALSE(entries.empty());
    const std::string iniText = EntryText(entries, "Skin.ini");
    CIniFile ini;
    ASSERT_TRUE(ini.LoadFromMemory(iniText.data(), iniText.size()));

    // The window has to exist before the skin is loaded: its region, its size and its child
    // controls are read back through m_hWnd.
    PlainMainDialog dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    // The log may already hold records of earlier tests, so its size is taken first and only what
    // the load adds is compared.
    const long logBefore = ErrorLogSize();
    EXPECT_TRUE(dialog.LoadSkinFrom(BuiltPackage().c_str()));
    EXPECT_EQ(ErrorLogSince(logBefore), "");
    EXPECT_EQ(dialog.TitleHeight(), ini.GetInt("Position", "TitleBar", -1));

    // The back buffer starts as the background.
    const CKOMemBitmap& background = dialog.Background();
    const CKOMemBitmap& buffer = dialog.BackBuffer();
    // These stop the test rather than just fail: the memcmp and the pixel loops below run over 600
    // rows of 800 pixels and would read outside a smaller or missing picture.
    ASSERT_EQ(background.GetWidth(), 800);
    ASSERT_EQ(background.GetHeight(), 600);
    ASSERT_EQ(buffer.GetWidth(), 800);
    ASSERT_EQ(buffer.GetHeight(), 600);
    EXPECT_EQ(std::memcmp(background.GetBits(), buffer.GetBits(), size_t(background.GetStride()) * 600), 0);

    // The shape leaves out every pixel of the corner's colour, wherever it is, and only those.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that already exists, which is why an empty one is made
    // first. It returns ERROR when the window has no region.
    ASSERT_NE(GetWindowRgn(dialog.m_hWnd, shape), ERROR);
    const WORD corner = background.GetPixel565(0, 0);
    int cut = 0, wrong = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool isCorner = background.GetPixel565(x, y) == corner;
            cut += isCorner;
            // A pixel is wrong when both answers agree: a corner-coloured one inside the region
            // (true, true) or another colour outside it (false, false). A corner-coloured pixel
            // outside gives true against false and adds nothing.
            wrong += isCorner == bool(PtInRegion(shape, x, y));
        }
    DeleteObject(shape);
    EXPECT_GT(cut, 0);
    EXPECT_EQ(wrong, 0);

    // Each button at its spec's point, one frame of its strip in size.
    for (int i = 0; i < CZurizDlg::kButtonCount; ++i) {
        const CZurizDlg::ButtonInfo& info = CZurizDlg::kButtons[i];
        char value[MAX_PATH] = {}, name[MAX_PATH] = {};
        ini.GetString("Button", info.key, "", value, sizeof value);
        RECT spec = {};
        // The value holds an image name and numbers. The name picks the package entry, and only
        // left and top of the rectangle are used; the size comes from the decoded strip.
        SplitImageSpec(value, name, sizeof name, &spec, ',');
        const std::string bytes = EntryText(entries, name);
        CKOMemBitmap strip;
        ASSERT_TRUE(LoadImageFromBytes(&strip, bytes.data(), int(bytes.size()), "test", 0)) << info.key;
        // The strip holds four frames side by side. With a strip 200 wide and 30 high at left 10,
        // top 20, the button must cover 10, 20, 60, 50.
        const RECT expected = {spec.left, spec.top, spec.left + strip.GetWidth() / 4, spec.top + strip.GetHeight()};
        const RECT& got = dialog.GetButton(CZurizDlg::Button(i)).Rect();
        EXPECT_TRUE(EqualRect(&got, &expected))
            << info.key << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }

    // The chat panel and the item bar at their places.
    for (const auto& [item, key] : {std::pair{4003, "KOChat"}, std::pair{4062, "propbar"}}) {
        char value[MAX_PATH] = {};
        ini.GetString("Position", key, "", value, sizeof value);
        RECT expected = {};
        // All four numbers must be there, since they are compared as left, top, right and bottom;
        // with fewer, the rectangle would not be the skin's.
        ASSERT_EQ(ParseIntList(value, &expected, ','), 4) << key;
        RECT got = {};
        GetWindowRect(GetDlgItem(dialog.m_hWnd, item), &got);
        // GetWindowRect answers in screen coordinates, while the skin's places count from the
        // dialog's client area. The rectangle is converted as two points, its top left and bottom
        // right corners.
        MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&got), 2);
        EXPECT_TRUE(EqualRect(&got, &expected)) << key;
    }
    dialog.DestroyWindow();
}

namespace {

// What a record must say, apart from its time, which differs from run to run and is taken from the
// log itself.
struct Record {
    std::string description, source;
    int line;
    std::string function;
};

// The log's records as the writer makes them, at the times the log shows.
std::string ExpectedLog(const std::string& log, const std::vector<Record>& records)
{
    // The result is compared with the whole log, so a record too many fails as well: the log is
    // then longer than this text. With no records expected the result is empty, and so must the
    // log be.
    std::string expected;
    size_t at = 0;
    for (const Record& r : records) {
        const size_t date = log.find("日期: ", at);
        if (date == std::string::npos)
            return expected + "(fewer records than expected)";
        LogTime time = {};
        std::sscanf(log.c_str() + date + std::strlen("日期: "), "%d-%d-%d %d:%d:%d", &time.year, &time.month, &time.day,
                    &time.hour, &time.minute, &time.second);
        // One byte past this marker is enough for the next search to find the following record's
        // date and not the same one again.
        at = date + 1;
        char text[kErrorLogRecordSize];
        const size_t n =
            FormatErrorLogAt(text, time, r.description.c_str(), r.source.c_str(), r.line, r.function.c_str());
        expected.append(text, n);
    }
    return expected;
}

// Lists subfolders as well as files, without the two dot entries. A folder that cannot be searched
// gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first entry, so it is handled before the next one
    // is asked for.
    do {
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

using skintest::Replaced;

// Skin.ini without one section.
std::string WithoutSection(const std::string& ini, const std::string& section)
{
    const size_t start = ini.find("[" + section + "]");
    if (start == std::string::npos)
        return ini;
    // The section ends at the line break before the next bracket, and the 2 skips that break. From
    // "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]", dropping B leaves "[A]\r\nx=1\r\n[C]". A last section is
    // cut to the end of the text, and an absent one leaves the text unchanged.
    const size_t end = ini.find("\r\n[", start);
    return ini.substr(0, start) + (end == std::string::npos ? "" : ini.substr(end + 2));
}

// One way to break the skin and what the child must then do. Without a package, the first entry of
// replaced gives the raw bytes of the file, its name being ignored; if replaced is empty too,
// there is no file at all.
struct BrokenCase {
    const char* what;
    bool package;  // whether skin\stand.kor is a package made of the built one's entries
    std::vector<std::string> removed;
    skintest::Entries replaced;  // or added
    int exitCode;
    std::vector<Record> records;
    std::string box;  // the box's text, or none
};

}  // namespace

TEST(ZurizDlgSkin, ABrokenPackageEndsTheProgramWithItsRecordOrGoesOn)
{
    ASSERT_TRUE(UseGameResources());
    const skintest::Entries built = BuiltEntries();
    ASSERT_FALSE(built.empty());
    const std::string ini = EntryText(built, "Skin.ini");
    // Builds the text the child is expected to leave in box.txt: string 57785 used as the format
    // for the missing thing's name, then string 57787, each followed by a line break.
    const auto box = [](const std::string& name) {
        char text[512];
        std::snprintf(text, sizeof text, ResourceText(57785).c_str(), name.c_str());
        return std::string(text) + "\n" + ResourceText(57787) + "\n";
    };
    // The cases fall into two kinds: a fatal one ends with code 20, one record and a box, and one
    // that goes on ends with 0 and no box. The numbers in the records are part of the compared
    // text, so they must change together with those the program logs.
    const std::vector<BrokenCase> cases = {
        {"no package", false, {}, {}, 20, {{"skin\\stand.kor", "ZurizDlg", 1731, ""}}, box("skin\\stand.kor")},
        {"a file that is no package",
         false,
         {},
         {{"", skintest::Bytes("KOS? not at all")}},
         20,
         {{"skin\\stand.kor", "ZurizDlg", 1731, ""}},
         box("skin\\stand.kor")},
        {"no Skin.ini", true, {"Skin.ini"}, {}, 20, {{"Skin.ini", "ZurizDlg", 1737, ""}}, box("Skin.ini")},
        {"no background entry", true, {"back.bmp"}, {}, 20, {{"back.bmp", "ZurizDlg", 1762, ""}}, box("back.bmp")},
        {"an undecodable background goes on",
         true,
         {},
         {{"back.bmp", skintest::Bytes("no picture at all")}},
         0,
         {{"load image error", "ZurizDlg", 1764, ""}, {"load image error", "ZurizDlg", 1765, ""}},
         ""},
        {"a missing button entry",
         true,
         {"btn_quit.bmp"},
         {},
         20,
         {{"btn_quit.bmp", "ZurizDlg", 1953, ""}},
         box("btn_quit.bmp")},
        {"no [Button] section ends at the first button",
         true,
         {},
         {{"Skin.ini", skintest::Bytes(WithoutSection(ini, "Button"))}},
         20,
         {{"", "ZurizDlg", 1841, ""}},
         box("")},
        {"a JPEG own-status animation stays empty without a word",
         true,
         {},
         {{"Skin.ini", skintest::Bytes(Replaced(ini, "TagGif0=tag0.gif", "TagGif0=tag0.jpg"))},
          {"tag0.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}}},
         0,
         {},
         ""},
        {"a rectangle of three numbers is logged and read with a zero",
         true,
         {},
         {{"Skin.ini", skintest::Bytes(Replaced(ini, "GameWind2=516,32,276,128", "GameWind2=516,32,276"))}},
         0,
         {{"DG_ERROR", "stdafx", 221, "VC.Net?"}},
         ""},
    };
    for (const BrokenCase& c : cases) {
        // A new folder for each case keeps the log, the box text and the skin of one run from
        // being read as the next one's.
        TempFolder folder;
        for (const char* file : {"zuriz_skin_child.exe", "Zuriz_Res.dll", "KOCompress.dll", "KOGIFTGA.dll"})
            ASSERT_TRUE(folder.CopyIn(TestBinFolder() + "\\" + file, file)) << file;
        ASSERT_TRUE(CreateDirectoryA((folder / "skin").c_str(), nullptr));
        // Not a package at all: its bytes stand in the package's place.
        const std::string notPackage = !c.package && !c.replaced.empty()
                                           ? std::string(c.replaced[0].second.begin(), c.replaced[0].second.end())
                                           : "";
        if (!notPackage.empty()) {
            FILE* f = std::fopen((folder / "skin\\stand.kor").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(notPackage.data(), 1, notPackage.size(), f);
            std::fclose(f);
        }
        if (c.package) {
            skintest::Entries entries;
            for (const auto& entry : built) {
                bool drop = false;
                for (const std::string& name : c.removed) drop |= name == entry.first;
                // A replaced entry is dropped here and its new version added after the loop, so no
                // name stands twice. A name the built package lacks, such as tag0.jpg, drops
                // nothing and is simply added.
                for (const auto& replacement : c.replaced) drop |= replacement.first == entry.first;
                if (!drop)
                    entries.push_back(entry);
            }
            for (const auto& replacement : c.replaced) entries.push_back(replacement);
            ASSERT_TRUE(skintest::WritePackage(folder / "skin\\stand.kor", entries)) << c.what;
        }
        EXPECT_EQ(RunProgram(folder / "zuriz_skin_child.exe", {}), c.exitCode) << c.what;
        // The log serves twice, as the source of the records' times and as the text compared;
        // everything but the times must therefore match what the case lists.
        const std::string log = ReadFileText(folder / "dglog.txt");
        EXPECT_EQ(log, ExpectedLog(log, c.records)) << c.what;
        EXPECT_EQ(ReadFileText(folder / "box.txt"), c.box) << c.what;
        if (!c.package) {
            // The game only reads its skin: nothing was created or rewritten.
            EXPECT_EQ(ReadFileText(folder / "skin\\stand.kor"), notPackage) << c.what;
            // The vector is built from a count and a value: no names when no file was written, one
            // "stand.kor" otherwise.
            EXPECT_EQ(FilesIn(folder / "skin"), std::vector<std::string>(notPackage.empty() ? 0 : 1, "stand.kor"))
                << c.what;
        }
    }
}

// A fatal end leaves no switched display behind: the 800 x 600 mode and the colour depth go
// back before the program ends, as at a normal end.
TEST(ZurizDlgSkin, AFatalEndGivesTheDisplayBack)
{
    ASSERT_TRUE(UseGameResources());
    TempFolder folder;
    for (const char* file : {"zuriz_skin_child.exe", "Zuriz_Res.dll", "KOCompress.dll", "KOGIFTGA.dll"})
        ASSERT_TRUE(folder.CopyIn(TestBinFolder() + "\\" + file, file)) << file;
    // No skin package at all: the loader's fatal message ends the program.
    EXPECT_EQ(RunProgram(folder / "zuriz_skin_child.exe", {"--display-switched"}), 20);
    // Some box text shows that the run ended through the fatal message and not in another way.
    EXPECT_NE(ReadFileText(folder / "box.txt"), "");
    // The whole file is compared, so the order counts, restore before the mode, and neither may
    // happen twice.
    EXPECT_EQ(ReadFileText(folder / "display.txt"), "restore\nmode 1024 768 24\n");
}

TEST(ZurizDlgSkin, AnUndecodableBackgroundLeavesAWindowSizedBackBufferToComposeIn)
{
    // The same broken background as in the child's case, but loaded in this process, where the
    // bitmaps and the window can be looked at afterwards.
    skintest::Entries entries;
    for (auto& entry : BuiltEntries())
        if (entry.first != "back.bmp")
            entries.push_back(entry);
    entries.push_back({"back.bmp", skintest::Bytes("no picture at all")});
    TempFolder folder;
    ASSERT_TRUE(skintest::WritePackage(folder / "stand.kor", entries));
    ASSERT_TRUE(UseGameResources());
    PlainMainDialog dialog;
    ASSERT_TRUE(dialog.Create(CZurizDlg::kTemplateId, nullptr));
    const long logBefore = ErrorLogSize();
    EXPECT_TRUE(dialog.LoadSkinFrom((folder / "stand.kor").c_str()));
    const std::string log = ErrorLogSince(logBefore);
    // Only these two records are looked for, by the number each carries; the rest of the log is
    // shown if one is absent.
    EXPECT_NE(log.find("行数: 1764"), std::string::npos) << log;
    EXPECT_NE(log.find("行数: 1765"), std::string::npos) << log;
    EXPECT_EQ(dialog.Background().GetBits(), nullptr);
    // The background has no pixels to take a size from, yet the back buffer must still be 800 x
    // 600, or frames would have nothing to be composed in.
    EXPECT_EQ(dialog.BackBuffer().GetWidth(), 800);
    EXPECT_EQ(dialog.BackBuffer().GetHeight(), 600);
    // A real region is passed because a null handle would also give ERROR, and the check would
    // then prove nothing about the window.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(dialog.m_hWnd, shape), ERROR);  // no picture, no shape: the window stays whole
    DeleteObject(shape);
    dialog.DestroyWindow();
}
