// A model with a map placed, and the view-side hooks the tests need: turning the head and
// seeing the chain. Window-free.
#pragma once
#include "KOZuriz.h"
#include "MapText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class TestZuriz : public CKOZuriz {
public:
    void Turn(int direction) { head->requested = static_cast<BYTE>(direction); }
    // Cells of the body from head to tail.
    std::vector<std::pair<int, int>> Body() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const ZurizSegment* n = head; n; n = n->next) {
            cells.emplace_back(n->x, n->y);
            if (n == tail)
                break;
        }
        return cells;
    }
    int NodesBehindTail() const
    {
        int n = 0;
        for (const ZurizSegment* s = tail ? tail->next : nullptr; s; s = s->next)
            ++n;
        return n;
    }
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
