// libFuzzer target of the snapshot reader: the input is a board snapshot as the server
// sends it; a snapshot that is taken must write back what a second reading writes.
#include <cstdint>
#include <vector>

#include "ZurizFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> input(data, data + size);
    CKOZuriz model;
    if (!model.ReadSnapshot(input.empty() ? nullptr : input.data(), input.size()))
        return 0;
    CheckSnapshotRoundTrip(model);
    return 0;
}
