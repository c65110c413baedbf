// KOZip.dll: the network's compression library, zlib's one-shot compress and uncompress with
// their arguments and calling convention (lengths as 32-bit unsigned long), over the static
// zlib. The .def file exports them under zlib's own names.
#include <zlib.h>

extern "C" int KOZipCompress(Bytef* dst, uLongf* dstLength, const Bytef* src, uLong srcLength)
{
    if (!dst || !dstLength || (!src && srcLength))
        return Z_STREAM_ERROR;
    return compress(dst, dstLength, src, srcLength);
}

extern "C" int KOZipUncompress(Bytef* dst, uLongf* dstLength, const Bytef* src, uLong srcLength)
{
    if (!dst || !dstLength || !src)
        return Z_STREAM_ERROR;
    return uncompress(dst, dstLength, src, srcLength);
}
