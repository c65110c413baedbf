// Skin values and pictures of the game skin package.
#include "SkinImages.h"

#include <cstdlib>

#include "GameImages.h"
#include "KOMemBitmap.h"
#include "Zuriz.h"

std::vector<BYTE> ReadSkinBytes(CPackFile* package, const char* name, const char* sourceFile, int entryLine)
{
    BYTE* data = nullptr;
    DWORD size = 0;
    std::vector<BYTE> bytes;
    if (!theApp.ReadSkinEntry(package, name, &data, &size, sourceFile, entryLine))
        return bytes;
    if (data)
        bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

BOOL LoadSkinImage(CPackFile* package, const char* name, CKOMemBitmap* image, const char* sourceFile, int entryLine,
                   int decodeLine)
{
    const std::vector<BYTE> bytes = ReadSkinBytes(package, name, sourceFile, entryLine);
    return LoadImageFromBytes(image, bytes.data(), int(bytes.size()), sourceFile, decodeLine);
}
