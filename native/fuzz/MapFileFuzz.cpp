// libFuzzer target of the map-file parser (and the data-file parser under it): the input
// is a map file's text; a map that is placed must survive a snapshot round trip and the
// placing of beans.
#include <cstdint>
#include <vector>

#include "ZurizFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> input(data, data + size);
    CKOZuriz model;
    if (!model.ParseMapData(input.empty() ? nullptr : input.data(), input.size()))
        return 0;
    CheckSnapshotRoundTrip(model);
    for (int i = 0; i < 3; ++i) model.PlaceNextBean();
    return 0;
}
