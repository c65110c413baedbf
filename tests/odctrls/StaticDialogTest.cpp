// Skinned statics subclassed from the statics of a dialog template (from the program's module
// and from a copy in memory): gradient, tile, parent-pixel, icon and framed backgrounds read
// back from the painted windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "CDialog.h"
#include "CODStatic.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TooltipTestRes.h"

namespace {

// Three colours far apart, so a pixel read back tells which layer painted it.
const COLORREF kGreen = RGB(0, 200, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// The dialog, its face filled green so that the parent's pixels are known.
class GreenDialog : public CDialog {
public:
    // Only the background erase is handled here: wParam carries the device context, and returning
    // 1 reports the background as erased, so the default face colour is not painted over the
    // green. Other messages go on to CDialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND) {
            RECT all;
            GetClientRect(&all);
            CBrush green(kGreen);
            ::FillRect(HDC(wParam), &all, green);
            return 1;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Copies the dialog template's bytes out of the module, so that a dialog can be created from plain
// memory. Returns an empty vector when the resource is not found, which the test asserts against.
std::vector<BYTE> TemplateCopy()
{
    const HINSTANCE module = AfxGetResourceHandle();
    // Resource type 5 is RT_DIALOG.
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(IDD_STATICS), MAKEINTRESOURCEA(5));
    if (!found)
        return {};
    const DWORD size = ::SizeofResource(module, found);
    std::vector<BYTE> copy(size);
    std::memcpy(copy.data(), ::LockResource(::LoadResource(module, found)), size);
    return copy;
}

using StaticDialogTest = StandInSkinTest;

TEST_F(StaticDialogTest, BackgroundsOfSubclassedTemplateStatics)
{
    // The class-wide values are shared by all statics, so they are saved here and put back at the
    // end.
    const CODStaticValues saved = CODStatic::classValues;
    const std::vector<BYTE> copy = TemplateCopy();
    ASSERT_FALSE(copy.empty());
    // Both ways of creating the dialog must lead to the same pixels, so the whole set is checked
    // once for each.
    for (bool fromMemory : {false, true}) {
        GreenDialog dialog;
        ASSERT_TRUE(fromMemory ? dialog.CreateIndirect(copy.data()) : dialog.Create(IDD_STATICS)) << fromMemory;
        ::SetWindowPos(dialog, HWND_TOP, 50, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        dialog.SetForegroundWindow();
        CODStatic gradient, tile, parent, icon, framed;
        // Subclassing attaches to windows the template has already created, so the dialog must
        // exist first.
        ASSERT_TRUE(gradient.SubclassDlgItem(IDC_GRADIENT, &dialog));
        ASSERT_TRUE(tile.SubclassDlgItem(IDC_TILE, &dialog));
        ASSERT_TRUE(parent.SubclassDlgItem(IDC_PARENT, &dialog));
        ASSERT_TRUE(icon.SubclassDlgItem(IDC_ICON_STATIC, &dialog));
        ASSERT_TRUE(framed.SubclassDlgItem(IDC_BORDER, &dialog));
        EXPECT_TRUE(GetPropA(tile, "ODStatic") == HANDLE(INT_PTR(kODStaticCode)));
        ASSERT_NE(icon.GetIcon(), nullptr) << "the template's icon";

        gradient.SetBkMode(0);
        gradient.SetBkColors(kRed, kBlue);
        // Mode 0 paints colours, 1 the skin's tile and 2 the parent's pixels.
        tile.SetBkMode(1);
        ASSERT_FALSE(tile.GetBkImage().IsEmpty()) << "the skin's tile";
        parent.SetBkMode(2);
        icon.SetBkMode(0);
        // The blue is not expected to show anywhere: around the icon and through its clear part
        // the parent's green is seen.
        icon.SetBkColors(kBlue, COLORREF(-1));
        framed.SetBkMode(0);
        // With -1 as the second colour there is no gradient, and the inside is plain white.
        framed.SetBkColors(RGB(255, 255, 255), COLORREF(-1));
        // Two pixels on each side: column 1 is frame and column 3 is already inside.
        framed.SetBorderWidth(nullptr, 2, 2, 2, 2);
        framed.CODBorder::SetColor(kBlue, 0);
        // Paints the dialog and its statics before returning, so the pixels read below are
        // finished.
        dialog.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

        RECT box;
        gradient.GetClientRect(&box);
        const int w = box.right, h = box.bottom;
        RECT iconBox;
        icon.GetClientRect(&iconBox);
        struct Case {
            CODStatic* control;
            POINT p;
            COLORREF colour;
            const char* what;
        } cases[] = {
            {&gradient, {0, h / 2}, kRed, "gradient start"},
            {&gradient, {w - 1, h / 2}, RGB(4, 0, 251), "gradient end"},
            {&tile, {1, 1}, RGB(248, 248, 248), "tile"},
            {&tile, {5, 1}, RGB(0, 128, 248), "tile"},
            {&tile, {17, 1}, RGB(248, 248, 248), "tile repeated"},
            {&parent, {w / 2, h / 2}, kGreen, "the parent's pixels"},
            {&icon, {4, 4}, kRed, "the icon"},
            {&icon, {28, 28}, kGreen, "the parent through the icon's clear quarter"},
            {&icon, {iconBox.right - 1, iconBox.bottom - 1}, kGreen, "beside the icon"},
            {&framed, {1, h / 2}, kBlue, "the frame"},
            {&framed, {w / 2, 1}, kBlue, "the frame"},
            {&framed, {3, h / 2}, RGB(255, 255, 255), "inside the frame"},
        };
        for (const Case& c : cases) {
            CClientDC dc(c.control);
            const COLORREF seen = dc.GetPixel(c.p.x, c.p.y);
            EXPECT_TRUE(PixelCanvas::Near(seen, c.colour))
                << c.what << " at " << c.p.x << "," << c.p.y << " (" << (fromMemory ? "memory" : "module")
                << " template): " << std::hex << seen;
        }
        // Ends the windows while the static objects attached to them still exist.
        dialog.DestroyWindow();
    }
    CODStatic::classValues = saved;
}

}  // namespace
