// CKOMemBitmap's loaders: image files, data and resources decoded to a bitmap and copied in.
#include "KOMemBitmap.h"

#include "BitmapUtil.h"
#include "GdiHandles.h"
#include "ImageDecode.h"

namespace {

BOOL CopyIn(CKOMemBitmap& surface, HBITMAP decoded)
{
    GdiObject<HBITMAP> bitmap(decoded);
    return bitmap.Get() && surface.CreateFromBitmap(bitmap.Get());
}

}  // namespace

BOOL CKOMemBitmap::CreateFromBitmapFile(HINSTANCE instance, const char* path)
{
    return CopyIn(*this, LoadBitmapFile(instance, path));
}

BOOL CKOMemBitmap::CreateFromImageData(const void* data, int size)
{
    return CopyIn(*this, CreateBitmapFromImageData(data, size));
}

BOOL CKOMemBitmap::CreateFromImage(HMODULE module, const char* nameOrPath, const char* type, WORD language)
{
    return CopyIn(*this, LoadImageBitmap(module, nameOrPath, type, language));
}

BOOL CKOMemBitmap::CreateFromImageFile(const char* path) { return CreateFromImage(nullptr, path, nullptr, 0); }
