// What the game-model fuzz targets share: a model's snapshot as bytes, and the check that a
// snapshot read back writes the same bytes again.
#pragma once
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "KOZuriz.h"

inline std::vector<BYTE> SnapshotBytes(CKOZuriz& model)
{
    size_t size = 0;
    std::unique_ptr<BYTE[]> data = model.WriteSnapshot(&size);
    if (!data)
        return {};
    return std::vector<BYTE>(data.get(), data.get() + size);
}

// A snapshot that a model wrote is read by another model, which writes it unchanged.
inline void CheckSnapshotRoundTrip(CKOZuriz& model)
{
    const std::vector<BYTE> written = SnapshotBytes(model);
    FUZZ_CHECK(!written.empty());
    CKOZuriz other;
    FUZZ_CHECK(other.ReadSnapshot(written.data(), written.size()));
    FUZZ_CHECK(SnapshotBytes(other) == written);
}
