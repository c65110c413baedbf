// Built-in class-wide values of the list controls and their loaders. Rests on ODSkin.h.
#include "ListControlSkins.h"

#include "ODSkin.h"

namespace {

void ReadColor(LPCSTR section, LPCSTR key, COLORREF& value) { value = ODGetSkinColor(section, key, value); }
void ReadInt(LPCSTR section, LPCSTR key, int& value) { value = ODGetSkinInt(section, key, value); }

}  // namespace

// The system's window colour needs no window, so it can be the built-in value.
COLORREF CODComboListSkin::colorBk = GetSysColor(COLOR_WINDOW);
int CODComboListSkin::imageDropBtnIn = 0, CODComboListSkin::imageDropBtnOut = 0;

void CODComboListSkin::LoadSkin()
{
    ReadColor("ODComboBox", "ColorBk", colorBk);
    ReadInt("ODComboBox", "ImageDropBtnIn", imageDropBtnIn);
    ReadInt("ODComboBox", "ImageDropBtnOut", imageDropBtnOut);
}

