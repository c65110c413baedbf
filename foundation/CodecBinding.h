// The outside codec libraries KOGIFTGA.dll, DODOR.dll and KOPNG.dll: their exports, their
// binding by name at most once per run (CDllBinding), and the forwarding functions of the
// JPEG and PNG exports. Rests on Win32.
#pragma once
#include <windows.h>

#include "DllBinding.h"
#include "GifLib.h"

// The GIF library's handle: an opaque value, 0 for none (32 bits on the 32-bit platform).
using GifHandle = DWORD_PTR;

// The exports, with the platform's standard calling convention.
using LoadGifFromMemFn = GifHandle(WINAPI*)(const void* data, int size, int withSignature);
using LoadGifFileFn = GifHandle(WINAPI*)(const char* path);
using CloseGifHandleFn = void(WINAPI*)(GifHandle handle);
using GetImageSizeFn = int(WINAPI*)(GifHandle handle, int* width, int* height, COLORREF* colour);
using GetNextImageFn = int(WINAPI*)(GifHandle handle, int* left, int* top, int* width, int* height, HBITMAP* bitmap,
                                    int* transparentFlag, int* transparent, HPALETTE* palette, int* disposal,
                                    int* delay);
using GetGlobalColorIndexTotalFn = int(WINAPI*)(GifHandle handle, WORD* backgroundIndex);
using GetGlobalColorIndexDataFn = int(WINAPI*)(GifHandle handle, void* buffer, int bytes);
using GetNextRawFrameDataFn = GifRawFrame*(WINAPI*)(GifHandle handle);
using ResetFn = void(WINAPI*)(GifHandle handle);
using CreateCurrentBmpFn = HBITMAP(WINAPI*)(GifHandle handle);
// LoadJpgFromMem and LoadPNGFromMem: bitmap and palette (or NULL) belong to the caller.
using LoadImageFromMemFn = int(WINAPI*)(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width,
                                        int* height);
using LoadImageFileFn = int(WINAPI*)(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
// Exports the program passes through without reading their arguments.
using Pass1Fn = DWORD_PTR(WINAPI*)(DWORD_PTR);
using Pass2Fn = DWORD_PTR(WINAPI*)(DWORD_PTR, DWORD_PTR);
using Pass3Fn = DWORD_PTR(WINAPI*)(DWORD_PTR, DWORD_PTR, DWORD_PTR);
using Pass7Fn = DWORD_PTR(WINAPI*)(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR);
using Pass8Fn = DWORD_PTR(WINAPI*)(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                                   DWORD_PTR);
using Pass9Fn = DWORD_PTR(WINAPI*)(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                                   DWORD_PTR, DWORD_PTR);

// The codec libraries are bound once per run: nothing unloads them.
using CCodecLibrary = CDllBinding;

// The export indices of each library, in the order of its name table.
enum GifExport {
    kLoadGifFromMem,
    kLoadGifFile,
    kCloseGifHandle,
    kGetImageSize,
    kGetNextImage,
    kGetGlobalColorIndexTotal,
    kGetGlobalColorIndexData,
    kGetNextRawFrameData,
    kReset,
    kCreateCurrentBmp,
};
CCodecLibrary& GifTgaLibrary();

BOOL LoadGifTgaDll();
BOOL LoadJpgDll();
BOOL LoadPngDll();

// Forwarding functions: each binds its library when needed (0 when that fails) and returns
// the export's result.
int CallLoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
DWORD_PTR CallLoadJpgFileImageData(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                   DWORD_PTR a7, DWORD_PTR a8);
DWORD_PTR CallLoadJpgImageDataFromMem(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5,
                                      DWORD_PTR a6, DWORD_PTR a7, DWORD_PTR a8, DWORD_PTR a9);
int CallLoadJpgFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
DWORD_PTR CallWriteBitmapToJpeg(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                DWORD_PTR a7, DWORD_PTR a8);
DWORD_PTR CallWriteDibToJpeg(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3);
DWORD_PTR CallWriteDibToJpegMEM(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3);
DWORD_PTR CallGetPointerFromHandleLock(DWORD_PTR handle);
DWORD_PTR CallUnLockDataHandle(DWORD_PTR handle);
DWORD_PTR CallFreeDataHandle(DWORD_PTR handle);

int CallLoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
int CallLoadPNGFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height);
DWORD_PTR CallWriteBmpToPNGMem(DWORD_PTR a1, DWORD_PTR a2);
DWORD_PTR CallWriteBmpToPNGFile(DWORD_PTR a1, DWORD_PTR a2);
DWORD_PTR CallWriteImageDataToPNGMem(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5, DWORD_PTR a6,
                                     DWORD_PTR a7);
