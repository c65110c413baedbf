// libFuzzer target of CheckPackedDib: the input is a packed DIB (and, from its first byte, an
// offset of the rows). Each one is refused or laid out inside itself: header, masks, table and
// rows in order within the block, every byte of them readable.
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "PackedDib.h"

namespace {

void Check(const std::vector<uint8_t>& block, size_t bitsOffset)
{
    PackedDibLayout l;
    if (!CheckPackedDib(block.data(), block.size(), bitsOffset, &l))
        return;
    FUZZ_CHECK(l.headerSize >= 40 && l.tableOffset == l.headerSize + l.maskBytes);
    FUZZ_CHECK(l.width > 0 && l.height != 0);
    FUZZ_CHECK(l.colours <= 256);
    FUZZ_CHECK(uint64_t(l.tableOffset) + 4ull * l.colours <= l.bitsOffset);
    FUZZ_CHECK(bitsOffset == 0 || l.bitsOffset == bitsOffset);
    FUZZ_CHECK(l.bitsOffset <= block.size() && l.imageBytes <= block.size() - l.bitsOffset);
    const uint64_t rows = l.height < 0 ? uint64_t(-int64_t(l.height)) : uint64_t(l.height);
    FUZZ_CHECK(uint64_t(l.rowBytes) * rows == l.imageBytes);
    FUZZ_CHECK(uint64_t(l.rowBytes) * 8 >= uint64_t(l.width) * l.bitCount);
    // Touch the ends of each part, so that the sanitizer sees a part outside the copy.
    volatile uint8_t sink = block[l.headerSize - 1];
    if (l.colours)
        sink = block[l.tableOffset + 4 * l.colours - 1];
    if (l.imageBytes)
        sink = block[l.bitsOffset + l.imageBytes - 1];
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // An exact-size copy, so that any read past the block is caught.
    const std::vector<uint8_t> block(data + 1, data + size);
    Check(block, 0);
    Check(block, size_t(data[0]) * 4);
    return 0;
}
