// Loading the skinned dialogs' pictures from the theme: by resource id and kind from the theme
// library when one is loaded, else by file name under the theme folder.
#pragma once
#include "ClassLib.h"
#include "KOBitmap.h"

// The section every skinned dialog falls back to.
constexpr const char kCommonSkinSection[] = "KODLG";

// TRUE when pictures come from the theme library (a library is loaded), FALSE for files.
BOOL SkinFromLibrary();

// The text of key in section of the theme file, at most 259 characters; empty when missing.
CString ReadSkinText(LPCSTR section, LPCSTR key);
// "Common, then dialog": the common section with the default, then the dialog's section with
// that as its default.
int ReadSkinInt(LPCSTR section, LPCSTR key, int defaultValue);
COLORREF ReadSkinColour(LPCSTR section, LPCSTR key, COLORREF defaultColour);

// Loads one picture from a theme value: "id[,kind]" in library mode, a file name under the
// theme folder in file mode. An empty value or a path over 259 characters fails. cacheKey,
// when given, receives what identifies the picture ("#id,kind" or the file name).
BOOL LoadSkinImageValue(CKOBitmap& image, const CString& value, CString* cacheKey = nullptr);

// The value of key in section, else in "KODLG": the first of them that loads.
BOOL LoadSkinImage(CKOBitmap& image, LPCSTR section, LPCSTR key, CString* cacheKey = nullptr);

// An icon from a theme value, as a 64 x 64 icon: an icon resource id in library mode, a file
// name under the theme folder in file mode. NULL for an empty value, a path over 259
// characters or an icon that does not load; the caller destroys the icon.
HICON LoadSkinIcon(const CString& value);
