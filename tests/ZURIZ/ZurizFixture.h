// A model with a map placed, and the view-side hooks the tests need: turning the head and
// seeing the chain. Window-free.
#pragma once
#include "KOZuriz.h"
#include "MapText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Cells of a model's body from head to tail.
inline std::vector<std::pair<int, int>> BodyCells(const CKOZuriz& z)
{
    std::vector<std::pair<int, int>> cells;
    for (const ZurizSegment* n = z.GetHeadSegment(); n; n = n->next) {
        cells.emplace_back(n->x, n->y);
        if (n == z.GetTailSegment())
            break;
    }
    return cells;
}

// Nodes kept behind a model's tail (spare or vanishing).
inline int NodesBehind(const CKOZuriz& z)
{
    int n = 0;
    for (const ZurizSegment* s = z.GetTailSegment() ? z.GetTailSegment()->next : nullptr; s; s = s->next) ++n;
    return n;
}

class TestZuriz : public CKOZuriz {
public:
    void Turn(int direction) { head->requested = static_cast<BYTE>(direction); }
    std::vector<std::pair<int, int>> Body() const { return BodyCells(*this); }
    int NodesBehindTail() const { return NodesBehind(*this); }
    int OnGoCalls = 0;
    bool FailOnGo = false;
    bool OnGo() override
    {
        ++OnGoCalls;
        return !FailOnGo;
    }
};

// Seats the model and places the map; fails the test when the map is refused.
inline void PlaceMap(TestZuriz& z, const std::string& text)
{
    z.SetState(ZS_SEATED);
    ASSERT_TRUE(z.ParseMapData(text.data(), text.size()));
}

using Cells = std::vector<std::pair<int, int>>;
