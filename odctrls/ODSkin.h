// Skin values by section and key, image specifications, and images, cursors and dialog
// templates by id, all from the library's one skin source (CODSkinRes) in either mode.
#pragma once
#include <windows.h>

class CDC;
class CODImage;

// "#r#g#b" (each part modulo 256), a decimal number, or the default for an empty value.
COLORREF ODGetSkinColor(LPCSTR section, LPCSTR key, COLORREF defaultValue);
int ODGetSkinInt(LPCSTR section, LPCSTR key, int defaultValue);
// Copies at most size - 1 characters; the default may be the buffer itself.
int ODGetSkinString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
// "(x,y)": TRUE and the point set; an empty value leaves it untouched and gives FALSE.
BOOL ODGetSkinPoint(LPCSTR section, LPCSTR key, POINT* point);

// The controls' built-in font: face "宋体", GB2312, normal weight, stroke precision, draft
// quality, variable pitch, at the given height.
LOGFONTA ODControlFont(LONG height);
// The font a control takes from its windows: the first dialog ("#32770") above it that has a
// font, else its direct parent's (its own without a parent), else the icon-title font.
void ODInheritedFont(HWND control, LOGFONTA* out);

// "0,id,trans,cellsAcross,states,frames,interval" or "1,file.gif".
void ODLoadSkinImage(LPCSTR spec, CODImage* image);

// Bitmaps and cursors below belong to the caller; NULL when the skin has none.
HBITMAP ODGetSkinBitmap(int id, LPCSTR typeName);
HBITMAP ODLoadPackageImage(LPCSTR entryName);
HCURSOR ODGetSkinCursor(int id);
HCURSOR ODLoadPackageCursor(LPCSTR entryName);
// A dialog template from the C allocator: the caller frees it with free().
void* ODGetSkinDialog(int id);
HMODULE ODGetResourceModule();
// 0 "ODRES_BITMAP", 1 "ODRES_GIF", 2 "ODRES_JPEG", 3 "ODRES_PNG"; NULL for any other index.
LPCSTR ODGetImageResType(int index);

// mode 3 tiles the bitmap from the rectangle's corner, 1 copies it unscaled, others stretch it.
void ODDrawBitmap(CDC* dc, const RECT* rect, HBITMAP bitmap, int mode);
// Hexadecimal digits weighted by position from the right; other characters add nothing.
// The text is turned to upper case in place.
UINT ODParseHex(LPSTR text);
