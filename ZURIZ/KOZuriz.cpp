// CKOZuriz: the grid and its cell byte, the body chain, stepping, trimming, growing, the death
// test, head alignment and the life cycle. Beans, items and obstacles are in KOZurizItems.cpp,
// the map file and snapshots in KOZurizMap.cpp.
#include "KOZuriz.h"

#include "GameLog.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Pending length changes come from peers' messages; kept far from int overflow.
constexpr int kPendingLimit = 1 << 20;

// The cell one step from (x, y) in a direction; false for a value that is no direction.
bool MoveCell(int& x, int& y, int direction)
{
    // y grows downwards, so up subtracts from it.
    switch (direction) {
    case DIR_UP: --y; return true;
    case DIR_LEFT: --x; return true;
    case DIR_DOWN: ++y; return true;
    case DIR_RIGHT: ++x; return true;
    default: return false;
    }
}

bool IsDirection(int direction) { return direction >= DIR_UP && direction <= DIR_RIGHT; }

// Holds only while opposite directions are numbered two apart.
bool AreOpposite(int a, int b) { return a - b == 2 || b - a == 2; }

}  // namespace

void CKOZuriz::LogModelError(int line, const char* tag) { WriteErrorLog(tag, "KOZuriz", line, "VC.Net?"); }

// Tells how many cells a lies ahead of b along a's own direction; negative means a is behind. With
// a heading right at x = 5 and b at x = 8 the result is -3. Positions on different lines are
// logged, but the difference along the direction is still returned.
int CompareHeadPos(const ZurizSegment& a, const ZurizSegment& b)
{
    switch (a.departure) {
    case DIR_UP:
        if (a.x != b.x)
            WriteErrorLog("CompareHeadPos-UP", "KOZuriz", 408, "VC.Net?");
        return b.y - a.y;
    case DIR_DOWN:
        if (a.x != b.x)
            WriteErrorLog("CompareHeadPos-DOWN", "KOZuriz", 417, "VC.Net?");
        return a.y - b.y;
    case DIR_LEFT:
        if (a.y != b.y)
            WriteErrorLog("CompareHeadPos-LEFT", "KOZuriz", 426, "VC.Net?");
        return b.x - a.x;
    case DIR_RIGHT:
        if (a.y != b.y)
            WriteErrorLog("CompareHeadPos-RIGHT", "KOZuriz", 435, "VC.Net?");
        return a.x - b.x;
    default: WriteErrorLog("CompareHeadPos-DEFAULT", "KOZuriz", 443, "VC.Net?"); return 0;
    }
}

CKOZuriz::CKOZuriz() = default;

CKOZuriz::~CKOZuriz()
{
    FreeBody();
    ClearBalks();
}

// ---- grid ----

int CKOZuriz::GetCellType(int x, int y) const { return IsInsideGrid(x, y) ? grid[x * kGridHeight + y] >> 4 : 0; }

bool CKOZuriz::SetCellType(int x, int y, int type)
{
    if (!IsInsideGrid(x, y))
        return false;
    BYTE& cell = grid[x * kGridHeight + y];
    // The type sits in the high four bits and the item in the low four: type 3 written to 0x25
    // gives 0x35. The mask drops higher bits of the type, so 17 would be stored as 1.
    cell = static_cast<BYTE>((type & 0x0F) << 4 | (cell & 0x0F));
    return true;
}

int CKOZuriz::GetCellItem(int x, int y) { return IsInsideGrid(x, y) ? grid[x * kGridHeight + y] & 0x0F : 0; }

bool CKOZuriz::SetCellItem(int x, int y, int item)
{
    // An item of 16 or more would spill into the cell type.
    if (!IsInsideGrid(x, y) || item < 0 || item > 0x0F)
        return false;
    BYTE& cell = grid[x * kGridHeight + y];
    cell = static_cast<BYTE>((cell & 0xF0) | item);
    return true;
}

// False means type 0, which GetCellType gives both for an empty cell and for one outside the grid.
bool CKOZuriz::GetCellTypeAt(int x, int y, int* type) const
{
    int t = GetCellType(x, y);
    if (type)
        *type = t;
    return t != 0;
}

bool CKOZuriz::GetHeadCellType(int* type) const
{
    if (!head)
        return false;
    return GetCellTypeAt(head->x, head->y, type);
}

// ---- body ----

ZurizSegment* CKOZuriz::AppendNode(int x, int y, BYTE requested, BYTE departure, BYTE arrival, BYTE kind)
{
    ZurizSegment* node = new (std::nothrow) ZurizSegment{};
    if (!node)
        return nullptr;
    node->kind = kind;
    node->x = static_cast<int8_t>(x);
    node->y = static_cast<int8_t>(y);
    node->requested = requested;
    node->departure = departure;
    node->arrival = arrival;
    if (!head) {
        // A single node is head, tail and last at once. In longer chains the body runs from head
        // to tail, and nodes after tail up to last are spares that do not count as body.
        head = tail = last = node;
        return node;
    }
    // Behind the tail; spare nodes that lay there stay behind the new tail.
    node->prev = tail;
    node->next = tail->next;
    if (tail->next)
        tail->next->prev = node;
    tail->next = node;
    if (last == tail)
        last = node;
    tail = node;
    return node;
}

void CKOZuriz::FreeBody()
{
    // Runs to the null link rather than to tail, so spare nodes are freed too.
    for (ZurizSegment* node = head; node;) {
        ZurizSegment* next = node->next;
        delete node;
        node = next;
    }
    head = tail = last = nullptr;
}

int CKOZuriz::GetLength() const
{
    int nodes = 0;
    if (head) {
        for (const ZurizSegment* node = head;; node = node->next) {
            ++nodes;
            if (node == tail)
                break;
        }
    }
    // pending is the length change still owed. A step adds a node and lowers pending by one, so
    // the length stays the same: 5 + 0 becomes 6 - 1.
    return nodes + pending;
}

bool CKOZuriz::StepHead()
{
    if (!head) {
        LogModelError(96);
        return false;
    }
    int x = head->x, y = head->y;
    // Any cell type but 0 blocks the step. Cells outside the grid read as 0, so the head can leave
    // the grid, and IsHeadDead then reports it.
    if (!MoveCell(x, y, head->departure) || GetCellType(x, y) != 0)
        return false;
    ZurizSegment* node;
    // A spare left by Trim is reused before memory is allocated. It lies behind tail, so its prev
    // is never null here.
    if (last != tail) {
        node = last;
        last = node->prev;
        last->next = nullptr;
    } else {
        node = new (std::nothrow) ZurizSegment{};
        if (!node) {
            LogModelError(129);
            return false;
        }
    }
    PushHead(node, x, y);
    return true;
}

void CKOZuriz::PushHead(ZurizSegment* node, int x, int y)
{
    node->kind = SEG_BODY;
    node->x = static_cast<int8_t>(x);
    node->y = static_cast<int8_t>(y);
    // A requested turn takes effect in the new cell. A head at (5, 5) moving right with up
    // requested goes to (6, 5), arrives right and will leave upwards. The old head is read here,
    // so head must be reassigned only afterwards.
    node->requested = node->departure = head->requested;
    node->arrival = head->departure;
    node->next = head;
    node->prev = nullptr;
    head->prev = node;
    head = node;
    // The new node is one too many until Trim pulls the tail in, unless growth was pending.
    --pending;
}

bool CKOZuriz::Trim()
{
    if (!head) {
        LogModelError(189);
        return false;
    }
    // Each negative unit moves the tail one node forward; positive pending leaves it in place,
    // which is how the body grows. After Grow(2) from 0, two steps use up the growth and the third
    // moves the tail again. The head is never trimmed, so some debt may remain in pending.
    while (pending < 0 && tail != head) {
        tail = tail->prev;
        ++pending;
    }
    // At most one spare node stays behind the tail, for the next step to reuse.
    while (last != tail && last != tail->next) {
        ZurizSegment* gone = last;
        last = last->prev;
        last->next = nullptr;
        delete gone;
    }
    return true;
}

bool CKOZuriz::Grow(int delta, int)
{
    // Added in 64 bits so that the sum cannot overflow before it is clamped.
    long long grown = static_cast<long long>(pending) + delta;
    if (grown > kPendingLimit)
        grown = kPendingLimit;
    if (grown < -kPendingLimit)
        grown = -kPendingLimit;
    pending = static_cast<int>(grown);
    return true;
}

bool CKOZuriz::IsHeadDead()
{
    if (state == ZS_STOPPED || !head || !IsInsideGrid(head->x, head->y))
        return true;
    int type = GetCellType(head->x, head->y);
    if (type == CELL_WALL || type == CELL_DOOR_POST)
        return true;
    if (head != tail) {
        // Stops at tail, so a spare node that still holds an old position cannot kill the head.
        for (const ZurizSegment* node = head->next;; node = node->next) {
            if (node->x == head->x && node->y == head->y)
                return true;
            if (node == tail)
                break;
        }
    }
    // Pending losses count at once: five nodes with pending -4 have length 1 and are dead even
    // before Trim runs.
    return GetLength() < 2;
}

// The line is the head's row when it moves sideways and its column otherwise. It extends both
// ways, so a cell behind the head passes too.
bool CKOZuriz::IsOnHeadLine(int x, int y)
{
    if (!head || GetCellType(x, y) == CELL_WALL)
        return false;
    if (head->departure == DIR_LEFT || head->departure == DIR_RIGHT)
        return y == head->y;
    return x == head->x;
}

int CKOZuriz::GetHead(int* x, int* y)
{
    if (!head)
        return -1;
    if (x)
        *x = head->x;
    if (y)
        *y = head->y;
    return head->departure;
}

// Needs a head, which SyncTo checks before calling.
int CKOZuriz::HeadOffsetTo(int x, int y) const
{
    ZurizSegment reported{};
    reported.x = static_cast<int8_t>(x);
    reported.y = static_cast<int8_t>(y);
    return CompareHeadPos(*head, reported);
}

// Brings the head forward to a reported cell and then gives it the reported direction. With the
// head at x = 5 moving right and a report of x = 8, the offset is -3 and three steps follow. If a
// step is blocked, the steps already made remain and the direction is not applied.
bool CKOZuriz::SyncTo(int x, int y, int direction)
{
    if (!head) {
        LogModelError(467);
        return false;
    }
    if (direction == DIR_KEEP)
        direction = head->departure;
    else if (!IsDirection(direction) || AreOpposite(direction, head->departure)) {
        LogModelError(478);
        return false;
    }
    if (!IsOnHeadLine(x, y))
        return false;
    int c = HeadOffsetTo(x, y);
    for (; c < 0; ++c) {
        if (!StepHead())
            return false;
        // Trimming after each step keeps the length right and leaves a spare node for the next
        // step.
        Trim();
    }
    // The head is already past the reported cell; it is not moved back.
    if (c > 0) {
        LogModelError(503);
        return false;
    }
    // Both fields are set, so the very next step goes this way instead of one cell later.
    head->requested = head->departure = static_cast<BYTE>(direction);
    return true;
}

bool CKOZuriz::UndoStep() { return false; }

// ---- life cycle ----

void CKOZuriz::ClearBoard()
{
    // Beans, scores, seat, team and state are not touched here; callers set the state themselves.
    pending = 0;
    flags = 0;
    memset(grid, 0, sizeof grid);
    memset(mapName, 0, sizeof mapName);
    memset(candidates, 0, sizeof candidates);
    candidateCount = 0;
    memset(itemPercent, 0, sizeof itemPercent);
    useCounter = 0;
    FreeBody();
    ClearBalks();
}

void CKOZuriz::Reset()
{
    if (state == ZS_EMPTY)
        return;
    state = ZS_SEATED;
    ClearBoard();
}

bool CKOZuriz::Go()
{
    if (state < ZS_MAP_PLACED)
        return false;
    BYTE old = state;
    // Set before the hook so that OnGo already sees the playing state; a refusal restores the old
    // one.
    state = ZS_PLAYING;
    if (!OnGo()) {
        state = old;
        return false;
    }
    return true;
}

bool CKOZuriz::Die()
{
    if (state < ZS_MAP_PLACED)
        return false;
    BYTE old = state;
    // While OnDie runs, IsHeadDead already answers true because of this state.
    state = ZS_STOPPED;
    if (!OnDie()) {
        state = old;
        return false;
    }
    return true;
}

bool CKOZuriz::SetReady()
{
    if (state == ZS_EMPTY)
        return false;
    state = ZS_READY;
    return true;
}

void CKOZuriz::SetResult(int newResult, int newScore, BOOL add)
{
    if (state == ZS_EMPTY)
        return;
    result = newResult;
    score = newScore;
    if (add)
        totalScore += newScore;
    // A negative result is stored with its score but leaves the state unchanged.
    if (newResult >= 0)
        state = ZS_RESULT;
}

// Returns the uses left after this one: with a limit of 3 the calls give 2, 1, 0 and then -1.
int CKOZuriz::TakeUse(int limit)
{
    if (useCounter >= limit)
        return -1;
    ++useCounter;
    return limit - useCounter;
}

bool CKOZuriz::CopyFrom(const CKOZuriz& other)
{
    // Copying onto itself must stop here, since ClearBoard would wipe the source.
    if (&other == this)
        return true;
    if (state != ZS_EMPTY)
        state = ZS_SEATED;
    ClearBoard();
    for (const auto& balk : other.balks) {
        BalkRecord* copy = new (std::nothrow) BalkRecord{};
        if (!copy) {
            LogModelError(800);
            return false;
        }
        copy->kind = balk->kind;
        copy->orientation = balk->orientation;
        copy->minWait = balk->minWait;
        copy->maxWait = balk->maxWait;
        copy->activeTime = balk->activeTime;
        copy->x = balk->x;
        copy->y = balk->y;
        copy->countdown = balk->countdown;
        copy->state = balk->state;
        copy->number = balk->number;
        balks.emplace_back(copy);
    }
    ZurizSegment* copiedTail = nullptr;
    for (const ZurizSegment* node = other.head; node; node = node->next) {
        ZurizSegment* copy = new (std::nothrow) ZurizSegment{*node};
        if (!copy) {
            LogModelError(809);
            return false;
        }
        // The node was copied with its links, which still point into the other object's chain;
        // both must be replaced.
        copy->next = nullptr;
        copy->prev = last;
        if (last)
            last->next = copy;
        else
            head = copy;
        last = copy;
        // tail moves along with last until the source's tail has been copied, then stays there.
        // Three body nodes and one spare leave tail on the third copy and last on the fourth.
        tail = copiedTail ? copiedTail : copy;
        if (node == other.tail)
            copiedTail = copy;
    }
    memcpy(grid, other.grid, sizeof grid);
    memcpy(beans, other.beans, sizeof beans);
    // Taken over only once both chains are complete, so a failed copy does not claim the source's
    // state. Seat, team and scores stay this object's own, and the map name and item tables stay
    // cleared.
    state = other.state;
    pending = other.pending;
    initialLength = other.initialLength;
    return true;
}

// ---- small virtual operations ----

void CKOZuriz::ReservedHook(int) {}
void CKOZuriz::SetSeat(BYTE newSeat) { seat = newSeat; }
BYTE CKOZuriz::GetSeat() { return seat; }
bool CKOZuriz::AddEffect(const EffectRecord*) { return false; }
BYTE CKOZuriz::GetTeam() { return team; }
void CKOZuriz::SetTeam(BYTE newTeam) { team = newTeam; }
bool CKOZuriz::ReservedQuery() { return true; }
// Accepts every start; an override that returns false makes Go fail and restore the state.
bool CKOZuriz::OnGo() { return true; }
bool CKOZuriz::OnDie() { return true; }
bool CKOZuriz::SetFlags(WORD newFlags)
{
    flags = newFlags;
    return true;
}
bool CKOZuriz::SetSpeed(int) { return true; }
