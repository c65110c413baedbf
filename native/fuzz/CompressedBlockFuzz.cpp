// libFuzzer target of the compressed block over zlib: the input is a stored block (length
// field and stream) to restore; whatever it restores to must come back unchanged through a
// block made from it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CompressedBlock.h"
#include "FuzzCheck.h"
#include "ZlibBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<BYTE> input(data, data + size);
    int length = int(size);
    BYTE* restored = RestoreCompressedBlock(input.empty() ? nullptr : input.data(), &length, ZlibUncompress);
    if (!restored)
        return 0;
    FUZZ_CHECK(length > 0 && DWORD(length) <= kMaxRestoredLength);

    int madeSize = length;
    BYTE* made = MakeCompressedBlock(restored, &madeSize, 6, 3, ZlibCompress);
    if (made) {
        int backSize = madeSize;
        BYTE* back = RestoreCompressedBlock(made + 3, &backSize, ZlibUncompress);
        FUZZ_CHECK(back && backSize == length && std::memcmp(back, restored, size_t(length)) == 0);
        std::free(back);
    } else {
        FUZZ_CHECK(length < kMinCompressibleLength);
    }
    std::free(made);
    std::free(restored);
    return 0;
}
