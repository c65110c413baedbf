// The owner-drawn menu: the look's inputs (version classes, the theme value), loading a menu
// resource and a cut one, the toolbar reader, mnemonics, the class image list shared by menus
// and its triples, removing and the text family, both drawers by pixels, measuring; and the
// button's drop-down menu driven by posted keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CODButton.h"
#include "LinkOpener.h"
#include "MenuTestRes.h"
#include "MessagePump.h"
#include "MzMenu.h"
#include "PixelCanvas.h"
#include "TestColours.h"
#include "TextHost.h"

namespace {

// The first argument alone names the family: its top bit set means the 9x line, clear means NT.
// The version numbers then pick the class, so 4.0 gives 2 with the bit and 5 without it. NT
// versions outside the 4.0, 5.0 and 5.1 rows share class 1, whether older (3.51) or newer (5.2,
// 10.0).
TEST(MzMenu, VersionClassesOfPlatforms)
{
    struct Case {
        bool nineX;
        DWORD major, minor;
        int expected;
    } cases[] = {
        {true, 3, 95, 0}, {true, 4, 0, 2},  {true, 4, 10, 3}, {true, 4, 90, 4}, {false, 3, 51, 1}, {false, 4, 0, 5},
        {false, 5, 0, 6}, {false, 5, 1, 7}, {false, 5, 2, 1}, {false, 6, 1, 1}, {false, 10, 0, 1},
    };
    for (const Case& c : cases) {
        OSVERSIONINFOA info = {};
        // The platform field of the record stays zero for the 9x rows too, so a class that is
        // right for them must come from the first argument.
        info.dwOSVersionInfoSize = sizeof info;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        EXPECT_EQ(MzMenu::VersionClassOf(c.nineX ? 0x80000000u : 0, &info), c.expected) << c.major << "." << c.minor;
    }
    // Without a version record the top bit still decides: 2 is the class of 9x 4.0, and 1 the
    // class of the NT versions with no class of their own.
    EXPECT_EQ(MzMenu::VersionClassOf(0x80000000u, nullptr), 2);
    EXPECT_EQ(MzMenu::VersionClassOf(0, nullptr), 1);
    EXPECT_EQ(MzMenu::GetVersionClass(), 1) << "Wine reports a later NT";
    EXPECT_FALSE(MzMenu::IsXPLook());
}

// The current user's theme value while it lives; the key is removed again after.
class ThemeValue {
public:
    // Writes exactly size bytes as the key's unnamed value. The size decides whether a terminator
    // is stored: sizeof of a char array counts its NUL, while std::string::size() does not.
    ThemeValue(const char* data, DWORD size)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), size);
    }
    ~ThemeValue()
    {
        // The handle is closed before the key is deleted. Each test text lives in its own block,
        // so one value is gone before the next is written.
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    }

private:
    static constexpr const char* kKey = "Software\\Microsoft\\Plus!\\Themes\\Current";
    HKEY key = nullptr;
};

TEST(MzMenu, ClassicThemeFromTheRegistry)
{
    // This has to run before any ThemeValue exists, and it counts on the user running the tests
    // having no such value.
    EXPECT_FALSE(MzMenu::ReadClassicTheme()) << "no theme key";
    {
        // The name is in capitals here and in mixed case further down, and both must match: the
        // comparison ignores case and looks at the end of the path.
        const char classic[] = "C:\\WINDOWS\\Resources\\Themes\\WINDOWS CLASSIC.theme";
        ThemeValue value(classic, sizeof classic);
        EXPECT_TRUE(MzMenu::ReadClassicTheme());
    }
    {
        const char luna[] = "C:\\WINDOWS\\Resources\\Themes\\Luna.theme";
        ThemeValue value(luna, sizeof luna);
        EXPECT_FALSE(MzMenu::ReadClassicTheme());
    }
    {
        // A value that ends in the name but not in a NUL: read as a whole text, never past it.
        std::string full(259 - 21, 'x');
        // 238 filler characters and the 21 of the name make 259 bytes. Passing size() keeps the
        // terminator out of the registry, so the reader has to end the text itself.
        full += "Windows Classic.theme";
        ThemeValue value(full.data(), DWORD(full.size()));
        EXPECT_TRUE(MzMenu::ReadClassicTheme());
    }
    // The end of the name is not enough without the word before it, and a null name is answered
    // with false.
    EXPECT_FALSE(MzMenu::IsClassicThemeName("classic.theme"));
    EXPECT_FALSE(MzMenu::IsClassicThemeName(nullptr));
}

TEST(MzMenu, LoadMenuMakesABarOfStringsOverOwnerDrawnItems)
{
    MzMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_DROPDOWN));
    EXPECT_TRUE(menu.IsLoadedBar());
    ASSERT_EQ(menu.GetItemCount(), 2);
    for (int p = 0; p < 2; ++p) {
        // 0x410 is MF_BYPOSITION (0x400) with MF_POPUP (0x10). The owner-draw bit 0x100 is absent,
        // in step with the Windows item checked below.
        EXPECT_EQ(menu.GetItem(p)->flags, 0x410u);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoA(menu, UINT(p), TRUE, &info));
        EXPECT_FALSE(info.fType & MFT_OWNERDRAW) << "a plain string at the top";
    }
    // The cast shows that loading wrapped the popup in an MzMenu of its own; a plain CMenu would
    // have no item records to check.
    auto* file = dynamic_cast<MzMenu*>(menu.GetSubMenuAt(0));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(MzMenu::IsKnownPopup(file));
    ASSERT_EQ(file->GetItemCount(), 5);
    // Asked by command, Windows searches the popups below the bar as well, so the bar's handle is
    // enough to reach an item of the first popup.
    EXPECT_TRUE(::GetMenuState(menu, ID_OPEN, MF_BYCOMMAND) & MF_OWNERDRAW);
    // 0x900 is MF_SEPARATOR (0x800) with MF_OWNERDRAW (0x100): separators are drawn by the menu
    // too.
    EXPECT_EQ(file->GetItem(2)->flags, 0x900u) << "the separator";
    EXPECT_EQ(file->GetItem(3)->flags & MF_POPUP, UINT(MF_POPUP));
    EXPECT_TRUE(file->GetItem(0)->text.find(L"&Open") == 0);
    EXPECT_NE(file->GetItem(0)->text.find(L"\tCtrl+O"), std::wstring::npos);
    ASSERT_TRUE(file->InsertItem(1, L"", MF_BYPOSITION, 0));
    // The insert passed just MF_BYPOSITION (0x400). An empty text with command 0 makes a
    // separator, which adds 0x800, and owner drawing adds 0x100, hence 0xD00.
    EXPECT_EQ(file->GetItem(1)->flags, 0xD00u);

    int position = -1;
    // The search goes down through nested popups and returns the menu that holds the command, with
    // the position inside that menu and not in the bar. A failed search returns null and sets the
    // position to -1.
    EXPECT_EQ(menu.FindCommand(ID_DEEP, &position), menu.GetSubMenuByText(L"&More"));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(menu.FindCommand(999, &position), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(menu.FindItemByCommand(ID_CLOSE)->command, UINT_PTR(ID_CLOSE));
    std::wstring text;
    EXPECT_TRUE(menu.GetItemText(ID_ABOUT, text, MF_BYCOMMAND));
    EXPECT_EQ(text, L"&About");

    // The handle is kept to show that a failed load does not replace the menu: the same handle
    // must still be there afterwards.
    const HMENU loaded = menu.GetSafeHmenu();
    EXPECT_FALSE(menu.LoadMenu(4242)) << "no such resource";
    EXPECT_EQ(menu.GetSafeHmenu(), loaded) << "left untouched";

    // A cut template keeps what was whole.
    EXPECT_FALSE(menu.LoadMenu(IDM_CUT));
    // FALSE does not mean unchanged here, unlike for an absent resource: the old bar of two is
    // gone, and one popup with one item stands in its place.
    ASSERT_EQ(menu.GetItemCount(), 1);
    auto* cut = dynamic_cast<MzMenu*>(menu.GetSubMenuAt(0));
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->GetItemCount(), 1);
    EXPECT_EQ(cut->GetItem(0)->command, UINT_PTR(ID_OPEN));
    // Copied while the popup still exists, because DestroyMenu deletes the sub-menus that loading
    // made and the pointer cut may not be used after it.
    const HMENU cutHandle = cut->GetSafeHmenu();
    menu.DestroyMenu();
    EXPECT_FALSE(MzMenu::IsKnownPopup(cutHandle));
}

TEST(MzMenu, ToolbarResourcesAreReadWithinTheirSize)
{
    CToolBar bar;
    ASSERT_TRUE(bar.Create(nullptr));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLS));
    ASSERT_EQ(bar.GetCount(), 4);
    UINT id = 0, style = 0;
    int image = -1;
    bar.GetButtonInfo(2, id, style, image);
    EXPECT_EQ(id, UINT(ID_SAVE));
    // Separators take a button index but no image. Button 1 is a separator, so the button at index
    // 2 has image 1, and ID_CLOSE at index 3 has image 2, as the image lookup at the end of this
    // test confirms.
    EXPECT_EQ(image, 1);
    bar.GetButtonInfo(1, id, style, image);
    EXPECT_EQ(style, TBBS_SEPARATOR);
    EXPECT_EQ(bar.CommandToIndex(ID_CLOSE), 3);
    EXPECT_EQ(bar.GetImageSize().cx, 16);
    // The 16-pixel image plus 7 pixels.
    EXPECT_EQ(bar.GetButtonSize().cx, 23);
    EXPECT_NE(bar.GetBitmap(), nullptr);

    CToolBar cut;
    ASSERT_TRUE(cut.Create(nullptr));
    // As with a cut menu, the result reports failure while the buttons read up to the cut are
    // kept.
    EXPECT_FALSE(cut.LoadToolBar(IDR_CUT_TOOLS));
    EXPECT_EQ(cut.GetCount(), 2) << "the whole buttons before the cut";
    EXPECT_FALSE(cut.LoadToolBar(4243));

    HBITMAP whole = MzMenu::LoadSixteenColourBitmap(IDR_TOOLS);
    EXPECT_NE(whole, nullptr);
    // The bitmap belongs to the caller, who has to delete it.
    DeleteObject(whole);
    EXPECT_EQ(MzMenu::LoadSixteenColourBitmap(IDB_CUT_BITMAP), nullptr) << "its pixels would lie past the resource";

    int index = -1;
    EXPECT_TRUE(MzMenu::GetToolbarImageIndex(ID_CLOSE, IDR_TOOLS, &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(MzMenu::GetToolbarImageIndex(999, IDR_TOOLS, &index));
}

TEST(MzMenu, MnemonicsOfPopupItems)
{
    MzMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_DROPDOWN));
    CMenu* file = menu.GetSubMenuAt(0);
    // The result has the form of a WM_MENUCHAR answer: the high word 2 (MNC_EXECUTE) tells Windows
    // to run the item, and the low word is its position. 0x20004 is therefore the item at position
    // 4, and 0 means no match.
    EXPECT_EQ(MzMenu::FindMnemonic('O', MF_POPUP, file), 0x20000);
    EXPECT_EQ(MzMenu::FindMnemonic('o', MF_POPUP, file), 0x20000);
    EXPECT_EQ(MzMenu::FindMnemonic('C', MF_POPUP, file), 0x20004);
    EXPECT_EQ(MzMenu::FindMnemonic('O', 0, file), 0) << "not a popup's";
    EXPECT_EQ(MzMenu::FindMnemonic('Q', MF_POPUP, file), 0);
    EXPECT_EQ(MzMenu::FindMnemonic('O', MF_POPUP, nullptr), 0);

    // Items added behind the menu's back are taken in first.
    ::AppendMenuA(file->GetSafeHmenu(), MF_STRING, 700, "E&xtra");
    // This call must come before the checks below: it is what gives the new item its record and
    // its owner-draw flag. The item lands at position 5, behind the five that were loaded.
    EXPECT_EQ(MzMenu::FindMnemonic('X', MF_POPUP, file), 0x20005);
    auto* records = dynamic_cast<MzMenu*>(file);
    ASSERT_EQ(records->GetItemCount(), 6);
    EXPECT_EQ(records->GetItem(5)->command, UINT_PTR(700));
    EXPECT_TRUE(::GetMenuState(*file, 700, MF_BYCOMMAND) & MF_OWNERDRAW);
}

// A one-image list of width x height in one colour.
void SolidList(CImageList& list, COLORREF colour, int width = 16, int height = 15)
{
    ASSERT_TRUE(list.Create(width, height, ILC_COLOR32, 1, 1));
    PixelCanvas canvas(width, height);
    const RECT all = {0, 0, width, height};
    canvas.Dc()->FillSolidRect(&all, colour);
    // Made to match the canvas and not the new memory DC, which starts out with a monochrome
    // bitmap and would give a bitmap without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.Hdc(), width, height);
    HDC memory = CreateCompatibleDC(canvas.Hdc());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, canvas.Hdc(), 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before ImageList_Add can read it. The list copies the pixels,
    // so the bitmap is deleted at the end.
    SelectObject(memory, old);
    DeleteDC(memory);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
}

// Draws one image of the shared list on a fresh canvas and reads its middle pixel, away from the
// edges. For the one-colour images used here that pixel stands for the whole image.
COLORREF ClassImageCentre(int index)
{
    PixelCanvas canvas(16, 15);
    ImageList_Draw(*MzMenu::ClassImages(), index, canvas.Hdc(), 0, 0, ILD_NORMAL);
    return canvas.At(8, 7);
}

TEST(MzMenu, ClassImagesAreSharedByCommandAndReplaced)
{
    // The style is shared by all menus and has to be set before the first image is given, because
    // the faded and shadow forms are made for the XP drawer. The end of the test sets it back to 0
    // for the tests that follow.
    MzMenu::SetDrawStyle(1);
    CImageList red, blue;
    SolidList(red, RGB(248, 0, 0));
    SolidList(blue, RGB(0, 0, 248));
    MzMenu first, second;
    ASSERT_TRUE(first.CreatePopupMenu());
    ASSERT_TRUE(second.CreatePopupMenu());
    first.AppendItem(L"One", 0, 901);
    second.AppendItem(L"Two", 0, 901);
    first.SetItemImage(static_cast<LPCWSTR>(nullptr), 901, &red, 0);
    const int k = MzMenu::FindClassImage(901);
    ASSERT_GE(k, 0);
    EXPECT_TRUE(MzMenu::HasClassImageTriple(k)) << "image, faded and shadow under the XP drawer";
    EXPECT_FALSE(MzMenu::HasClassImageTriple(k + 1));
    // The second menu gives another image for the same command, 901. The index k stays as it was
    // and the picture behind it changes, so the first menu shows the new one without being
    // touched.
    second.SetItemImage(static_cast<LPCWSTR>(nullptr), 901, &blue, 0);
    EXPECT_EQ(first.GetItem(0)->classImageIndex, k);
    EXPECT_EQ(second.GetItem(0)->classImageIndex, k);
    EXPECT_EQ(MzMenu::FindClassImage(901), k);
    EXPECT_TRUE(PixelCanvas::Near(ClassImageCentre(k), RGB(0, 0, 248))) << "the later image replaces it for both";

    // A bitmap id names a toolbar: appended and inserted items take the command's button.
    MzMenu third;
    ASSERT_TRUE(third.CreatePopupMenu());
    ASSERT_TRUE(third.AppendItem(L"Close", 0, ID_CLOSE, IDR_TOOLS));
    // Inserted at position 0, in front of Close: from here on item 0 is Save with the green button
    // and item 1 is Close with the blue one.
    ASSERT_TRUE(third.InsertItem(0, L"Save", MF_BYPOSITION, ID_SAVE, IDR_TOOLS));
    ASSERT_GE(third.GetItem(0)->classImageIndex, 0);
    ASSERT_GE(third.GetItem(1)->classImageIndex, 0);
    EXPECT_EQ(third.GetItem(0)->command, UINT_PTR(ID_SAVE));
    EXPECT_TRUE(PixelCanvas::Near(ClassImageCentre(third.GetItem(0)->classImageIndex), RGB(0, 248, 0)));
    EXPECT_TRUE(PixelCanvas::Near(ClassImageCentre(third.GetItem(1)->classImageIndex), RGB(0, 0, 248)));

    // A swatch of colour, and a command the tree does not hold.
    ASSERT_TRUE(third.AppendItem(L"Colour", 0, 903));
    // This form sets the text as well, so Colour becomes Green along with its swatch.
    EXPECT_TRUE(third.SetItemImage(L"Green", 903, RGB(0, 248, 0), RGB(0, 0, 0), -1));
    ASSERT_GE(third.GetItem(2)->classImageIndex, 0);
    EXPECT_EQ(third.GetItem(2)->text, L"Green");
    EXPECT_TRUE(PixelCanvas::Near(ClassImageCentre(third.GetItem(2)->classImageIndex), RGB(0, 248, 0)));
    EXPECT_FALSE(third.SetItemImage(static_cast<LPCWSTR>(nullptr), 999, -1));
    EXPECT_EQ(third.GetItemCount(), 4) << "a record for it all the same";
    MzMenu::SetDrawStyle(0);
}

TEST(MzMenu, RemovingRecordsAndWindowsItems)
{
    // Five items: A at 0, a separator whose record has a text at 1, B at 2, an empty separator at
    // 3 and C at 4. The positions and counts below refer to this layout.
    auto build = [](MzMenu& m) {
        ASSERT_TRUE(m.CreatePopupMenu());
        m.AppendItem(L"A", 0, 1);
        m.AppendItem(L"sep text", 0, 0);
        m.AppendItem(L"B", 0, 2);
        m.AppendItem(L"", 0, 0);
        m.AppendItem(L"C", 0, 3);
    };
    {
        MzMenu m;
        build(m);
        EXPECT_TRUE(m.DeleteMenu(1, MF_BYPOSITION));
        // The count of Windows items and the count of records are checked apart, because the two
        // removal calls treat them differently.
        EXPECT_EQ(m.GetMenuItemCount(), 4);
        EXPECT_EQ(m.GetItemCount(), 5) << "a separator's record with a text stays on delete";
    }
    {
        MzMenu m;
        build(m);
        // RemoveMenu drops the record together with the Windows item, so both counts are 4 here,
        // where DeleteMenu left 4 items and 5 records.
        EXPECT_TRUE(m.RemoveMenu(1, MF_BYPOSITION));
        EXPECT_EQ(m.GetMenuItemCount(), 4);
        EXPECT_EQ(m.GetItemCount(), 4);
        EXPECT_TRUE(m.RemoveMenu(2, MF_BYCOMMAND));
        EXPECT_EQ(m.GetItemPosition(L"B"), -1);
    }
    // C is last, so its one neighbour is the empty separator at position 3. With 0 just C goes and
    // four items are left; with 1 or 2 the separator goes too, which leaves three.
    struct Case {
        int neighbours;
        int count;  // items left
    } cases[] = {{0, 4}, {1, 3}, {2, 3}};
    for (const Case& c : cases) {
        MzMenu m;
        build(m);
        // The result is the position the item had before it was removed, 4 for C.
        EXPECT_EQ(m.RemoveMenuByText("C", c.neighbours), 4);
        EXPECT_EQ(m.GetMenuItemCount(), c.count) << c.neighbours;
        EXPECT_EQ(m.GetItemCount(), c.count) << c.neighbours;
    }
    MzMenu m;
    build(m);
    // A text that is not found gives -1 and removes nothing, even with a neighbour asked for.
    EXPECT_EQ(m.DeleteMenuByText(L"missing", 1), -1);
    EXPECT_EQ(m.GetMenuItemCount(), 5);
    EXPECT_TRUE(m.SetItemText(2, "B2", MF_BYPOSITION));
    EXPECT_EQ(m.GetItemPosition("B2"), 2);
    EXPECT_FALSE(m.SetItemText(9, "none", MF_BYPOSITION));
}

// A sub-menu that the caller made and appended by its handle stays the caller's: emptying the
// menu or removing the popup leaves the object to the caller, while a sub-menu the menu made
// itself (AppendPopup) still goes with it.
TEST(MzMenu, ACallersOwnSubMenuStaysTheCallers)
{
    // Its destructor reports through a flag that lives in the test, so the test can tell whether
    // the object is gone without touching it.
    struct OwnMenu : MzMenu {
        explicit OwnMenu(bool* goneFlag) : gone(goneFlag) {}
        ~OwnMenu() override { *gone = true; }
        bool* gone;
    };
    using Action = void (*)(MzMenu&);
    const struct {
        const char* what;
        Action act;
    } cases[] = {
        {"DestroyMenu", [](MzMenu& m) { m.DestroyMenu(); }},
        {"RemoveMenu", [](MzMenu& m) { m.RemoveMenu(0, MF_BYPOSITION); }},
        {"DeleteMenu", [](MzMenu& m) { m.DeleteMenu(0, MF_BYPOSITION); }},
        {"RemoveMenuByText", [](MzMenu& m) { m.RemoveMenuByText(L"Own"); }},
    };
    for (const auto& c : cases) {
        bool gone = false;
        // On the heap, so that a menu that wrongly deleted it would show up through the flag
        // instead of destroying a local object twice.
        auto* own = new OwnMenu(&gone);
        ASSERT_TRUE(own->CreatePopupMenu());
        own->AppendItem(L"Inner", 0, 7);
        MzMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, UINT_PTR(own->GetSafeHmenu()), L"Own"));
        // Appended second, at position 1, so the actions on position 0 meet the caller's menu.
        MzMenu* made = menu.AppendPopup(L"Made");
        ASSERT_NE(made, nullptr);
        // Taken before the action, since made may point at a deleted object after it.
        const HMENU madeHandle = made->GetSafeHmenu();
        c.act(menu);
        EXPECT_FALSE(gone) << c.what << ": the caller's menu is not deleted";
        // The other actions take out the caller's popup alone and leave Made in the menu, so its
        // deletion can be expected just after DestroyMenu.
        if (c.act == cases[0].act) {
            // FromHandlePermanent looks among the existing wrapper objects and makes no temporary
            // one, so null means that the object for this handle is gone.
            EXPECT_EQ(CMenu::FromHandlePermanent(madeHandle), nullptr) << "the sub-menu it made is deleted";
        }
        // Deleted here only if the menu has not done it already, so that a failed check does not
        // turn into a double delete.
        if (!gone)
            delete own;
        EXPECT_TRUE(gone) << c.what;
    }

    // The sub-menus that loading made, a nested one too, go with the menu.
    MzMenu loaded;
    ASSERT_TRUE(loaded.LoadMenu(IDM_DROPDOWN));
    auto* file = dynamic_cast<MzMenu*>(loaded.GetSubMenuAt(0));
    ASSERT_NE(file, nullptr);
    MzMenu* more = file->GetSubMenuByText(L"&More");
    ASSERT_NE(more, nullptr);
    // Both handles are read first, because file and more are dangling after DestroyMenu.
    const HMENU fileHandle = file->GetSafeHmenu(), moreHandle = more->GetSafeHmenu();
    loaded.DestroyMenu();
    EXPECT_EQ(CMenu::FromHandlePermanent(fileHandle), nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(moreHandle), nullptr) << "the nested one";
}

// Each drawing gets a fresh canvas, so no pixel of an earlier state can satisfy a later check.
struct DrawnItem {
    PixelCanvas canvas{120, 24};
    DRAWITEMSTRUCT item = {};
};

// Fills in what Windows would send with WM_DRAWITEM. For a menu, hwndItem carries the menu handle,
// and itemData carries the item's record. The row is always 120 x 24, which the pixel positions in
// the tests depend on.
void Draw(MzMenu& menu, DrawnItem& d, int record, UINT state)
{
    d.item.CtlType = ODT_MENU;
    d.item.itemID = UINT(menu.GetItem(record)->command);
    d.item.itemState = state;
    d.item.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    d.item.hDC = d.canvas.Hdc();
    d.item.rcItem = RECT{0, 0, 120, 24};
    d.item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(record));
    menu.DrawItem(&d.item);
}

TEST(MzMenu, XPDrawerPixels)
{
    MzMenu::SetDrawStyle(1);
    CImageList red;
    SolidList(red, colorref::kRed16);
    MzMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(L"Red", 0, 11, &red, 0));
    ASSERT_TRUE(menu.AppendItem(L"Plain", 0, 12));
    ASSERT_EQ(menu.GetItem(0)->ownImages->GetImageCount(), 3) << "the image with its faded and shadow forms";
    // Bar 23 wide; the image point is (4, 5) in a 24-pixel row.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The factor is the share of the way to white: 0 keeps the colour and 1 gives white, as the
    // last checks of the measuring test show.
    const COLORREF selection = MzMenu::LightenColour(highlight, 0.85);  // Wine's look is the classic one
    const COLORREF shadow = MzMenu::LightenColour(GetSysColor(COLOR_BTNSHADOW), 0.49);
    {
        DrawnItem d;
        Draw(menu, d, 0, ODS_SELECTED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(100, 12), selection));
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(0, 12), highlight)) << "framed in the highlight";
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(3, 4), colorref::kRed16)) << "the image at -1";
        // The raised image starts at (3, 4) and covers x 3 to 18 and y 4 to 18. The shadow starts
        // at (5, 6) and reaches (20, 20), so (20, 19) belongs to the shadow and not to the image.
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(20, 19), shadow)) << "the shadow at +1";
    }
    {
        DrawnItem d;
        Draw(menu, d, 0, 0);
        EXPECT_FALSE(PixelCanvas::Near(d.canvas.At(4, 5), colorref::kRed16)) << "the faded image";
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(100, 12), GetSysColor(COLOR_WINDOW)));
    }
    {
        DrawnItem d;
        Draw(menu, d, 1, ODS_SELECTED | ODS_GRAYED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(100, 12), GetSysColor(COLOR_WINDOW))) << "grayed is never selected";
        // This setting follows the draw style: 0 under the XP drawer, 1 under the classic one.
        EXPECT_EQ(MzMenu::GetSelectGrayed(), 0);
    }
    {
        // The 16 x 16 check cell at (4, 4), its tick's first stroke at x 9.
        DrawnItem d;
        Draw(menu, d, 1, ODS_CHECKED);
        // A point inside the cell but clear of the tick. The next two lie on the cell's left edge
        // and on the tick's first stroke.
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(6, 6), MzMenu::LightenColour(highlight, 0.85)));
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(4, 10), highlight)) << "framed";
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(9, 11), GetSysColor(COLOR_MENUTEXT)));
    }
    MzMenu::SetDrawStyle(0);
}

TEST(MzMenu, ClassicDrawerPixels)
{
    MzMenu::SetDrawStyle(0);
    CImageList red;
    SolidList(red, colorref::kRed16);
    MzMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(L"Red", 0, 21, &red, 0));
    ASSERT_TRUE(menu.AppendItem(L"Plain", 0, 22));
    ASSERT_TRUE(menu.AppendItem(L"", 0, 0));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), bk = GetSysColor(COLOR_MENU);
    {
        DrawnItem d;
        Draw(menu, d, 0, ODS_SELECTED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(16 + 6, 12), highlight)) << "the fill begins past the image";
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(8, 12), colorref::kRed16)) << "the image at (2, dy + 2)";
        // Column 1 lies left of the image, which starts at x 2. Together with the check at x 22 it
        // shows that the highlight leaves out the image's part of the row.
        EXPECT_FALSE(PixelCanvas::Near(d.canvas.At(1, 12), highlight));
    }
    {
        DrawnItem d;
        Draw(menu, d, 1, ODS_SELECTED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(1, 12), highlight)) << "the whole row without an image";
    }
    {
        DrawnItem d;
        Draw(menu, d, 1, ODS_SELECTED | ODS_GRAYED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(1, 12), highlight)) << "the classic drawer selects grayed items";
        EXPECT_EQ(MzMenu::GetSelectGrayed(), 1);
    }
    {
        DrawnItem d;
        Draw(menu, d, 2, 0);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(60, 3), bk));
    }
    {
        // The check cell (1, 4)-(17, 19): a light fill and a tick whose first stroke is at x 5.
        DrawnItem d;
        Draw(menu, d, 1, ODS_CHECKED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(2, 5), MzMenu::LightenColour(bk, 0.6)));
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(5, 11), GetSysColor(COLOR_MENUTEXT)));
    }
    // Own check images: image 0 of the normal bitmap (the red button) in place of the tick.
    EXPECT_FALSE(menu.SetCheckImages(0, IDB_CHECK_SELECTED));
    // Both bitmaps are needed: the call above, with 0 for the normal one, is refused.
    ASSERT_TRUE(menu.SetCheckImages(IDB_CHECK, IDB_CHECK_SELECTED));
    {
        DrawnItem d;
        Draw(menu, d, 1, ODS_CHECKED);
        EXPECT_TRUE(PixelCanvas::Near(d.canvas.At(8, 12), colorref::kRed16));
    }
}

TEST(MzMenu, MeasuringItemsAndSeparators)
{
    MzMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(L"", 0, 0);
    menu.AppendItem(L"Wide enough\tCtrl+W", 0, 31);
    menu.AppendItem(L"", 0, 32);
    for (int style : {0, 1}) {
        MzMenu::SetDrawStyle(style);
        // The space added to the 16 x 15 image, 7 pixels in the XP style and 4 in the classic one.
        // The expected sizes below are built from it.
        const int margin = style ? 7 : 4;
        MEASUREITEMSTRUCT m = {};
        m.CtlType = ODT_MENU;
        m.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(0));
        menu.MeasureItem(&m);
        EXPECT_EQ(m.itemWidth, 0u);
        // A separator is half as high as an item: (15 + 7) / 2 is 11 and (15 + 4) / 2 is 9, unless
        // half the system's menu height is more. Its width of 0 keeps it from widening the menu.
        EXPECT_EQ(int(m.itemHeight), std::max(GetSystemMetrics(SM_CYMENU) / 2, (15 + margin) / 2));
        MEASUREITEMSTRUCT wide = {}, empty = {};
        wide.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(1));
        empty.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(2));
        menu.MeasureItem(&wide);
        menu.MeasureItem(&empty);
        EXPECT_GT(wide.itemWidth, empty.itemWidth);
        // With no text just the fixed parts are left: 16 + 7 + 8 = 31 in the XP style and 2 * 16 +
        // 1 = 33 in the classic one.
        EXPECT_EQ(int(empty.itemWidth), style ? 16 + margin + 8 : 2 * 16 + 1);
        EXPECT_EQ(int(empty.itemHeight), std::max(GetSystemMetrics(SM_CYMENU), 15 + margin));
    }
    // The oldest platforms estimate the width; an empty text adds nothing per character.
    const int previous = MzMenu::OverrideVersionClass(0);
    MzMenu::SetDrawStyle(0);
    MEASUREITEMSTRUCT estimated = {};
    estimated.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(2));
    menu.MeasureItem(&estimated);
    // 3 pixels more than the 33 measured for the same item in the classic style.
    EXPECT_EQ(int(estimated.itemWidth), 3 + 2 * 16 + 1);
    MzMenu::OverrideVersionClass(previous);
    EXPECT_EQ(MzMenu::GetVersionClass(), 1);
    EXPECT_EQ(MzMenu::LightenColour(RGB(10, 20, 30), 1.0), RGB(255, 255, 255));
    EXPECT_EQ(MzMenu::LightenColour(RGB(10, 20, 30), 0.0), RGB(10, 20, 30));
    EXPECT_EQ(MzMenu::DarkenColour(RGB(100, 200, 50), 0.5), RGB(50, 100, 25));
    // A factor above 1 leaves the colour as it is, where 0.5 halves each channel.
    EXPECT_EQ(MzMenu::DarkenColour(RGB(100, 200, 50), 1.5), RGB(100, 200, 50));
}

// The drop-down's owner and callback window: one log of what each was told, in order.
class MenuPeer : public TextHost {
public:
    static constexpr UINT kCallback = WM_APP + 40;
    std::vector<std::string>* log = nullptr;
    std::vector<UINT> commands;
    HWND keysTo = nullptr;
    std::vector<std::pair<UINT, WPARAM>> keys;  // posted when the callback arrives

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kCallback) {
            // The window handle must be set and the value must be the 77 given to
            // SetPopupMenuCallback. Anything else is logged under another word, which fails the
            // comparison in the test.
            log->push_back(wParam && lParam == 77 ? "callback" : "bad callback");
            // Posted and not sent, so that the menu's own message loop takes them from the queue.
            // The test cannot send them later itself, since it is still inside the click while the
            // menu is open.
            for (const auto& [msg, key] : keys) ::PostMessageA(keysTo, msg, key, msg == WM_CHAR ? 1 : 0);
            return 0;
        }
        if (message == WM_COMMAND) {
            log->push_back("command");
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return TextHost::WindowProc(message, wParam, lParam);
    }
};

class DropDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the real opener, so no link is opened while testing. The result lies above
        // kLinkOpenedAbove and so counts as a success.
        previousOpener = SetLinkOpener([](LPCSTR) -> INT_PTR {
            ++Opened();
            return kLinkOpenedAbove + 1;
        });
        // The counter is static, because the opener is a lambda without captures and cannot reach
        // the fixture. It outlives each test and has to start again from zero.
        Opened() = 0;
        ASSERT_TRUE(host.Make(200, 80));
        ASSERT_TRUE(peer.Make(40, 40));
        peer.log = &log;
        ASSERT_TRUE(button.Create("Menu", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 90, 40}, &host, 300));
        peer.keysTo = button.m_hWnd;
    }
    void TearDown() override { SetLinkOpener(previousOpener); }
    static int& Opened()
    {
        static int opened = 0;
        return opened;
    }

    LinkOpener previousOpener = nullptr;
    // Declared before the peer, which keeps a pointer to it: members are destroyed in reverse
    // order, so the log outlives its writer. In the same way the button goes before its parent
    // host.
    std::vector<std::string> log;
    TextHost host;
    MenuPeer peer;
    CODButton button;
};

TEST_F(DropDownTest, PostedKeysPickAnItemAndTheOwnerGetsItAfterTheCallback)
{
    // 0 means success, and 1 that a menu or its toolbar could not be loaded whole. The third
    // argument chooses the draw style for all menus: TRUE gives 1, and FALSE gives 0 further down
    // even though that call fails.
    ASSERT_EQ(button.SetPopupMenu(IDM_DROPDOWN, peer.m_hWnd, TRUE, IDR_TOOLS, 16, 15, RGB(192, 192, 192)), 0u);
    EXPECT_EQ(MzMenu::GetDrawStyle(), 1);
    MzMenuItem* save = button.GetMenu().FindItemByCommand(ID_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_GE(save->classImageIndex, 0) << "the toolbar's image";
    button.SetPopupMenuCallback(peer.m_hWnd, MenuPeer::kCallback, 77);
    button.SetLink("http://example.invalid/");

    struct Case {
        std::vector<std::pair<UINT, WPARAM>> keys;
        UINT command;
    } cases[] = {
        {{{WM_KEYDOWN, VK_DOWN}, {WM_CHAR, '\r'}}, ID_OPEN},
        {{{WM_CHAR, 's'}}, ID_SAVE},  // the mnemonic, through WM_MENUCHAR
    };
    for (const Case& c : cases) {
        log.clear();
        peer.commands.clear();
        peer.keys = c.keys;
        button.SendMessage(BM_CLICK);
        // The command may still be on its way when the click returns, so the queue is pumped until
        // it arrives.
        EXPECT_TRUE(PumpUntil([&] { return !peer.commands.empty(); }));
        // Exactly two entries: the callback comes once and before the command, and the command is
        // not delivered twice.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "callback");
        EXPECT_EQ(log[1], "command");
        ASSERT_EQ(peer.commands.size(), 1u);
        EXPECT_EQ(peer.commands[0], c.command);
    }
    EXPECT_EQ(Opened(), 0) << "with a menu the link never opens";

    // Id 0 takes the menu away and counts as success, so the two failing calls after it start from
    // a button without a menu.
    EXPECT_EQ(button.SetPopupMenu(0, nullptr), 0u);
    EXPECT_EQ(button.GetMenu().GetSafeHmenu(), nullptr);
    EXPECT_EQ(button.SetPopupMenu(IDM_CUT, peer.m_hWnd), 1u) << "a cut menu is not kept";
    EXPECT_EQ(button.GetMenu().GetSafeHmenu(), nullptr);
    EXPECT_EQ(button.SetPopupMenu(IDM_DROPDOWN, peer.m_hWnd, FALSE, IDR_CUT_TOOLS), 1u);
    EXPECT_EQ(MzMenu::GetDrawStyle(), 0);
    // The link set at the start is still there and acts again now that the last call left no menu.
    // The counter goes from 0 to 1.
    button.SendMessage(BM_CLICK);
    PumpFor(20);
    EXPECT_EQ(Opened(), 1) << "without a menu the link opens";
}

}  // namespace
