// The seat table, window position and display check rules (SeatRules.h).
#include "SeatRules.h"

#include <cstring>

namespace {

void CopyName(char (&to)[20], const char* from)
{
    std::memset(to, 0, sizeof to);
    if (!from)
        return;
    const void* end = std::memchr(from, 0, sizeof to - 1);
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - from) : sizeof to - 1;
    std::memcpy(to, from, n);
}

}  // namespace

void BuildSeatTable(SeatTable& table, BYTE mySeat, const SeatRecord* records, size_t count)
{
    table.watching = mySeat > 3;
    std::memset(table.myName, 0, sizeof table.myName);
    std::memset(table.myNickname, 0, sizeof table.myNickname);
    const int s = mySeat % kSeatCount;
    for (int i = 0; i < kSeatCount; ++i) {
        SeatInfo& seat = table.seats[i];
        std::memset(&seat, 0, sizeof seat);
        seat.seat = BYTE(i);
        seat.displayPos = BYTE((i + kSeatCount - s) % kSeatCount);
    }
    for (size_t r = 0; r < count; ++r) {
        const SeatRecord& record = records[r];
        if (record.seat == mySeat) {
            CopyName(table.myName, record.name);
            CopyName(table.myNickname, record.nickname);
        }
        if (record.seat >= kSeatCount)
            continue;  // no entry beyond the four
        SeatInfo& seat = table.seats[record.seat];
        CopyName(seat.name, record.name);
        CopyName(seat.nickname, record.nickname);
        seat.occupied = 1;
    }
}

const SeatInfo* FindSeatIn(const SeatInfo (&seats)[kSeatCount], BYTE seat)
{
    for (const SeatInfo& info : seats)
        if (info.seat == seat && info.occupied)
            return &info;
    return nullptr;
}

BYTE SeatAtDisplayPosIn(const SeatInfo (&seats)[kSeatCount], BYTE position)
{
    if (position > 4)
        return kNoSeat;
    for (const SeatInfo& info : seats)
        if (info.displayPos == position)
            return info.seat;
    return kNoSeat;
}

int CentredWindowLeft(int fullWidth, int fullHeight)
{
    return fullWidth > kWindowWidth && fullHeight > kWindowHeight ? (fullWidth - kWindowWidth) / 2 : 0;
}

int CentredWindowTop(int fullWidth, int fullHeight)
{
    return fullWidth > kWindowWidth && fullHeight > kWindowHeight ? (fullHeight - kWindowHeight) / 2 : 0;
}

int KeepSavedEdge(int edge, int windowSize, int screenSize)
{
    return edge < -(windowSize - 1) || edge >= screenSize ? 0 : edge;
}

DisplayPlan PlanDisplayCheck(const DisplayFacts& facts)
{
    DisplayPlan plan{};
    plan.switchDepthTo16 = facts.platformId < 2 && facts.depth >= 17;
    if (facts.maximised)
        return plan;  // the window switches the display when it maximises
    const bool enough = facts.depth >= 16 && facts.width >= kWindowWidth && facts.height >= kWindowHeight;
    plan.askAndSwitch = !enough;
    return plan;
}

int NextRefreshRate(int rate)
{
    if (rate >= 85)
        return 75;
    if (rate == 75)
        return 60;
    return 0;
}
