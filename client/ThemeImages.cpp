// Theme values of the skinned dialogs, read from the theme file the environment located.
#include "ThemeImages.h"

#include <cstdlib>

#include "ClientEnv.h"
#include "EnvText.h"

BOOL SkinFromLibrary() { return ThemeLibrary() != nullptr; }

CString ReadSkinText(LPCSTR section, LPCSTR key)
{
    char text[260] = {};
    ::GetPrivateProfileStringA(section, key, "", text, sizeof text, ThemeFile());
    return CString(text);
}

int ReadSkinInt(LPCSTR section, LPCSTR key, int defaultValue)
{
    const CString file = ThemeFile();
    const int common = int(::GetPrivateProfileIntA(kCommonSkinSection, key, defaultValue, file));
    return int(::GetPrivateProfileIntA(section, key, common, file));
}

COLORREF ReadSkinColour(LPCSTR section, LPCSTR key, COLORREF defaultColour)
{
    const CString file = ThemeFile();
    return ReadSkinColor(section, key, ReadSkinColor(kCommonSkinSection, key, defaultColour, file), file);
}

namespace {

// The theme folder's file of that name; empty when the path would be too long for the file
// functions, which would cut it into the name of another file.
CString ThemeFilePath(const CString& name)
{
    const CString path = ThemeFolder() + name;
    return path.GetLength() < MAX_PATH ? path : CString();
}

}  // namespace

BOOL LoadSkinImageValue(CKOBitmap& image, const CString& value, CString* cacheKey)
{
    if (value.IsEmpty())
        return FALSE;
    if (SkinFromLibrary()) {
        int id = 0, kind = 0;
        ParseSkinPair(value, &id, &kind);
        HBITMAP bitmap = LoadImageResource(ThemeLibrary(), UINT(id), kind);
        if (!bitmap)
            return FALSE;
        image.Attach(bitmap);  // replaces what the image held
        if (cacheKey)
            cacheKey->Format("#%d,%d", id, kind);
        return TRUE;
    }
    const CString path = ThemeFilePath(value);
    if (path.IsEmpty() || !image.LoadFromFile(path, FALSE, 0, 0))
        return FALSE;
    if (cacheKey)
        *cacheKey = value;
    return TRUE;
}

BOOL LoadSkinImage(CKOBitmap& image, LPCSTR section, LPCSTR key, CString* cacheKey)
{
    if (section && section[0] && LoadSkinImageValue(image, ReadSkinText(section, key), cacheKey))
        return TRUE;
    return LoadSkinImageValue(image, ReadSkinText(kCommonSkinSection, key), cacheKey);
}

HICON LoadSkinIcon(const CString& value)
{
    if (value.IsEmpty())
        return nullptr;
    if (SkinFromLibrary())
        return HICON(::LoadImageA(ThemeLibrary(), MAKEINTRESOURCEA(std::atoi(value)), IMAGE_ICON, 64, 64, 0));
    const CString path = ThemeFilePath(value);
    if (path.IsEmpty())
        return nullptr;
    return HICON(::LoadImageA(nullptr, path, IMAGE_ICON, 64, 64, LR_LOADFROMFILE));
}
