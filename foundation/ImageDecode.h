// Image bytes of four formats (GIF, PNG, BMP, JPEG), found from the data, to GDI bitmaps:
// BMP here, the others through the outside codec libraries. The caller owns each bitmap.
#pragma once
#include <windows.h>

// NULL on failure: too short, undecodable, or the format's library missing.
HBITMAP CreateBitmapFromImageData(const void* data, int size);
// A module's resource of that type, name and language, or with no module the file at name.
HBITMAP LoadImageBitmap(HMODULE module, const char* name, const char* type, WORD language);
