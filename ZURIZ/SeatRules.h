// The rules behind the application's seat table, its window position and its display check,
// as plain functions over numbers. Portable: no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "KOBaseTypes.h"

constexpr int kSeatCount = 4;
// The one check of a seat (or display position) number before it indexes a per-seat array:
// a number beyond the four reaches no seat, rather than another seat's entry.
constexpr bool IsSeat(int seat) { return seat >= 0 && seat < kSeatCount; }
// What SeatAtDisplayPos answers when no seat shows at a position.
constexpr BYTE kNoSeat = 0xF4;

struct SeatInfo {
    char name[20];
    char nickname[20];
    BYTE seat;  // the entry's own index
    int occupied;
    BYTE displayPos;  // (seat + 4 - s) mod 4; 0 is the big board
};

// One player record of the login reply, as the seat table reads it.
struct SeatRecord {
    uint32_t seat;
    const char* name;  // 20-byte fields, not necessarily terminated
    const char* nickname;
};

struct SeatTable {
    SeatInfo seats[kSeatCount];
    int watching;
    char myName[20];
    char myNickname[20];
};

// Fills the table for the user's seat number (0 to 3 a player, 4 and above a looker-on, who
// watches seat mod 4) from the records. The record of the user's own seat gives my name and
// nickname wherever it stands; a record whose seat is above 3 fills no entry.
void BuildSeatTable(SeatTable& table, BYTE mySeat, const SeatRecord* records, size_t count);
// The occupied entry of that seat, searching all four; null when the seat is empty or above 3.
const SeatInfo* FindSeatIn(const SeatInfo (&seats)[kSeatCount], BYTE seat);
// The seat shown at a display position, kNoSeat for a position above 4 or when none matches.
BYTE SeatAtDisplayPosIn(const SeatInfo (&seats)[kSeatCount], BYTE position);

// --- Window position ------------------------------------------------------------------------

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// The default left or top: centred when the full-screen client area is wider than 800 and
// higher than 600, else 0 (halves rounded toward zero).
int CentredWindowLeft(int fullWidth, int fullHeight);
int CentredWindowTop(int fullWidth, int fullHeight);
// A saved left edge (size 800) or top edge (size 600) that lies wholly off the screen's
// start or not before its end becomes 0.
int KeepSavedEdge(int edge, int windowSize, int screenSize);

// --- Display check --------------------------------------------------------------------------

struct DisplayFacts {
    int width, height, depth;
    int platformId;  // 2 and above: the NT family; -1 unknown
    bool maximised;  // local.ini Max
};
struct DisplayPlan {
    bool switchDepthTo16;  // the 9x family on a desktop of more than 16 bits
    bool askAndSwitch;     // the screen falls short: ask, then switch to 800 x 600
};
DisplayPlan PlanDisplayCheck(const DisplayFacts& facts);
// The next refresh rate to try after a failed 800 x 600 switch: 85 and above -> 75, 75 -> 60,
// else 0 (no rate left).
int NextRefreshRate(int rate);
