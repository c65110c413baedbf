// CGifFile: one GIF opened through the outside GIF library KOGIFTGA.dll, bound on first use.
// Every method answers 0 (or NULL) while the library is missing or no GIF is open.
#pragma once
#include <windows.h>

#include "CodecBinding.h"

class CGifFile {
public:
    CGifFile() = default;
    virtual ~CGifFile() { Close(); }
    CGifFile(const CGifFile&) = delete;
    CGifFile& operator=(const CGifFile&) = delete;

    // 0 on success, 3 on failure; a GIF still open is closed first. flag: the data begins with
    // the signature.
    int OpenFromMemory(const void* data, int size, int flag);
    int OpenFile(const char* path);
    void Close();

    int GetImageSize(int* width, int* height, COLORREF* colour);
    // 1 when the next frame was delivered; bitmap and palette then belong to the caller.
    int GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, int* transparentFlag,
                     int* transparent, HPALETTE* palette, int* disposal, int* delay);
    int GetGlobalColorIndexTotal(WORD* backgroundIndex);
    int GetGlobalColorIndexData(void* buffer, int bytes);
    // A new raw frame record (see GifRawFrame for who frees what), NULL at the end.
    GifRawFrame* GetNextRawFrameData();
    void Reset();
    HBITMAP CreateCurrentBmp();

private:
    template <class Fn>
    Fn Bound(size_t index) const
    {
        return handle ? GifTgaLibrary().Export<Fn>(index) : nullptr;
    }

    GifHandle handle = 0;
};
