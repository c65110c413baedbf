// KOCompress.dll: the two block operations the program binds by name, over zlib's
// one-shot compress2/uncompress. Level -1 is zlib's default; 0 to 9 are zlib's levels.
#include <zlib.h>

#define KO_EXPORT extern "C" __declspec(dllexport)

// Writes at most dstCapacity bytes of compressed stream at dst; returns their number, 0 on failure.
KO_EXPORT int KO_ZIPCompress(unsigned char* dst, int dstCapacity, const unsigned char* src, int srcLength, int level)
{
    if (!dst || !src || dstCapacity <= 0 || srcLength < 0)
        return 0;
    uLongf written = uLongf(dstCapacity);
    if (compress2(dst, &written, src, uLong(srcLength), level) != Z_OK)
        return 0;
    return int(written);
}

// Restores at most dstLength bytes at dst; returns their number, 0 on failure (a damaged
// stream, or one that restores to more than dstLength bytes).
KO_EXPORT int KO_ZIPUncompress(unsigned char* dst, int dstLength, const unsigned char* src, int srcLength)
{
    if (!dst || !src || dstLength <= 0 || srcLength <= 0)
        return 0;
    uLongf restored = uLongf(dstLength);
    if (uncompress(dst, &restored, src, uLong(srcLength)) != Z_OK)
        return 0;
    return int(restored);
}
