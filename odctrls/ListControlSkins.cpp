// Built-in class-wide values of the list controls and their loaders. Rests on ODSkin.h.
#include "ListControlSkins.h"

#include "ODSkin.h"

namespace {

void ReadColor(LPCSTR section, LPCSTR key, COLORREF& value) { value = ODGetSkinColor(section, key, value); }
void ReadInt(LPCSTR section, LPCSTR key, int& value) { value = ODGetSkinInt(section, key, value); }

}  // namespace

COLORREF CODListCtrlSkin::colorBackground = RGB(255, 255, 255), CODListCtrlSkin::colorBkSelected = RGB(49, 106, 197),
         CODListCtrlSkin::colorBkSelectedNoFocus = RGB(192, 192, 192), CODListCtrlSkin::colorText = RGB(0, 0, 0),
         CODListCtrlSkin::colorTextSelected = RGB(255, 255, 255),
         CODListCtrlSkin::colorTextSelectedNoFocus = RGB(0, 0, 0), CODListCtrlSkin::colorGrid = RGB(192, 192, 192),
         CODListCtrlSkin::color3DFace = RGB(212, 208, 200), CODListCtrlSkin::color3DLight = RGB(212, 208, 200),
         CODListCtrlSkin::color3DShadow = RGB(128, 128, 128), CODListCtrlSkin::color3DHilight = RGB(255, 255, 255),
         CODListCtrlSkin::color3DDarkShadow = RGB(64, 64, 64);
int CODListCtrlSkin::bkImageID = 0, CODListCtrlSkin::topLeftImageID = 0, CODListCtrlSkin::topImageID = 0,
    CODListCtrlSkin::leftImageID = 0;

void CODListCtrlSkin::LoadSkin()
{
    const char* s = "ODListCtrl";
    ReadColor(s, "ColorBackground", colorBackground);
    ReadColor(s, "ColorBkSelected", colorBkSelected);
    ReadColor(s, "ColorBkSelectedNoFocus", colorBkSelectedNoFocus);
    ReadColor(s, "ColorText", colorText);
    ReadColor(s, "ColorTextSelected", colorTextSelected);
    ReadColor(s, "ColorTextSelectedNoFocus", colorTextSelectedNoFocus);
    ReadColor(s, "ColorGrid", colorGrid);
    ReadColor(s, "Color3DFace", color3DFace);
    ReadColor(s, "Color3DLight", color3DLight);
    ReadColor(s, "Color3DShadow", color3DShadow);
    ReadColor(s, "Color3DHilight", color3DHilight);
    ReadColor(s, "Color3DDarkShadow", color3DDarkShadow);
    ReadInt(s, "BkImageID", bkImageID);
    ReadInt(s, "TopLeftImageID", topLeftImageID);
    ReadInt(s, "TopImageID", topImageID);
    ReadInt(s, "LeftImageID", leftImageID);
}

// The system's window colour needs no window, so it can be the built-in value.
COLORREF CODComboListSkin::colorBk = GetSysColor(COLOR_WINDOW);
int CODComboListSkin::imageDropBtnIn = 0, CODComboListSkin::imageDropBtnOut = 0;

void CODComboListSkin::LoadSkin()
{
    ReadColor("ODComboBox", "ColorBk", colorBk);
    ReadInt("ODComboBox", "ImageDropBtnIn", imageDropBtnIn);
    ReadInt("ODComboBox", "ImageDropBtnOut", imageDropBtnOut);
}

