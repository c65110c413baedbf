// The local zuriz with its owner recorded, player-driven on a loaded and running map, and the
// hooks the tests need to set its state. Window-free.
#pragma once
#include "LocalZuriz.h"
#include "ViewFixture.h"

#include <vector>

class TestLocal : public CLocalZuriz {
public:
    explicit TestLocal(BYTE seatNumber = 1)
    {
        SetOwner(&recorder);
        SetNames("Ann", "Annie");
        SetNetworkDriven(0);
        SetSeat(seatNumber);
    }
    void SetHold(int n) { holdCount = n; }
    void SetEffectFlags(WORD f) { flags = f; }
    std::vector<std::pair<int, int>> Body() const { return BodyCells(*this); }
    std::pair<int, int> HeadCell() const { return {head->x, head->y}; }
    std::vector<DWORD> SentIds() const
    {
        std::vector<DWORD> ids;
        for (const SentMessage& m : recorder.sent) ids.push_back(m.id);
        return ids;
    }
    RecordingOwner recorder;
};

// Beans given as (x, y, kind) from entry 0; the rest of the sequence holds nothing placeable.
inline void SetBeans(CKOZuriz& z, const std::vector<BeanEntry>& entries)
{
    BYTE sequence[kBeanSequenceBytes] = {};
    for (size_t i = 0; i < entries.size() && i < kBeanCount; ++i) {
        sequence[i * 3] = entries[i].x;
        sequence[i * 3 + 1] = entries[i].y;
        sequence[i * 3 + 2] = entries[i].kind;
    }
    z.SetBeanSequence(sequence);
}

// Loads the map and starts the round; what that sent and played is forgotten. A bean far in
// the corner keeps the placing from finding nothing.
inline void StartRound(TestLocal& z, const std::string& map)
{
    LoadViewMap(z, map);
    SetBeans(z, {{0, 0, 0}, {0, 12, PROP_ADD1}});
    ASSERT_TRUE(z.Go());
    z.recorder.sent.clear();
    z.recorder.sounds.clear();
}
