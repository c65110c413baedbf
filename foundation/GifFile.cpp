// CGifFile over the exports of the GIF library.
#include "GifFile.h"

int CGifFile::OpenFromMemory(const void* data, int size, int flag)
{
    Close();
    if (!LoadGifTgaDll())
        return 3;
    handle = GifTgaLibrary().Export<LoadGifFromMemFn>(kLoadGifFromMem)(data, size, flag);
    return handle ? 0 : 3;
}

int CGifFile::OpenFile(const char* path)
{
    Close();
    if (!LoadGifTgaDll())
        return 3;
    handle = GifTgaLibrary().Export<LoadGifFileFn>(kLoadGifFile)(path);
    return handle ? 0 : 3;
}

void CGifFile::Close()
{
    if (auto close = Bound<CloseGifHandleFn>(kCloseGifHandle))
        close(handle);
    handle = 0;
}

int CGifFile::GetImageSize(int* width, int* height, COLORREF* colour)
{
    auto fn = Bound<GetImageSizeFn>(kGetImageSize);
    return fn ? fn(handle, width, height, colour) : 0;
}

int CGifFile::GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, int* transparentFlag,
                           int* transparent, HPALETTE* palette, int* disposal, int* delay)
{
    auto fn = Bound<GetNextImageFn>(kGetNextImage);
    return fn ? fn(handle, left, top, width, height, bitmap, transparentFlag, transparent, palette, disposal, delay)
              : 0;
}

int CGifFile::GetGlobalColorIndexTotal(WORD* backgroundIndex)
{
    auto fn = Bound<GetGlobalColorIndexTotalFn>(kGetGlobalColorIndexTotal);
    return fn ? fn(handle, backgroundIndex) : 0;
}

int CGifFile::GetGlobalColorIndexData(void* buffer, int bytes)
{
    auto fn = Bound<GetGlobalColorIndexDataFn>(kGetGlobalColorIndexData);
    return fn ? fn(handle, buffer, bytes) : 0;
}

GifRawFrame* CGifFile::GetNextRawFrameData()
{
    auto fn = Bound<GetNextRawFrameDataFn>(kGetNextRawFrameData);
    return fn ? fn(handle) : nullptr;
}

void CGifFile::Reset()
{
    if (auto fn = Bound<ResetFn>(kReset))
        fn(handle);
}

HBITMAP CGifFile::CreateCurrentBmp()
{
    auto fn = Bound<CreateCurrentBmpFn>(kCreateCurrentBmp);
    return fn ? fn(handle) : nullptr;
}
