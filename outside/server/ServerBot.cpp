// The server's bot zuriz (ServerBot.h): one cell per step, turning before it steps, on the
// model's own stepping, trimming and bean placing.
#include "ServerBot.h"

#include <cstdlib>
#include <deque>

namespace {

// Directions 0 to 3 are up (y - 1), left, down and right. The order matters: opposite ways sit two
// places apart, which Opposite relies on, and the same numbers go out in the head and death
// messages.
constexpr int kDx[4] = {0, -1, 0, 1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr int kReportEvery = 5;  // moves between head reports, as a client's zuriz
// How much room beyond its own length a way must offer before the bot calls it open.
constexpr int kRoomToSpare = 4;

bool Opposite(int a, int b) { return (a + 2) % 4 == b; }

int Distance(int ax, int ay, int bx, int by) { return std::abs(ax - bx) + std::abs(ay - by); }

}  // namespace

// Seats 0 to 3 get the letters 'C' to 'F', so no two of these bots share a team.
CServerBot::CServerBot(BYTE botSeat) : seat(botSeat)
{
    board.SetSeat(seat);
    board.SetTeam(BYTE('C' + seat));
    board.SetState(ZS_SEATED);
}

std::vector<SeatMessage> CServerBot::GetReady(const BYTE* beanSequence)
{
    board.SetBeanSequence(beanSequence);
    // The drawn index goes both on the board and into the GM_READY body, so whoever reads the
    // message starts at the same place in the bean sequence.
    const BYTE start = BYTE(rand() % kBeanCount);
    board.SetBeanIndex(start);
    if (board.GetState() == ZS_EMPTY)
        board.SetState(ZS_SEATED);
    board.SetReady();
    return {{GM_READY, BodyBytes(GmReady{seat, start, {}})}};
}

std::vector<SeatMessage> CServerBot::PlaceMap(const std::string& mapBytes)
{
    std::vector<SeatMessage> out;
    board.ClearBalks();
    // Zeroed before PlaceBean, which would otherwise send a head report left over from the last
    // round ahead of the first bean.
    movesSinceReport = 0;
    beanOnBoard = false;
    if (!board.ParseMapData(mapBytes.data(), mapBytes.size()))
        return out;
    PlaceBean(out);
    return out;
}

bool CServerBot::IsBlocked(int x, int y)
{
    // The bounds test comes first, so the cell type is never asked for outside the grid. Callers
    // may therefore pass any neighbour of a cell.
    if (!CKOZuriz::IsInsideGrid(x, y) || board.GetCellType(x, y) != CELL_FREE)
        return true;
    // The walk ends at the tail segment even if the list runs on. With nothing pending the tail's
    // cell counts as free, since it empties in the same step; with growth pending it stays
    // blocked.
    const ZurizSegment* tail = board.GetTailSegment();
    for (const ZurizSegment* node = board.GetHeadSegment(); node; node = node->next) {
        // The tail moves on unless the body is still growing.
        if (node->x == x && node->y == y && (node != tail || board.GetPending() > 0))
            return true;
        if (node == tail)
            break;
    }
    return false;
}

// Only a preference: ChooseDirection ranks such cells lower but may still take one. A fire marks
// its four direct neighbours. Any other balk marks one cell next to its recorded position: at (5,
// 7), orientation 0 gives (6, 7) and any other gives (5, 8).
bool CServerBot::IsBesideObstacle(int x, int y)
{
    for (int i = 0; i < board.GetBalkCount(); ++i) {
        const BalkRecord& balk = board.GetBalk(i);
        if (balk.kind == BALK_FIRE) {
            if (Distance(x, y, balk.x, balk.y) == 1)
                return true;
            continue;
        }
        const int doorX = balk.x + (balk.orientation == 0 ? 1 : 0);
        const int doorY = balk.y + (balk.orientation == 0 ? 0 : 1);
        if (x == doorX && y == doorY)
            return true;
    }
    return false;
}

// Cells reachable from (x, y) without crossing a blocked one, counted up to enough.
int CServerBot::OpenCellsFrom(int x, int y, int enough)
{
    // A cell is marked when it is queued, not when it is counted, so two neighbours cannot queue
    // it twice. The starting cell is counted unchecked; the caller has already found it free.
    bool seen[kGridBytes] = {};
    std::deque<int> queue = {x * kGridHeight + y};
    seen[queue.front()] = true;
    int count = 0;
    while (!queue.empty() && count < enough) {
        const int cell = queue.front();
        queue.pop_front();
        ++count;
        for (int d = 0; d < 4; ++d) {
            const int nx = cell / kGridHeight + kDx[d], ny = cell % kGridHeight + kDy[d];
            // IsBlocked must stay on the left: it rejects cells off the grid before their
            // coordinates index seen.
            if (IsBlocked(nx, ny) || seen[nx * kGridHeight + ny])
                continue;
            seen[nx * kGridHeight + ny] = true;
            queue.push_back(nx * kGridHeight + ny);
        }
    }
    return count;
}

// The way to go: one that leaves room, then one off the obstacles, then the nearest to the
// bean, then straight on. Without any free way it keeps its heading (and dies).
int CServerBot::ChooseDirection()
{
    int hx = 0, hy = 0;
    const int heading = board.GetHead(&hx, &hy);
    int beanX = -1, beanY = -1;
    if (beanOnBoard) {
        const BeanEntry& bean = board.GetBeanEntry(board.GetBeanIndex());
        beanX = bean.x;
        beanY = bean.y;
    }
    // A zuriz of length 6 needs 10 reachable cells for a way to count as roomy. The search stops
    // there, so roomy ways all have the same open value.
    const int enough = board.GetLength() + kRoomToSpare;
    struct Way {
        int direction = -1;
        bool roomy = false, beside = true;
        int distance = 0, open = 0;
        bool straight = false;
    } best;
    // The first difference decides. The open count comes last and matters only between cramped
    // ways: one with 3 open cells beats one with 5 if it is nearer the bean. On a full tie the
    // lower direction number stays.
    const auto better = [](const Way& a, const Way& b) {
        if (a.roomy != b.roomy)
            return a.roomy;
        if (a.beside != b.beside)
            return !a.beside;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.straight != b.straight)
            return a.straight;
        return a.open > b.open;
    };
    for (int d = 0; d < 4; ++d) {
        const int nx = hx + kDx[d], ny = hy + kDy[d];
        if (Opposite(d, heading) || IsBlocked(nx, ny))
            continue;
        Way way;
        way.direction = d;
        way.open = OpenCellsFrom(nx, ny, enough);
        way.roomy = way.open >= enough;
        way.beside = IsBesideObstacle(nx, ny);
        // With no bean on the board every way gets distance 0, so going straight on decides
        // sooner.
        way.distance = beanOnBoard ? Distance(nx, ny, beanX, beanY) : 0;
        way.straight = d == heading;
        if (best.direction < 0 || better(way, best))
            best = way;
    }
    return best.direction < 0 ? heading : best.direction;
}

std::vector<SeatMessage> CServerBot::Step()
{
    std::vector<SeatMessage> out;
    if (!board.IsPlaying() || !board.GetHeadSegment())
        return out;
    int hx = 0, hy = 0;
    const int heading = board.GetHead(&hx, &hy);
    const int direction = ChooseDirection();
    if (direction != heading) {
        // Reported where it turns, so that every mirror's head line holds the next cell.
        board.SyncTo(hx, hy, direction);
        // The turn message carries the head's position too, so the count to the next regular
        // report starts over.
        movesSinceReport = 0;
        out.push_back({GM_HEAD_POS, BodyBytes(GmHeadPos{seat, BYTE(hx), BYTE(hy), BYTE(direction)})});
    }
    const int nx = hx + kDx[direction], ny = hy + kDy[direction];
    // Reached when ChooseDirection found no free way and fell back on the heading, so no turn was
    // reported in this step.
    if (IsBlocked(nx, ny)) {
        std::vector<SeatMessage> death = Die(direction);
        out.insert(out.end(), death.begin(), death.end());
        return out;
    }
    // The kind is read before the cell is cleared, because it selects the message below.
    const int item = board.GetCellItem(nx, ny);
    if (item)
        board.SetCellItem(nx, ny, PROP_NONE);
    board.StepHead();
    board.Trim();
    ++movesSinceReport;
    if (item) {
        beanOnBoard = false;
        // Eating does not lengthen the zuriz here; the length changes only through Grow.
        if (item == PROP_ADD1) {
            out.push_back({GM_BEAN_EATEN, BodyBytes(GmBeanEaten{PROP_ADD1, BYTE(nx), BYTE(ny), seat})});
        } else if (item == PROP_WATER) {
            if (board.GetFlags() & ZF_BURNING) {
                board.SetFlags(WORD(board.GetFlags() & ~ZF_BURNING));
                out.push_back({GM_FLAGS, BodyBytes(GmFlags{seat, 0, board.GetFlags()})});
            }
            out.push_back({GM_BEAN_EATEN, BodyBytes(GmBeanEaten{PROP_WATER, BYTE(nx), BYTE(ny), seat})});
        } else {
            out.push_back({GM_ITEM_TAKEN, BodyBytes(GmItemTaken{seat, BYTE(item), BYTE(nx), BYTE(ny)})});
        }
    }
    // After a report, four moves pass in silence and the fifth reports again. This also zeroes the
    // count, so PlaceBean below does not report the same head twice.
    if (movesSinceReport >= kReportEvery)
        ReportHead(out);
    // Runs in the same step that took an item, and again on each later step for as long as placing
    // fails.
    if (!beanOnBoard)
        PlaceBean(out);
    return out;
}

std::vector<SeatMessage> CServerBot::Grow(int change)
{
    std::vector<SeatMessage> out;
    if (!board.IsPlaying() || !board.GetHeadSegment() || change == 0)
        return out;
    board.Grow(change, 0);
    board.Trim();
    out.push_back({GM_LENGTH_DELTA, BodyBytes(GmLengthDelta{seat, 0, {}, change})});
    // The length change is queued before the death, so a shrink that leaves a length of 1 sends
    // GM_LENGTH_DELTA first, then GM_ZURIZ_DEAD.
    if (board.GetLength() < 2) {
        int hx = 0, hy = 0;
        std::vector<SeatMessage> death = Die(board.GetHead(&hx, &hy));
        out.insert(out.end(), death.begin(), death.end());
    }
    return out;
}

std::vector<SeatMessage> CServerBot::ItemArrives(int item)
{
    switch (item) {
    case PROP_SUB1: return Grow(-1);
    case PROP_ADD2: return Grow(2);
    case PROP_ADD3: return Grow(3);
    case PROP_SUB2: return Grow(-2);
    default: return {};
    }
}

std::vector<SeatMessage> CServerBot::Die(int direction)
{
    int hx = 0, hy = 0;
    // The position is taken before the board's state changes; the direction comes from the caller.
    board.GetHead(&hx, &hy);
    board.Die();
    // The head's own cell: every mirror's head is there already or steps there.
    return {{GM_ZURIZ_DEAD, BodyBytes(GmZurizDead{seat, BYTE(hx), BYTE(hy), BYTE(direction)})}};
}

void CServerBot::PlaceBean(std::vector<SeatMessage>& out)
{
    if (!board.PlaceNextBean())
        return;
    beanOnBoard = true;
    // The head goes out before the bean if it has moved since the last report, so a reader knows
    // the current head when the bean appears.
    if (movesSinceReport > 0)
        ReportHead(out);
    const BeanEntry& bean = board.GetBeanEntry(board.GetBeanIndex());
    out.push_back(
        {GM_BEAN_PLACED, BodyBytes(GmBeanPlaced{bean.x, bean.y, BYTE(board.GetCellItem(bean.x, bean.y)), seat})});
}

void CServerBot::ReportHead(std::vector<SeatMessage>& out)
{
    int hx = 0, hy = 0;
    const int heading = board.GetHead(&hx, &hy);
    // A negative heading sends nothing and leaves the count as it was.
    if (heading < 0)
        return;
    movesSinceReport = 0;
    out.push_back({GM_HEAD_POS, BodyBytes(GmHeadPos{seat, BYTE(hx), BYTE(hy), BYTE(heading)})});
}
