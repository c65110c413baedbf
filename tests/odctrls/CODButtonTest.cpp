// Skinned buttons inside the skinned dialog: kinds by style, check and radio clicks with the
// parent's notifications, the setters' result codes and colour arithmetic, images drawn at
// their places, the hover sound, the link and the sound slots.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DialogHost.h"
#include "LinkOpener.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

// Stands in for the system's sound player and link opener. Both hooks are plain function pointers
// with no context argument, so the records live in function-local statics that the static
// functions can reach. These outlast a test, and RecordingGuard has to clear them.
struct Recorded {
    static std::vector<std::string>& Sounds()
    {
        static std::vector<std::string> sounds;
        return sounds;
    }
    static std::vector<std::string>& Links()
    {
        static std::vector<std::string> links;
        return links;
    }
    // The module is not recorded, so the tests tell a resource from a file by the flags alone.
    // TRUE tells the button that the sound was played.
    static BOOL Play(LPCSTR sound, HMODULE, DWORD flags)
    {
        Sounds().push_back(Entry(sound, flags));
        return TRUE;
    }
    // Turns one call into a text that the tests can compare. An id is a small number in a
    // pointer's place and must not be read as a string, so MAKEINTRESOURCEA(7) becomes "#7/" and
    // the flags, while a name is copied in front of its flags. The copy is made at the call, so a
    // later change to the caller's buffer does not show.
    static std::string Entry(LPCSTR sound, DWORD flags)
    {
        std::string entry;
        if (IS_INTRESOURCE(sound)) {
            entry = "#";
            entry += std::to_string(UINT_PTR(sound));
        } else {
            entry = sound;
        }
        entry += "/";
        entry += std::to_string(flags);
        return entry;
    }
    // The link must not be null, since a std::string is built from it. The result is one above
    // kLinkOpenedAbove, which puts it on the opened side of that limit.
    static INT_PTR Open(LPCSTR link)
    {
        Links().push_back(link);
        return kLinkOpenedAbove + 1;
    }
};

// Sounds and links go to the recorder while it lives.
struct RecordingGuard {
    // Clears first, then installs, so nothing from an earlier test is counted. The previous hooks
    // are kept for the destructor.
    RecordingGuard()
    {
        Recorded::Sounds().clear();
        Recorded::Links().clear();
        previousPlayer = ODSetSoundPlayer(Recorded::Play);
        previousOpener = SetLinkOpener(Recorded::Open);
    }
    // Puts back what was installed before, so guards have to end in the reverse order of their
    // making. The tests declare the guard ahead of the dialog, which keeps the recorder in place
    // until the dialog object is gone.
    ~RecordingGuard()
    {
        ODSetSoundPlayer(previousPlayer);
        SetLinkOpener(previousOpener);
    }
    ODSoundPlayer previousPlayer;
    LinkOpener previousOpener;
};

using CODButtonTest = StandInSkinTest;

// Fixes which BS_ types count as check, radio or default kinds, including the less obvious ones:
// BS_GROUPBOX counts as a check kind, while BS_RADIOBUTTON and BS_3STATE count as none of the
// three.
TEST_F(CODButtonTest, KindsComeFromTheStyle)
{
    struct Case {
        int type;
        bool check, radio, isDefault;
    } cases[] = {
        {BS_PUSHBUTTON, false, false, false},     {BS_DEFPUSHBUTTON, false, false, true},
        {BS_CHECKBOX, true, false, false},        {BS_AUTOCHECKBOX, true, false, false},
        {BS_RADIOBUTTON, false, false, false},    {BS_3STATE, false, false, false},
        {BS_AUTO3STATE, true, false, false},      {BS_GROUPBOX, true, false, false},
        {BS_AUTORADIOBUTTON, false, true, false},
    };
    // The expectations sit in the script that runs inside DoModal. The result is compared
    // afterwards as well, because a dialog that never opened would leave no expectation to fail.
    ScriptedDialog dialog(IDD_CAPTIONED, [&](ScriptedDialog& d) {
        for (const Case& c : cases) {
            CODButton& b = d.Style(c.type);
            EXPECT_EQ(b.IsCheckKind() != FALSE, c.check) << c.type;
            EXPECT_EQ(b.IsRadioKind() != FALSE, c.radio) << c.type;
            EXPECT_EQ(b.IsDefault() != FALSE, c.isDefault) << c.type;
            // The window's own type bits hold BS_OWNERDRAW whatever kind was asked for, so the
            // kind cannot be read back from GetStyle; it has to come from the button's own
            // queries.
            EXPECT_EQ(b.GetStyle() & 0x1F, DWORD(BS_OWNERDRAW)) << c.type;
            EXPECT_EQ(GetPropA(b, "ODButton"), HANDLE(INT_PTR(kODButtonCode))) << c.type;
            EXPECT_TRUE(b.HasImage(0)) << c.type << ": the kind's skin image";
            // The skinned dialog draws every button its template made over its own background.
            EXPECT_TRUE(b.IsTransparent()) << c.type;
            // A dialog asks for this code when it moves the focus or the default button. The kind
            // must show here too, as the style bits no longer tell it. Check and radio kinds also
            // answer DLGC_UNDEFPUSHBUTTON.
            const UINT code = UINT(b.SendMessage(WM_GETDLGCODE));
            EXPECT_EQ((code & DLGC_RADIOBUTTON) != 0, c.radio) << c.type;
            EXPECT_NE(code & (c.isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON), 0u) << c.type;
        }
        RECT r;
        d.Push().GetWindowRect(&r);
        EXPECT_EQ(r.right - r.left, 60) << "sized to the skin's button image";
        EXPECT_EQ(r.bottom - r.top, 22);
        // BM_SETSTYLE is what a dialog sends when the default button changes. Taken literally it
        // would overwrite the owner-draw type, so the button must turn it into its default flag
        // and keep BS_OWNERDRAW.
        d.Push().SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        EXPECT_TRUE(d.Push().IsDefault());
        EXPECT_EQ(d.Push().GetStyle() & 0x1F, DWORD(BS_OWNERDRAW));
        d.Push().SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        EXPECT_FALSE(d.Push().IsDefault());
        // Buttons made once the dialog is up: only the check and radio kinds take the
        // background, by their own subclassing.
        for (const Case& c : cases) {
            CODButton later;
            if (!later.Create("later", WS_CHILD | DWORD(c.type), RECT{0, 0, 60, 22}, &d, 900)) {
                // ASSERT_TRUE returns without a value and cannot be used in a lambda that returns
                // bool, so the failure is added by hand and the loop goes on with the next style.
                ADD_FAILURE() << "no button of style " << c.type;
                continue;
            }
            EXPECT_EQ(later.IsTransparent() != FALSE, c.check || c.radio) << c.type;
            // Each turn uses the id 900 again, so the window goes before the next one is made.
            later.DestroyWindow();
        }
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

TEST_F(CODButtonTest, CheckTogglesAndRadioClearsOnlyItsGroup)
{
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        CODButton& check = d.Style(BS_AUTOCHECKBOX);
        // An owner-draw window does not toggle by itself, so the button keeps the state. Three
        // clicks from unchecked give 1, 0, 1, and the method and the message must agree after
        // each.
        for (int expected : {1, 0, 1}) {
            check.SendMessage(BM_CLICK);
            EXPECT_EQ(check.GetCheck(), expected);
            EXPECT_EQ(check.SendMessage(BM_GETCHECK), expected);
        }
        // Counted before the BM_SETCHECK calls below, so the three entries come from the three
        // clicks. The id is IDC_STYLE plus the button type.
        EXPECT_EQ(std::count(d.clicked.begin(), d.clicked.end(), IDC_STYLE + BS_AUTOCHECKBOX), 3)
            << "the parent is told of every click";
        check.SendMessage(BM_SETCHECK, BST_UNCHECKED);
        EXPECT_EQ(check.GetCheck(), 0);
        // BST_INDETERMINATE is 2 but reads back as 1: the button knows only checked and unchecked.
        check.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
        EXPECT_EQ(check.GetCheck(), 1);
        d.Push().SetCheck(1);
        EXPECT_EQ(d.Push().GetCheck(), 0) << "push buttons keep no check";

        // Radios 0 and 3 start checked. The click on radio 1 must clear radio 0, which shares its
        // group, and leave radio 3, which belongs to another, giving 0, 1, 0, 1.
        d.Radio(0).SetCheck(1);
        d.Radio(3).SetCheck(1);
        d.Radio(1).SendMessage(BM_CLICK);
        const int expected[] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Radio(i).GetCheck(), expected[i]) << "radio " << i;
        EXPECT_EQ(CWnd::GetFocus(), &d.Radio(1)) << "a click gives the button the focus";
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

// The button here has no window, so these calls must work on the bare object. The results are
// computed in the table's order before the loop compares them, and 0 means success.
TEST(CODButton, ResultCodesAndColourArithmetic)
{
    CODButton b;
    // The rows sit on both sides of the limits: colour index 14 is taken and 15 refused with 3,
    // alignment 3 is taken and 4 refused, and a shift of 256 either way is refused with 5. Null
    // icons and bitmaps are no error, but an id without a resource answers 1.
    struct Code {
        DWORD result, expected;
        const char* what;
    } codes[] = {
        {b.SetColor(15, 0, FALSE), 3, "SetColor 15"},
        {b.GetColor(200, nullptr), 3, "GetColor 200"},
        {b.SetColor(14, RGB(1, 2, 3), FALSE), 0, "SetColor 14"},
        {b.SetImageAlign(4, FALSE), 4, "SetImageAlign 4"},
        {b.SetImageAlign(3, FALSE), 0, "SetImageAlign 3"},
        {b.SetPressedPreset(2, FALSE), 6, "SetPressedPreset 2"},
        {b.SetPressedPreset(1, FALSE), 0, "SetPressedPreset 1"},
        {b.ShiftColor(0, 256, FALSE), 5, "ShiftColor 256"},
        {b.ShiftColor(0, -256, FALSE), 5, "ShiftColor -256"},
        {b.ShiftColor(15, 1, FALSE), 3, "ShiftColor index 15"},
        {b.SetIcons(nullptr, nullptr), 0, "no icon"},
        {b.SetBitmaps(FALSE, nullptr, 0, nullptr, 0), 0, "no bitmap"},
        {b.SetBitmaps(60000u, COLORREF(-1), 0u, 0), 1, "a bitmap id with no resource"},
        {b.SetButtonCursor(60000), 1, "a cursor id with no resource"},
    };
    for (const Code& c : codes) EXPECT_EQ(c.result, c.expected) << c.what;
    // Neither the null images nor the id that could not be loaded may leave anything in image slot
    // 0.
    EXPECT_FALSE(b.HasImage(0));

    // The offset is cut for the colour as a whole, so the channels keep their distances. For (250,
    // 10, 10) by 20 the highest channel has room for 5, so each one rises by 5 to (255, 15, 15).
    // By -20 the lowest has room for 10, which gives (240, 0, 0).
    struct Shift {
        COLORREF from;
        short offset;
        COLORREF to;
    } shifts[] = {
        {RGB(250, 10, 10), 20, RGB(255, 15, 15)},
        {RGB(250, 10, 10), -20, RGB(240, 0, 0)},
        {RGB(100, 150, 200), 255, RGB(155, 205, 255)},
        {RGB(0, 0, 0), -5, RGB(0, 0, 0)},
    };
    for (const Shift& s : shifts) {
        // ShiftColor changes the stored colour, so each row sets its own start value again.
        ASSERT_EQ(b.SetColor(CODButton::kBkIn, s.from, FALSE), 0u);
        EXPECT_EQ(b.ShiftColor(CODButton::kBkIn, s.offset, FALSE), 0u);
        COLORREF seen = 0;
        EXPECT_EQ(b.GetColor(CODButton::kBkIn, &seen), 0u);
        EXPECT_EQ(seen, s.to) << std::hex << s.from << " by " << std::dec << s.offset;
    }

    // Each channel is multiplied by 1 minus the factor and the fraction dropped: 41 by 0.25 is
    // 30.75, stored as 30. A factor of 1.5 is out of range and leaves the colour as it was.
    struct Darken {
        COLORREF from;
        double factor;
        COLORREF to;
    } darkens[] = {
        {RGB(200, 100, 41), 0.25, RGB(150, 75, 30)},
        {RGB(200, 100, 40), 1.0, RGB(0, 0, 0)},
        {RGB(200, 100, 40), 0.0, RGB(200, 100, 40)},
        {RGB(200, 100, 40), 1.5, RGB(200, 100, 40)},
    };
    for (const Darken& d : darkens) EXPECT_EQ(CODButton::DarkenColor(d.from, d.factor), d.to) << d.factor;
    // Grey is weighted and not a plain average, which would give 85: red counts for about 0.3, and
    // 255 becomes 76.
    EXPECT_EQ(CODButton::GrayColor(RGB(255, 0, 0)), RGB(76, 76, 76));
}

TEST_F(CODButtonTest, IconsAtTheirAlignedAndPressedPlacesBitmapsAtTheCorner)
{
    const COLORREF kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255), kRed = RGB(255, 0, 0);
    // With margins of 3, an icon without a caption is centred: (60 - 12) / 2 = 24 and (22 - 6) / 2
    // = 8. With a caption, alignment 0 puts it at the left margin, 1 at the top margin and 2 at
    // the right, 60 - 12 - 3 = 45. Alignment 3 uses the bare corner and ignores the margins.
    // ODS_SELECTED moves the icon one pixel right and down, so the centred one lands at 25, 9.
    struct Case {
        BYTE align;
        const char* title;
        UINT state;
        POINT image;  // where a 12 x 6 icon's top-left corner lands in the 60 x 22 button
    } cases[] = {
        {0, "", 0, {24, 8}},
        {0, "Go", 0, {3, 8}},
        {1, "Go", 0, {24, 3}},
        {2, "Go", 0, {45, 8}},
        {3, "Go", 0, {0, 0}},
        {3, "Go", ODS_SELECTED, {1, 1}},
        {1, "", ODS_SELECTED, {25, 9}},
    };
    ScriptedDialog dialog(IDD_CAPTIONED, [&](ScriptedDialog& d) {
        CODButton& b = d.Push();
        b.SetMargins(3, 3);
        // Calls DrawItem directly with a hand-made item, so the state is exactly the row's and the
        // pixels land in the canvas instead of on the screen.
        auto paint = [&](const Case& c, PixelCanvas& canvas) {
            b.SetImageAlign(c.align, FALSE);
            b.SetWindowText(c.title);
            DRAWITEMSTRUCT item = {ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.state, b, canvas.Hdc(), {0, 0, 60, 22}, 0};
            b.DrawItem(&item);
        };
        // Ids are looked up in the library's resource instance. It is pointed at the test's own
        // resources for this one call and put back at once, so later lookups go where they went
        // before.
        const HINSTANCE previous = ODSetResourceInstance(AfxGetResourceHandle());
        EXPECT_EQ(b.SetIcons(IDI_RED, 12, 6, 0, 0, 0), 0u);
        ODSetResourceInstance(previous);
        for (const Case& c : cases) {
            PixelCanvas canvas(60, 22);
            paint(c, canvas);
            const POINT p = c.image;
            const std::string what = std::to_string(c.align) + c.title + std::to_string(c.state);
            // The icon's bottom-right quarter is transparent.
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(p.x, p.y), kRed)) << what;
            // The icon is 12 x 6, so its last column is 11 and its last row 5. Red at three
            // corners and none at column 12 fixes both the place and the width.
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(p.x + 11, p.y), kRed)) << what;
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(p.x, p.y + 5), kRed)) << what;
            EXPECT_FALSE(PixelCanvas::Near(canvas.At(p.x + 12, p.y), kRed)) << what;
            // An icon at column 0 has no pixel to its left in the canvas.
            if (p.x > 0) {
                EXPECT_FALSE(PixelCanvas::Near(canvas.At(p.x - 1, p.y), kRed)) << what;
            }
        }
        // A bitmap is drawn from the button's corner in every alignment and state; only the
        // caption makes room for it.
        const HBITMAP flag =
            HBITMAP(LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_FLAG), IMAGE_BITMAP, 0, 0, 0));
        EXPECT_NE(flag, nullptr);
        EXPECT_EQ(b.SetBitmaps(TRUE, flag, COLORREF(-1), nullptr, 0), 0u);
        // A bitmap of the program's own takes the place of the kind's skin image.
        EXPECT_FALSE(b.UsesSkinImages());
        for (const Case& c : cases) {
            PixelCanvas canvas(60, 22);
            paint(c, canvas);
            const std::string what = std::to_string(c.align) + c.title + std::to_string(c.state);
            // The table is used again for its alignments, captions and states, not for its places.
            // Blue at 0, 0 in the ODS_SELECTED rows also shows that a bitmap, unlike an icon, does
            // not move when pressed.
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(0, 0), kBlue)) << what;
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(6, 5), kMagenta)) << what;
        }
        // The in-image shows in every state when there is no out-image; a darker copy otherwise.
        const HINSTANCE resources = ODSetResourceInstance(AfxGetResourceHandle());
        // UINT(-2) in the out-image's place asks for a copy made from the in-image, here a darker
        // one.
        EXPECT_EQ(b.SetBitmaps(IDB_FLAG, COLORREF(-1), UINT(-2), COLORREF(-1)), 0u);
        ODSetResourceInstance(resources);
        b.SetImageAlign(3, FALSE);
        PixelCanvas canvas(60, 22);
        DRAWITEMSTRUCT item = {ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, b, canvas.Hdc(), {0, 0, 60, 22}, 0};
        b.DrawItem(&item);
        // The button is neither pressed nor hovered, so the out-image shows. The flag's blue is
        // darkened by a quarter: 255 * 0.75 = 191.25, stored as 191.
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(0, 0), RGB(0, 0, 191)))
            << "the darker out-image: " << std::hex << canvas.At(0, 0);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

// For icons UINT(-2) makes a grey copy instead of a darker one. Slot 0 holds the in-icon and slot
// 1 the copy, and the state decides which of them is drawn.
TEST_F(CODButtonTest, IconsWithTheirGreyCopy)
{
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        // Made once the dialog is up, so that it fills its background rather than showing
        // the dialog's.
        CODButton b;
        if (!b.Create("", WS_CHILD | BS_PUSHBUTTON, RECT{0, 0, 60, 22}, &d, 900)) {
            ADD_FAILURE() << "no button";
            return true;
        }
        EXPECT_FALSE(b.IsTransparent());
        const HINSTANCE previous = ODSetResourceInstance(AfxGetResourceHandle());
        EXPECT_EQ(b.SetIcons(IDI_RED, 32, 32, UINT(-2), 0, 0), 0u);
        ODSetResourceInstance(previous);
        EXPECT_TRUE(b.HasImage(0));
        EXPECT_TRUE(b.HasImage(1));
        b.SetImageAlign(3, FALSE);
        b.SetWindowText("");
        // The unpressed button shows red turned to grey 76, the value GrayColor gives. Pressed,
        // the icon starts at 1, 1, so the pixel at 0, 0 is left uncovered and shows the skin's
        // ColorBkIn fill.
        struct Case {
            UINT state;
            POINT at;
            COLORREF colour;
            const char* what;
        } cases[] = {
            {0, {4, 4}, RGB(76, 76, 76), "the grey out-icon"},
            {ODS_SELECTED, {5, 5}, RGB(255, 0, 0), "the in-icon, pressed"},
            {ODS_SELECTED, {0, 0}, RGB(255, 244, 220), "the pressed fill beside the shifted icon"},
        };
        for (const Case& c : cases) {
            PixelCanvas canvas(60, 22);
            DRAWITEMSTRUCT item = {ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.state, b, canvas.Hdc(), {0, 0, 60, 22}, 0};
            b.DrawItem(&item);
            EXPECT_TRUE(PixelCanvas::Near(canvas.At(c.at.x, c.at.y), c.colour))
                << c.what << ": " << std::hex << canvas.At(c.at.x, c.at.y);
        }
        EXPECT_EQ(b.SetIcons(nullptr, nullptr), 0u);
        EXPECT_FALSE(b.HasImage(0));
        // The button is a local of the script, so its window goes before the object does.
        b.DestroyWindow();
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

// Works on copies in a temporary folder, because the skin's ini is edited between the first load
// and the reload.
TEST(CODButton, SkinReloadWithoutAKeyKeepsItsValue)
{
    LibraryGuard guard;
    TempFolder skin;
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", skin));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", skin));
    ASSERT_TRUE(ODInitCtrlLib((skin / "zuriz_skn.ini").c_str(), 1));
    // The class values are static and shared by all buttons. They are kept here and put back at
    // the end, so the changed colour does not reach later tests.
    const CODButtonValues saved = CODButton::classValues;
    EXPECT_EQ(CODButton::classValues.imageIn, 102);
    std::string ini = ReadFileText(skin / "zuriz_skn.ini");
    const size_t at = ini.find("ImageBtnIn=102\n");
    // Erasing at npos would throw, so the test stops here if the key is not in the file.
    ASSERT_NE(at, std::string::npos);
    ini.erase(at, std::strlen("ImageBtnIn=102\n"));
    const size_t colour = ini.find("ColorBkIn=#255#244#220");
    ASSERT_NE(colour, std::string::npos);
    // The second edit proves that the reload read the file. Without a value that changes, an
    // imageIn still at 102 could just mean that nothing was loaded.
    ini.replace(colour, std::strlen("ColorBkIn=#255#244#220"), "ColorBkIn=#1#2#3");
    ASSERT_TRUE(WriteFileText(skin / "zuriz_skn.ini", ini));
    ASSERT_TRUE(ODReloadTheme());
    EXPECT_EQ(CODButton::classValues.imageIn, 102);
    EXPECT_EQ(CODButton::classValues.colours[CODButton::kBkIn], RGB(1, 2, 3));
    CODButton::classValues = saved;
}

TEST_F(CODButtonTest, HoverSoundOncePerEntryAndOnlyWhenFlat)
{
    RecordingGuard recording;
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        CODButton& b = d.Push();
        b.SetSound("hover.wav", nullptr, FALSE, FALSE);
        RECT r;
        b.GetWindowRect(&r);
        // The messages sent below do not move the real pointer, so it is put over the button's
        // middle to agree with them.
        MoveCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Two moves inside the button make one entry and must give one sound. WM_MOUSELEAVE ends
        // the hover, so the next move counts as a new entry and the total goes from 1 to 2.
        for (int entry = 1; entry <= 2; ++entry) {
            b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
            EXPECT_TRUE(b.IsHovered());
            EXPECT_EQ(Recorded::Sounds().size(), size_t(entry));
            b.SendMessage(WM_MOUSELEAVE);
            EXPECT_FALSE(b.IsHovered());
        }
        // A failed EXPECT does not stop the script, so the list may still be empty here.
        if (!Recorded::Sounds().empty()) {
            EXPECT_EQ(Recorded::Sounds()[0], Recorded::Entry("hover.wav", SND_FILENAME | SND_NODEFAULT | SND_NOWAIT));
        }
        b.SetFlat(FALSE);
        b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(Recorded::Sounds().size(), 2u) << "no hover without the flat look";
        MoveCursor(0, 0);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

TEST_F(CODButtonTest, LinkAndClickSound)
{
    RecordingGuard recording;
    ScriptedDialog dialog(IDD_CAPTIONED, [](ScriptedDialog& d) {
        CODButton& b = d.Push();
        const std::string longLink(300, 'a');
        // The link is cut to 259 characters, which is MAX_PATH less the closing zero, and the call
        // still answers 0.
        EXPECT_EQ(b.SetLink(longLink.c_str()), 0u);
        EXPECT_EQ(std::string(b.GetLink()), longLink.substr(0, 259));
        b.SetLink("readme.txt");
        // A resource name is copied, so the caller's buffer may go; an id stays an id.
        char name[] = "CLICK";
        // The third argument chooses the click sound instead of the hover sound, and the last one
        // adds SND_ASYNC, as the two recorded entries show.
        b.SetSound(name, AfxGetResourceHandle(), TRUE, TRUE);
        name[0] = 'X';
        b.SendMessage(BM_CLICK);
        b.SetSound(MAKEINTRESOURCEA(7), AfxGetResourceHandle(), TRUE, FALSE);
        b.SendMessage(BM_CLICK);
        // Clears both the click sound and the link. The third click must then add nothing, so
        // three clicks leave two links and two sounds.
        b.SetSound(nullptr, nullptr, TRUE, FALSE);
        b.SetLink(nullptr);
        b.SendMessage(BM_CLICK);
        EXPECT_EQ(Recorded::Links(), (std::vector<std::string>{"readme.txt", "readme.txt"}))
            << "the program's link, as set";
        EXPECT_EQ(Recorded::Sounds(),
                  (std::vector<std::string>{
                      Recorded::Entry("CLICK", SND_RESOURCE | SND_NODEFAULT | SND_NOWAIT | SND_ASYNC),
                      Recorded::Entry(MAKEINTRESOURCEA(7), SND_RESOURCE | SND_NODEFAULT | SND_NOWAIT)}));
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), kScriptDone);
}

}  // namespace
