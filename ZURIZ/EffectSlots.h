// CEffectSlots: the item effects acting on the local player's zuriz, 25 EffectRecord entries.
// Entry 0 is invincibility and accumulates its time; entries 1..24 hold one item kind each,
// used from the front and kept (with 0 seconds) after they run out, for the same kind to reuse.
#pragma once
#include <cstdint>

// An arriving item's effect, and one entry of the table; 32 bytes.
struct EffectRecord {
    int32_t reserved[3] = {};
    int32_t kind = 0;      // item id; 0 = free entry
    int32_t seconds = -1;  // remaining seconds
    int32_t reserved2 = 0;
    int32_t self = 0;  // 1 when the player used the item on himself
    int32_t reserved3 = 0;
};
static_assert(sizeof(EffectRecord) == 32, "effect records are 32 bytes");

class CEffectSlots {
public:
    static constexpr int kCount = 25;

    CEffectSlots();
    virtual ~CEffectSlots() = default;

    // Entry 0: invincibility, 0 seconds; entries 1..24 free, 0 seconds.
    void Reset();
    // Entries 1..24 free, 0 seconds; entry 0 unchanged.
    void Clear();
    int Count() const { return kCount; }
    // Entry i, or null outside 0..24.
    EffectRecord* Entry(int i);
    // Adds an arriving effect (see EffectSlots.cpp); false when every entry holds another kind.
    bool Add(const EffectRecord& record);
    // Every entry 1..24 of that kind runs out (its kind stays).
    void RemoveKind(int kind);

private:
    EffectRecord entries[kCount];
};
