// The free skin functions over the library's CODSkinRes, and the bitmap drawing and hex
// parsing that the control painters share. Rests on CODSkinRes and GDI.
#include "ODSkin.h"

#include <cctype>
#include <cstring>

#include "CODSkinRes.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"

COLORREF ODGetSkinColor(LPCSTR section, LPCSTR key, COLORREF defaultValue)
{
    return ODSkinRes().GetColor(section, key, defaultValue);
}

// Goes through the colour reader; the casts to COLORREF and back keep a negative default, so -1
// returns as -1.
int ODGetSkinInt(LPCSTR section, LPCSTR key, int defaultValue)
{
    return int(ODSkinRes().GetColor(section, key, COLORREF(defaultValue)));
}

int ODGetSkinString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size)
{
    return ODSkinRes().GetString(section, key, defaultValue, buffer, size);
}

BOOL ODGetSkinPoint(LPCSTR section, LPCSTR key, POINT* point) { return ODSkinRes().GetPoint(section, key, point); }

void ODLoadSkinImage(LPCSTR spec, CODImage* image) { ODSkinRes().ApplyImageSpec(spec, image); }

HBITMAP ODGetSkinBitmap(int id, LPCSTR typeName) { return ODSkinRes().LoadImageById(id, typeName); }

HBITMAP ODLoadPackageImage(LPCSTR entryName) { return ODSkinRes().LoadPackageImage(entryName); }

HCURSOR ODGetSkinCursor(int id) { return ODSkinRes().LoadCursorById(id); }

HCURSOR ODLoadPackageCursor(LPCSTR entryName) { return ODSkinRes().LoadCursorFromPackage(entryName); }

void* ODGetSkinDialog(int id) { return ODSkinRes().LoadDialogTemplate(id); }

HMODULE ODGetResourceModule() { return ODSkinRes().GetModule(); }

LPCSTR ODGetImageResType(int index)
{
    static const char* const kTypes[] = {"ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG"};
    return index >= 0 && index < 4 ? kTypes[index] : nullptr;
}

void ODDrawBitmap(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode)
{
    if (!bitmap || !dc || !rect)
        return;
    BITMAP info = {};
    // A size of zero must stop here: the tiling loops step by it and would not end.
    if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    const HDC target = dc->GetSafeHdc();
    const MemoryDC memory(target, bitmap);
    if (!HDC(memory))
        return;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (mode == 3) {
        for (int y = rect->top; y < rect->bottom; y += info.bmHeight)
            for (int x = rect->left; x < rect->right; x += info.bmWidth)
                BitBlt(target, x, y, width, height, memory, 0, 0, SRCCOPY);
    } else if (mode == 1) {
        BitBlt(target, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
    } else {
        StretchBlt(target, rect->left, rect->top, width, height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
}

// Works from the right, and each character takes up a place whether or not it is a digit: "1F"
// gives 15 + 16 = 31, "1G2" gives 2 + 256 = 258. Beyond eight places the weight has overflowed to
// 0 and digits add nothing. The text must be writable.
UINT ODParseHex(LPSTR text)
{
    if (!text)
        return 0;
    // toupper is undefined for most negative values, which a signed char of 0x80 or more would
    // hand it.
    for (char* c = text; *c; ++c) *c = char(toupper(static_cast<unsigned char>(*c)));
    UINT value = 0, weight = 1;
    // The test lowers i before the body runs, so the body sees the last index down to 0.
    for (size_t i = strlen(text); i-- > 0; weight *= 16) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            value += UINT(c - '0') * weight;
        else if (c >= 'A' && c <= 'F')
            value += UINT(c - 'A' + 10) * weight;
    }
    return value;
}

LOGFONTA ODControlFont(LONG height)
{
    LOGFONTA f = {};
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    f.lfOutPrecision = OUT_STROKE_PRECIS;
    f.lfClipPrecision = CLIP_STROKE_PRECIS;
    f.lfQuality = DRAFT_QUALITY;
    f.lfPitchAndFamily = VARIABLE_PITCH;
    // The name and its NUL must fit in the 32 bytes of lfFaceName.
    std::strcpy(f.lfFaceName, "宋体");
    return f;
}

// Asks the windows with WM_GETFONT, so the handle stays theirs and is not deleted here; out
// receives only the font's description.
void ODInheritedFont(HWND control, LOGFONTA* out)
{
    HWND parent = control ? ::GetParent(control) : nullptr;
    HFONT font = nullptr;
    for (HWND up = parent; up; up = ::GetParent(up)) {
        char name[16] = "";
        ::GetClassNameA(up, name, sizeof name);
        // The climb ends at the first dialog even if it answers NULL; the direct parent is asked
        // then. A class name cut to the buffer's 15 characters still cannot equal this one.
        if (std::strcmp(name, "#32770") == 0) {
            font = HFONT(::SendMessageA(up, WM_GETFONT, 0, 0));
            break;
        }
    }
    HWND direct = parent ? parent : control;
    if (!font && direct && ::IsWindow(direct))
        font = HFONT(::SendMessageA(direct, WM_GETFONT, 0, 0));
    *out = LOGFONTA{};
    // WM_GETFONT answers NULL for a window that uses the system font, so this is a normal path; a
    // NULL control comes here too.
    if (!font || !GetObjectA(font, sizeof *out, out))
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof *out, out, 0);
}
