// The compressed block form around a compressor given by the caller; no library of its own.
#include "CompressedBlock.h"

#include "ByteOrder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLengthFieldSize = 4;

}  // namespace

BYTE* MakeCompressedBlock(const BYTE* data, int* size, int level, int prefix, BlockCompressFn compress)
{
    if (!data || !size || !compress || prefix < 0)
        return nullptr;
    const int length = *size;
    if (length < kMinCompressibleLength || level == kNoCompressionLevel)
        return nullptr;
    // Room for a stream that does not shrink: the library's worst case stays below this.
    const long long bound = length + length / 100 + 12LL;
    const long long total = prefix + kLengthFieldSize + bound;
    if (total > INT_MAX)
        return nullptr;
    BYTE* block = static_cast<BYTE*>(std::malloc(size_t(total)));
    if (!block)
        return nullptr;
    BYTE* stream = block + prefix + kLengthFieldSize;
    const int n = compress(stream, int(bound), data, length, level);
    if (n <= 0 || n > bound) {
        std::free(block);
        return nullptr;
    }
    StoreU32(block + prefix, uint32_t(length));
    *size = n + kLengthFieldSize;
    return block;
}

BYTE* RestoreCompressedBlock(const BYTE* data, int* size, BlockUncompressFn uncompress)
{
    if (!data || !size || !uncompress || *size < kLengthFieldSize)
        return nullptr;
    const DWORD declared = LoadU32(data);
    const long long streamLength = *size - kLengthFieldSize;
    if (declared == 0 || declared > kMaxRestoredLength || declared > streamLength * kMaxExpansion + kExpansionSlack)
        return nullptr;
    BYTE* block = static_cast<BYTE*>(std::malloc(declared));
    if (!block)
        return nullptr;
    const int restored = uncompress(block, int(declared), data + kLengthFieldSize, *size - kLengthFieldSize);
    if (restored != int(declared)) {
        std::free(block);
        return nullptr;
    }
    *size = restored;
    return block;
}
