// Built-in class-wide values of the list controls and their loaders. Rests on ODSkin.h.
#include "ListControlSkins.h"

#include "ODSkin.h"

namespace {

void ReadColor(LPCSTR section, LPCSTR key, COLORREF& value) { value = ODGetSkinColor(section, key, value); }
void ReadInt(LPCSTR section, LPCSTR key, int& value) { value = ODGetSkinInt(section, key, value); }

}  // namespace

COLORREF CODListBoxSkin::colorNormalBk = 0x00FF0000, CODListBoxSkin::colorSelBk = 0x00FF0000,
         CODListBoxSkin::colorNormalText = 0x00FF0000, CODListBoxSkin::colorSelText = 0x00FF0000,
         CODListBoxSkin::colorHotText = 0x00FF0000;

void CODListBoxSkin::LoadSkin()
{
    const char* s = "ODListBox";
    ReadColor(s, "ColorNormalBk", colorNormalBk);
    ReadColor(s, "ColorSelBk", colorSelBk);
    ReadColor(s, "ColorNormalText", colorNormalText);
    ReadColor(s, "ColorSelText", colorSelText);
    ReadColor(s, "ColorHotText", colorHotText);
}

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

COLORREF CODComboBoxSkin::colorBk = RGB(255, 255, 255);
int CODComboBoxSkin::imageDropBtnIn = 0, CODComboBoxSkin::imageDropBtnOut = 0;

void CODComboBoxSkin::LoadSkin()
{
    ReadColor("ODComboBox", "ColorBk", colorBk);
    ReadInt("ODComboBox", "ImageDropBtnIn", imageDropBtnIn);
    ReadInt("ODComboBox", "ImageDropBtnOut", imageDropBtnOut);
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

COLORREF CODHeaderCtrlSkin::colorText = 0x00AFC8D4, CODHeaderCtrlSkin::colorDividerLight = 0x00598096,
         CODHeaderCtrlSkin::colorDividerDark = 0x0000020A;
int CODHeaderCtrlSkin::headerImageID = 0, CODHeaderCtrlSkin::leftShadowImageID = 0;

void CODHeaderCtrlSkin::LoadSkin()
{
    const char* s = "ODHeaderCtrl";
    ReadColor(s, "ColorText", colorText);
    ReadColor(s, "ColorDividerLight", colorDividerLight);
    ReadColor(s, "ColorDividerDark", colorDividerDark);
    ReadInt(s, "HeaderImageID", headerImageID);
    ReadInt(s, "LeftShadowImageID", leftShadowImageID);
}

COLORREF CODTabCtrlSkin::colorBorder = RGB(128, 128, 128), CODTabCtrlSkin::colorSelTab = RGB(255, 255, 255),
         CODTabCtrlSkin::colorBackTab = RGB(212, 208, 200), CODTabCtrlSkin::colorTabText = RGB(0, 0, 0),
         CODTabCtrlSkin::colorBackTabText = RGB(64, 64, 64);
int CODTabCtrlSkin::defBkImage = 0, CODTabCtrlSkin::flipLeftOutImage = 0, CODTabCtrlSkin::flipLeftInImage = 0,
    CODTabCtrlSkin::flipRightOutImage = 0, CODTabCtrlSkin::flipRightInImage = 0, CODTabCtrlSkin::flipTopOutImage = 0,
    CODTabCtrlSkin::flipTopInImage = 0, CODTabCtrlSkin::flipBottomOutImage = 0, CODTabCtrlSkin::flipBottomInImage = 0;

void CODTabCtrlSkin::LoadSkin()
{
    const char* s = "ODTabCtrl";
    ReadColor(s, "ColorBorder", colorBorder);
    ReadColor(s, "ColorSelTab", colorSelTab);
    ReadColor(s, "ColorBackTab", colorBackTab);
    ReadColor(s, "ColorTabText", colorTabText);
    ReadColor(s, "ColorBackTabText", colorBackTabText);
    ReadInt(s, "DefBkImage", defBkImage);
    ReadInt(s, "FlipLeftOutImage", flipLeftOutImage);
    ReadInt(s, "FlipLeftInImage", flipLeftInImage);
    ReadInt(s, "FlipRightOutImage", flipRightOutImage);
    ReadInt(s, "FlipRightInImage", flipRightInImage);
    ReadInt(s, "FlipTopOutImage", flipTopOutImage);
    ReadInt(s, "FlipTopInImage", flipTopInImage);
    ReadInt(s, "FlipBottomOutImage", flipBottomOutImage);
    ReadInt(s, "FlipBottomInImage", flipBottomInImage);
}
