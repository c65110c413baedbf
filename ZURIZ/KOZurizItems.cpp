// CKOZuriz's beans, items and obstacles: free cells, the bean sequence and its generation,
// taking items, obstacle states and what head fire burns.
#include "KOZuriz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool IsPlaceableKind(int kind) { return kind >= PROP_ADD1 && kind <= kMapPropLast; }

// The cells an obstacle occupies: its own cell, and for everything but a fire the second post
// two cells along its orientation.
int BalkCells(const BalkRecord& balk, int xs[2], int ys[2])
{
    xs[0] = balk.x;
    ys[0] = balk.y;
    if (balk.kind == BALK_FIRE)
        return 1;
    xs[1] = balk.x + (balk.orientation == 0 ? 2 : 0);
    ys[1] = balk.y + (balk.orientation == 0 ? 0 : 2);
    return 2;
}

}  // namespace

int32_t BalkWaitMs(const BalkRecord& balk)
{
    int range = std::abs(balk.maxWait - balk.minWait);
    int seconds = balk.minWait + (range > 0 ? rand() % range : 0);
    return seconds * 1000;
}

bool CKOZuriz::IsFreeCell(int x, int y)
{
    if (!IsInsideGrid(x, y) || grid[x * kGridHeight + y] != 0)
        return false;
    for (const ZurizSegment* node = head; node; node = node->next) {
        if (node->x == x && node->y == y)
            return false;
        if (node == tail)
            break;
    }
    return true;
}

bool CKOZuriz::PlaceNextBean()
{
    int i = beanIndex + 1 == kBeanCount ? 0 : beanIndex + 1;
    // An entry that holds no placeable item (an empty or malformed sequence) never fits.
    while (!IsPlaceableKind(beans[i].kind) || !IsFreeCell(beans[i].x, beans[i].y)) {
        i = i + 1 == kBeanCount ? 0 : i + 1;
        if (i == beanIndex)
            return false;
    }
    int item = (flags & ZF_BURNING) ? static_cast<int>(PROP_WATER) : beans[i].kind;
    SetCellItem(beans[i].x, beans[i].y, item);
    beanIndex = static_cast<BYTE>(i);
    return true;
}

void CKOZuriz::SetBeanSequence(const BYTE* sequence)
{
    if (sequence)
        memcpy(beans, sequence, kBeanSequenceBytes);
}

void CKOZuriz::GetBeanSequence(BYTE* sequence) const
{
    if (sequence)
        memcpy(sequence, beans, kBeanSequenceBytes);
}

bool CKOZuriz::SetBeanIndex(int index)
{
    if (index < 0 || index >= kBeanCount)
        return false;
    beanIndex = static_cast<BYTE>(index);
    return true;
}

bool CKOZuriz::GenerateBeanSequence()
{
    if (candidateCount < 0 || candidateCount > kCandidateLimit)
        return false;
    if (candidateCount == 0) {
        // Nothing to draw cells from: no sequence rather than a division by zero.
        memset(beans, 0, sizeof beans);
        beanIndex = 0;
        return false;
    }
    // A missed item draw lowers the run counter and draws again; a deeply negative run would
    // only add retries, so it is bounded to keep every entry's draws finite.
    const int run = std::max(normalBeanRun, -kBeanCount);
    int counter = 0;
    for (int filled = 0; filled < kBeanCount;) {
        BeanEntry& entry = beans[filled];
        WORD cell = candidates[rand() % candidateCount];
        entry.x = static_cast<BYTE>(cell & 0xFF);
        entry.y = static_cast<BYTE>(cell >> 8);
        if (counter < run) {
            entry.kind = PROP_ADD1;
            ++counter;
            ++filled;
            continue;
        }
        int r = rand() % 100, sum = 0;
        int drawn = 0;
        for (int id = kMapPropFirst; id <= kMapPropLast && !drawn; ++id) {
            sum += itemPercent[id];
            if (sum > r)
                drawn = id;
        }
        if (drawn) {
            entry.kind = static_cast<BYTE>(drawn);
            counter = 0;
            ++filled;
        } else {
            --counter;
        }
    }
    beanIndex = 0;
    return true;
}

bool CKOZuriz::TakeItem(int x, int y, BYTE* item)
{
    if (!item)
        return false;
    int present = GetCellItem(x, y);
    if (*item == PROP_NONE) {
        *item = static_cast<BYTE>(present);
        return present != 0;
    }
    if (present != *item)
        return false;
    if (!SetCellItem(x, y, PROP_NONE)) {
        LogModelError(857);
        return false;
    }
    return true;
}

bool CKOZuriz::SetBalkState(int number, int newState)
{
    if (newState < BALK_WAITING || newState > BALK_IDLE)
        return false;
    for (auto& balk : balks) {
        if (balk->number == number) {
            balk->state = static_cast<BYTE>(newState);
            balk->activeTime = 0;
            return true;
        }
    }
    return false;
}

void CKOZuriz::ClearBalks() { balks.clear(); }

bool CKOZuriz::BurnBalkAt(int x, int y)
{
    if (GetCellType(x, y) == CELL_WALL) {
        grid[x * kGridHeight + y] = 0;
        return true;
    }
    for (size_t i = balks.size(); i-- > 0;) {
        int xs[2], ys[2];
        int n = BalkCells(*balks[i], xs, ys);
        bool hit = false;
        for (int c = 0; c < n; ++c) hit = hit || (xs[c] == x && ys[c] == y);
        if (!hit)
            continue;
        for (int c = 0; c < n; ++c)
            if (IsInsideGrid(xs[c], ys[c]))
                grid[xs[c] * kGridHeight + ys[c]] = 0;
        balks.erase(balks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}
