// The compressed block's compressor pair over the host's zlib.
#include "ZlibBlock.h"

#include <zlib.h>

int ZlibCompress(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level)
{
    if (!dst || !src || dstCapacity <= 0 || srcLength < 0)
        return 0;
    uLongf written = uLongf(dstCapacity);
    if (compress2(dst, &written, src, uLong(srcLength), level) != Z_OK)
        return 0;
    return int(written);
}

int ZlibUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength)
{
    if (!dst || !src || dstLength <= 0 || srcLength <= 0)
        return 0;
    uLongf restored = uLongf(dstLength);
    if (uncompress(dst, &restored, src, uLong(srcLength)) != Z_OK)
        return 0;
    return int(restored);
}
