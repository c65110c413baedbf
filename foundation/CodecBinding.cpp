// Binding of the codec libraries and the forwarding functions of their JPEG and PNG exports.
#include "CodecBinding.h"

namespace {

const char* const kGifTgaExports[] = {
    "LoadGifFromMem",
    "LoadGifFile",
    "CloseGifHandle",
    "GetImageSize",
    "GetNextImage",
    "GetGlobalColorIndexTotal",
    "GetGlobalColorIndexData",
    "GetNextRawFrameData",
    "Reset",
    "CreateCurrentBmp",
    // The TGA reader of the same library: looked up, never called.
    "LoadTGAFile",
    "LoadTgaFromMem",
    "CreateBitmapFromTGA",
    "CloseTGAHandle",
    "GetTgaWidth",
    "GetTgaHeight",
    "GetTgaPalNum",
    "GetTgaPixelDepth",
    "GetTgaGetImageData",
    "GetTgaGetImagePalData",
    "GetTgaGetImageAlphaData",
};

enum JpgExport {
    kLoadJpgFromMem,
    kLoadJpgFileImageData,
    kLoadJpgImageDataFromMem,
    kLoadJpgFile,
    kWriteBitmapToJpeg,
    kWriteDibToJpeg,
    kWriteDibToJpegMEM,
    kGetPointerFromHandleLock,
    kUnLockDataHandle,
    kFreeDataHandle,
};
const char* const kJpgExports[] = {
    "LoadJpgFromMem", "LoadJpgFileImageData", "LoadJpgImageDataFromMem",  "LoadJpgFile",      "WriteBitmapToJpeg",
    "WriteDibToJpeg", "WriteDibToJpegMEM",    "GetPointerFromHandleLock", "UnLockDataHandle", "FreeDataHandle",
};

enum PngExport { kLoadPNGFromMem, kLoadPNGFile, kWriteBmpToPNGMem, kWriteBmpToPNGFile, kWriteImageDataToPNGMem };
const char* const kPngExports[] = {
    "LoadPNGFromMem", "LoadPNGFile", "WriteBmpToPNGMem", "WriteBmpToPNGFile", "WriteImageDataToPNGMem",
};

CCodecLibrary& JpgLibrary()
{
    static CCodecLibrary library("DODOR.dll", kJpgExports, 10, 0);
    return library;
}

CCodecLibrary& PngLibrary()
{
    static CCodecLibrary library("KOPNG.dll", kPngExports, 5, 0);
    return library;
}

// Calls export `index` of the library, bound first; 0 when the library is missing.
template <class Fn, class Library, class... Args>
auto Forward(Library& library, size_t index, Args... args) -> decltype(Fn()(args...))
{
    if (!library.Bind())
        return 0;
    return library.template Export<Fn>(index)(args...);
}

}  // namespace

CCodecLibrary& GifTgaLibrary()
{
    static CCodecLibrary library("KOGIFTGA.dll", kGifTgaExports, 10, 11);
    return library;
}

BOOL LoadGifTgaDll() { return GifTgaLibrary().Bind(); }
BOOL LoadJpgDll() { return JpgLibrary().Bind(); }
BOOL LoadPngDll() { return PngLibrary().Bind(); }

int CallLoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return Forward<LoadImageFromMemFn>(JpgLibrary(), kLoadJpgFromMem, data, size, bitmap, palette, width, height);
}

DWORD_PTR CallLoadJpgFileImageData(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                   DWORD_PTR a7, DWORD_PTR a8)
{
    return Forward<Pass8Fn>(JpgLibrary(), kLoadJpgFileImageData, a1, a2, a3, a4, a5, a6, a7, a8);
}

DWORD_PTR CallLoadJpgImageDataFromMem(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5,
                                      DWORD_PTR a6, DWORD_PTR a7, DWORD_PTR a8, DWORD_PTR a9)
{
    return Forward<Pass9Fn>(JpgLibrary(), kLoadJpgImageDataFromMem, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

int CallLoadJpgFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return Forward<LoadImageFileFn>(JpgLibrary(), kLoadJpgFile, path, bitmap, palette, width, height);
}

DWORD_PTR CallWriteBitmapToJpeg(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                DWORD_PTR a7, DWORD_PTR a8)
{
    return Forward<Pass8Fn>(JpgLibrary(), kWriteBitmapToJpeg, a1, a2, a3, a4, a5, a6, a7, a8);
}

DWORD_PTR CallWriteDibToJpeg(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3)
{
    return Forward<Pass3Fn>(JpgLibrary(), kWriteDibToJpeg, a1, a2, a3);
}

DWORD_PTR CallWriteDibToJpegMEM(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3)
{
    return Forward<Pass3Fn>(JpgLibrary(), kWriteDibToJpegMEM, a1, a2, a3);
}

DWORD_PTR CallGetPointerFromHandleLock(DWORD_PTR handle)
{
    return Forward<Pass1Fn>(JpgLibrary(), kGetPointerFromHandleLock, handle);
}

DWORD_PTR CallUnLockDataHandle(DWORD_PTR handle) { return Forward<Pass1Fn>(JpgLibrary(), kUnLockDataHandle, handle); }

DWORD_PTR CallFreeDataHandle(DWORD_PTR handle) { return Forward<Pass1Fn>(JpgLibrary(), kFreeDataHandle, handle); }

int CallLoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return Forward<LoadImageFromMemFn>(PngLibrary(), kLoadPNGFromMem, data, size, bitmap, palette, width, height);
}

int CallLoadPNGFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return Forward<LoadImageFileFn>(PngLibrary(), kLoadPNGFile, path, bitmap, palette, width, height);
}

DWORD_PTR CallWriteBmpToPNGMem(DWORD_PTR a1, DWORD_PTR a2)
{
    return Forward<Pass2Fn>(PngLibrary(), kWriteBmpToPNGMem, a1, a2);
}

DWORD_PTR CallWriteBmpToPNGFile(DWORD_PTR a1, DWORD_PTR a2)
{
    return Forward<Pass2Fn>(PngLibrary(), kWriteBmpToPNGFile, a1, a2);
}

DWORD_PTR CallWriteImageDataToPNGMem(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                     DWORD_PTR a7)
{
    return Forward<Pass7Fn>(PngLibrary(), kWriteImageDataToPNGMem, a1, a2, a3, a4, a5, a6, a7);
}
